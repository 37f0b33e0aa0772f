/*
 * Starts the tool as a child process and waits on it with a time limit, mapping a start failure or
 * the wait's outcome onto ToolRun. NativeArchitecture reports the machine's architecture, from
 * which the caller picks the tool build. StartProcess is the one point where a test build replaces
 * CreateProcessW with a refusal.
 */
#include "tool_run_win.h"

#include <vector>

// MinGW's headers lack it.
#ifndef ERROR_ELEVATION_REQUIRED
#define ERROR_ELEVATION_REQUIRED 740L
#endif

namespace tessaro {

namespace {

BOOL StartProcess(const wchar_t* program, wchar_t* commandLine, const wchar_t* folder,
                  STARTUPINFOW* startup, PROCESS_INFORMATION* process)
{
#ifdef TESSARO_TOOL_START_REFUSED
    (void)program, (void)commandLine, (void)folder, (void)startup, (void)process;
    SetLastError(ERROR_ELEVATION_REQUIRED);
    return FALSE;
#else
    return CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                          nullptr, folder, startup, process);
#endif
}

} // namespace

ToolRun RunTool(const wchar_t* program, const std::wstring& arguments,
                const wchar_t* folder, DWORD timeLimitMs)
{
    // CreateProcessW may write into its command-line buffer, so the arguments are copied into a
    // writable, null-terminated vector.
    std::vector<wchar_t> commandLine(arguments.begin(), arguments.end());
    commandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION process = {};
    if (!StartProcess(program, commandLine.data(), folder, &startup, &process)) {
        // nvflash asks for an administrator in its manifest.
        const DWORD error = GetLastError();
        // Both codes become RightsRefused so the results can report missing administrator rights;
        // any other error is NotStarted.
        return error == ERROR_ELEVATION_REQUIRED || error == ERROR_ACCESS_DENIED
                   ? ToolRun::RightsRefused
                   : ToolRun::NotStarted;
    }
    // Only the process handle is waited on; the thread handle is closed at once.
    CloseHandle(process.hThread);
    ToolRun result = ToolRun::Exited;
    if (WaitForSingleObject(process.hProcess, timeLimitMs) != WAIT_OBJECT_0) {
        // Reading the BIOS only reads the flash chip, so ending the tool
        // early cannot damage the card.
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess is asynchronous, so waiting up to 10 s lets the process end before its
        // handle is closed and the caller deletes the file.
        WaitForSingleObject(process.hProcess, 10000);
        result = ToolRun::TimedOut;
    }
    CloseHandle(process.hProcess);
    return result;
}

unsigned NativeArchitecture()
{
    SYSTEM_INFO info = {};
    using GetNativeSystemInfoFn = void(WINAPI*)(LPSYSTEM_INFO);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC found = kernel ? GetProcAddress(kernel, "GetNativeSystemInfo") : nullptr;
    if (found)
        reinterpret_cast<GetNativeSystemInfoFn>(reinterpret_cast<void*>(found))(&info);
    else
        GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

} // namespace tessaro
