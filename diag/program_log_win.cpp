/*
 * Ties the portable log to a Windows program's lifetime: the constructor opens ProcessLog with
 * Windows files and clock in the folder, writes a start line with version, system and command
 * line, and installs crash dumps; the destructor writes the end line with the run time and closes
 * the log. An empty folder turns both into no-ops, so nothing is opened or closed.
 */
#include "program_log_win.h"

#include "crash_dump_win.h"
#include "log_files_win.h"
#include "own_version_win.h"

#include <shellapi.h>

#include <cstdio>
#include <vector>

namespace diag {

namespace {

// The Windows version as the system reports it (GetVersionEx answers what
// the program's manifest claims), and Wine's when it runs there: both
// explain many a report.
std::string SystemText()
{
    char text[96] = "Windows";
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return text;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // RtlGetVersion is looked up at run time in ntdll; when it is missing or fails, the text stays
    // "Windows".
    auto getVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    int length = 0;
    if (getVersion && getVersion(&info) == 0)
        length = std::snprintf(text, sizeof text, "Windows %lu.%lu.%lu", info.dwMajorVersion, info.dwMinorVersion,
                               info.dwBuildNumber);
    using WineVersionFn = const char*(__cdecl*)();
    // Found only under Wine; the suffix is added only when the Windows part was written and fit.
    auto wineVersion = reinterpret_cast<WineVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    if (wineVersion && length > 0 && static_cast<size_t>(length) < sizeof text)
        std::snprintf(text + length, sizeof text - length, " (Wine %s)", wineVersion());
    return text;
}

} // namespace

std::string RunningFileVersion()
{
    VS_FIXEDFILEINFO fixed;
    if (!ReadOwnVersion(fixed)) return "unknown";
    char text[64];
    // Each 32-bit half holds two 16-bit parts, high word first; e.g. an MS half of 0x000B000D
    // gives "11.13".
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                  HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS));
    return text;
}

ProgramLog::ProgramLog(const wchar_t* program, const wchar_t* commandLine)
    : program_(program), folder_(LogFolder())
{
    Start(commandLine, LogLimits(), CrashDumps::kOn);
}

ProgramLog::ProgramLog(const wchar_t* program, const wchar_t* commandLine, const std::wstring& folder,
                       const LogLimits& limits, CrashDumps dumps)
    : program_(program), folder_(folder)
{
    Start(commandLine, limits, dumps);
}

void ProgramLog::Start(const wchar_t* commandLine, const LogLimits& limits, CrashDumps dumps)
{
    if (folder_.empty()) return;
    // Taken before the log opens, so the end line's run time covers the whole start.
    startedMs_ = GetTickCount64();
    version_ = RunningFileVersion();
    ProcessLog().Open(MakeLogFiles(folder_, program_, limits), MakeSystemLogClock(), limits);
    const std::string command = Utf8(commandLine);
    LogLine("start", "%s %s on %s, command line: %s", Utf8(program_.c_str()).c_str(), version_.c_str(),
            SystemText().c_str(), command.empty() ? "(none)" : command.c_str());
    // Checked after the start line, so the failure has an open log to go to.
    if (dumps == CrashDumps::kOn && !InstallCrashDump(folder_, program_))
        LogLine("start", "crash dumps unavailable: no MiniDumpWriteDump in dbghelp.dll");
}

ProgramLog::~ProgramLog()
{
    if (folder_.empty()) return;
    LogLine("end", "%s %s after %llu s", Utf8(program_.c_str()).c_str(), version_.c_str(),
            static_cast<unsigned long long>((GetTickCount64() - startedMs_) / 1000));
    ProcessLog().Close();
}

bool OpenLogFolder(HWND owner)
{
    const std::wstring folder = LogFolder();
    if (folder.empty()) return false;
    const HINSTANCE result = ShellExecuteW(owner, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace diag
