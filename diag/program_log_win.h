// A program's log for the life of this object, opened at the top of its
// entry point:
//
//     diag::ProgramLog log(L"Mirvale", commandLine);
//
// writes "start: Mirvale 11.13.0.0 on Windows 10.0.19045, command line: /A",
// installs the crash dump, and at the end "end: Mirvale 11.13.0.0 after 734 s".
// Between the two, every layer writes through diag::LogLine and ProcessLog().WriteFailure.
#pragma once

#include "program_log.h"

#include <windows.h>

#include <string>

namespace diag {

class ProgramLog {
public:
    enum class CrashDumps { kOn, kOff };

    // In the user's log folder (LogFolder), with crash dumps.
    ProgramLog(const wchar_t* program, const wchar_t* commandLine);
    // Tests: a folder of their own, their own limits, and no handler that
    // would outlive the test.
    ProgramLog(const wchar_t* program, const wchar_t* commandLine, const std::wstring& folder,
               const LogLimits& limits, CrashDumps dumps);
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    // Empty when no folder could be had (nothing is logged then).
    const std::wstring& Folder() const { return folder_; }

private:
    void Start(const wchar_t* commandLine, const LogLimits& limits, CrashDumps dumps);

    std::wstring program_;
    std::wstring folder_;
    std::string version_;
    ULONGLONG startedMs_ = 0;
};

// "11.13.0.0", the file version of the running program's version resource;
// "unknown" without one.
std::string RunningFileVersion();

// Shows the log folder (with the dumps) in the shell; creates it if needed.
bool OpenLogFolder(HWND owner);

} // namespace diag
