#include "crash_dump_win.h"

#include "log_rotation.h"
#include "program_log.h"

#include <windows.h>
#include <dbghelp.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace diag {

namespace {

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                          PMINIDUMP_EXCEPTION_INFORMATION, PMINIDUMP_USER_STREAM_INFORMATION,
                                          PMINIDUMP_CALLBACK_INFORMATION);

// Everything the handler needs is ready before a crash: it allocates nothing.
MiniDumpWriteDumpFn g_writeDump = nullptr;
wchar_t g_folder[MAX_PATH] = {};
wchar_t g_program[64] = {};
std::atomic<bool> g_crashing{false};
constexpr unsigned long kDumpWaitMs = 300 * 1000;

struct DumpJob {
    const wchar_t* path;
    DWORD threadId;
    EXCEPTION_POINTERS* exception;
    DWORD error;
    ULONGLONG bytes;
};

DWORD WINAPI WriteDump(void* parameter)
{
    DumpJob& job = *static_cast<DumpJob*>(parameter);
    HANDLE file = CreateFileW(job.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        job.error = GetLastError();
        return 0;
    }
    MINIDUMP_EXCEPTION_INFORMATION info = {job.threadId, job.exception, FALSE};
    if (!g_writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal,
                     job.exception ? &info : nullptr, nullptr, nullptr))
        job.error = GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size)) job.bytes = static_cast<ULONGLONG>(size.QuadPart);
    CloseHandle(file);
    if (job.error) DeleteFileW(job.path);   // a half-written dump only misleads
    return 0;
}

// The module an address lies in, as "Mirvale.exe+0x1a2b", into text.
void DescribeAddress(const void* address, char* text, size_t size)
{
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &module)
        && GetModuleFileNameW(module, path, MAX_PATH)) {
        const wchar_t* name = path;
        for (const wchar_t* c = path; *c; ++c)
            if (*c == L'\\' || *c == L'/') name = c + 1;
        char narrow[MAX_PATH] = {};
        WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
        std::snprintf(text, size, "%s+0x%llx", narrow,
                      static_cast<unsigned long long>(static_cast<const char*>(address)
                                                      - reinterpret_cast<const char*>(module)));
    } else {
        std::snprintf(text, size, "0x%p", address);
    }
}

// Writes the dump on a thread of its own, which has a whole stack even when
// the crash was a stack overflow; the crashed thread waits for it.
void DumpAndLog(EXCEPTION_POINTERS* exception)
{
    if (!g_writeDump) {
        ProcessLog().WriteFromCrash("crash", "no dump: dbghelp.dll is not available");
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t name[96];
    DumpFileName(name, 96, g_program, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    wchar_t path[MAX_PATH + 96];
    std::swprintf(path, MAX_PATH + 96, L"%ls\\%ls", g_folder, name);

    DumpJob job = {path, GetCurrentThreadId(), exception, 0, 0};
    bool finished = true;
    HANDLE worker = CreateThread(nullptr, 256 * 1024, &WriteDump, &job, 0, nullptr);
    if (worker) {
        // Windows writes a dump in a moment; Wine's dbghelp reads the debug
        // information of its own loader first, a minute or more on a busy
        // machine.
        finished = WaitForSingleObject(worker, kDumpWaitMs) == WAIT_OBJECT_0;
        CloseHandle(worker);
    } else {
        WriteDump(&job);
    }
    char narrowName[96 * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, name, -1, narrowName, sizeof narrowName, nullptr, nullptr);
    char text[400];
    if (!finished)
        std::snprintf(text, sizeof text, "no dump: %s was not finished after %lu s", narrowName,
                      kDumpWaitMs / 1000);
    else if (job.error)
        std::snprintf(text, sizeof text, "no dump: writing %s failed (error %lu)", narrowName, job.error);
    else
        std::snprintf(text, sizeof text, "dump %s written (%llu bytes)", narrowName, job.bytes);
    ProcessLog().WriteFromCrash("crash", text);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception)
{
    // A crash inside the handler ends the process without another round.
    if (g_crashing.exchange(true))
        return EXCEPTION_EXECUTE_HANDLER;
    char where[MAX_PATH + 32];
    const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
    DescribeAddress(record ? record->ExceptionAddress : nullptr, where, sizeof where);
    char text[400];
    int length = std::snprintf(text, sizeof text, "exception 0x%08lX at %s in thread %lu",
                               record ? record->ExceptionCode : 0UL, where, GetCurrentThreadId());
    if (record && record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2
        && length > 0 && static_cast<size_t>(length) < sizeof text) {
        const ULONG_PTR kind = record->ExceptionInformation[0];
        std::snprintf(text + length, sizeof text - length, ", %s address 0x%llx",
                      kind == 1 ? "writing" : kind == 8 ? "executing" : "reading",
                      static_cast<unsigned long long>(record->ExceptionInformation[1]));
    }
    ProcessLog().WriteFromCrash("crash", text);
    DumpAndLog(exception);
    return EXCEPTION_EXECUTE_HANDLER;   // the process ends; the system shows no second report
}

// abort() (std::terminate among others) raises no exception.
void OnAbort(int)
{
    if (!g_crashing.exchange(true)) {
        ProcessLog().WriteFromCrash("crash", "abort");
        DumpAndLog(nullptr);
    }
    _exit(3);
}

void RemoveOldDumps(const std::wstring& folder, const std::wstring& program)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + program + L"-*.dmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : DumpsToRemove(names, program, kKeptDumps - 1))
        DeleteFileW((folder + L"\\" + name).c_str());
}

} // namespace

bool InstallCrashDump(const std::wstring& folder, const std::wstring& program)
{
    if (folder.size() >= MAX_PATH || program.size() >= 64) return false;
    folder.copy(g_folder, MAX_PATH - 1);
    g_folder[folder.size()] = L'\0';
    program.copy(g_program, 63);
    g_program[program.size()] = L'\0';
    RemoveOldDumps(folder, program);

    HMODULE dbghelp = LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (dbghelp) {
        g_writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(
            reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
        // A dump needs no symbols. Wine's dbghelp would otherwise read the
        // debug information of every loaded module while writing it, which
        // takes a minute where the dump itself takes a moment.
        using SymGetOptionsFn = DWORD(WINAPI*)();
        using SymSetOptionsFn = DWORD(WINAPI*)(DWORD);
        auto getOptions = reinterpret_cast<SymGetOptionsFn>(
            reinterpret_cast<void*>(GetProcAddress(dbghelp, "SymGetOptions")));
        auto setOptions = reinterpret_cast<SymSetOptionsFn>(
            reinterpret_cast<void*>(GetProcAddress(dbghelp, "SymSetOptions")));
        if (getOptions && setOptions)
            setOptions(getOptions() | SYMOPT_DEFERRED_LOADS);
    }
    SetUnhandledExceptionFilter(&OnUnhandledException);
    std::signal(SIGABRT, &OnAbort);
    return g_writeDump != nullptr;
}

} // namespace diag
