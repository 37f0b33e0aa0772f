#include "process_utils.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

constexpr UINT kTerminatedExitCode = 9;

bool SameName(const wchar_t* a, const wchar_t* b)
{
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

// Calls visit(processId) for every process named exeName; false when the
// process list cannot be taken.
template <typename Visit>
bool ForEachProcessNamed(const wchar_t* exeName, Visit visit)
{
    if (!exeName || !*exeName)
        return false;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (SameName(entry.szExeFile, exeName))
            visit(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return true;
}

} // namespace

int IsProcessAbsent(const wchar_t* exeName)
{
    bool found = false;
    ForEachProcessNamed(exeName, [&](DWORD) { found = true; });
    return found ? 0 : 1;
}

int TerminateProcessesByName(const wchar_t* exeName)
{
    bool ended = false;
    ForEachProcessNamed(exeName, [&](DWORD processId) {
        const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
        if (!process)
            return;
        if (TerminateProcess(process, kTerminatedExitCode))
            ended = true;
        CloseHandle(process);
    });
    return ended ? 0 : 1;
}
