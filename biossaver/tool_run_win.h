// Running nvflash: no console, minimised, waited for up to a time limit.
#pragma once

#include <windows.h>

#include <string>

namespace tessaro {

enum class ToolRun {
    NotStarted, // the process could not be created
    RightsRefused, // the system refused to start it without administrator rights
    Exited,     // the tool ended by itself (its exit code is not looked at)
    TimedOut,   // the tool ran past the limit and was ended
};

// Runs `program` with `arguments` (its whole command line) in `folder` and
// waits up to `timeLimitMs`. A tool still running then is terminated, so the
// caller can go on to enable the adapters and delete the file.
// A twin built with TESSARO_TOOL_START_REFUSED meets the refusal a process
// without the rights gets, for tests on systems that grant every right.
ToolRun RunTool(const wchar_t* program, const std::wstring& arguments,
                const wchar_t* folder, DWORD timeLimitMs);

// The native processor architecture: GetNativeSystemInfo where kernel32
// offers it (a 32-bit build on 64-bit Windows must still pick the x64 tool),
// else GetSystemInfo.
unsigned NativeArchitecture();

} // namespace tessaro
