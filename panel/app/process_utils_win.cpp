#include "process_utils.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

constexpr UINT kTerminatedExitCode = 9;

bool SameName(const wchar_t* a, const wchar_t* b)
{
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

// namePart within name, ignoring case.
bool ContainsName(const wchar_t* name, const wchar_t* namePart)
{
    const int length = lstrlenW(name);
    const int partLength = lstrlenW(namePart);
    for (int at = 0; at + partLength <= length; ++at)
        if (CompareStringOrdinal(name + at, partLength, namePart, partLength, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

// Calls visit(processId) for every process whose executable file name
// matches; false when the process list cannot be taken.
template <typename Match, typename Visit>
bool ForEachProcessMatching(Match match, Visit visit)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (match(entry.szExeFile))
            visit(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return true;
}

template <typename Visit>
bool ForEachProcessNamed(const wchar_t* exeName, Visit visit)
{
    if (!exeName || !*exeName)
        return false;
    return ForEachProcessMatching([&](const wchar_t* name) { return SameName(name, exeName); }, visit);
}

template <typename Visit>
bool ForEachProcessWithNamePart(const wchar_t* namePart, Visit visit)
{
    if (!namePart || !*namePart)
        return false;
    return ForEachProcessMatching([&](const wchar_t* name) { return ContainsName(name, namePart); }, visit);
}

// Ends one process with exit code 9; true when it was ended.
bool EndProcess(DWORD processId)
{
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (!process)
        return false;
    const bool ended = TerminateProcess(process, kTerminatedExitCode) != 0;
    CloseHandle(process);
    return ended;
}

} // namespace

int IsProcessAbsent(const wchar_t* exeName)
{
    bool found = false;
    ForEachProcessNamed(exeName, [&](DWORD) { found = true; });
    return found ? 0 : 1;
}

std::vector<unsigned long> ProcessIdsByName(const wchar_t* exeName)
{
    std::vector<unsigned long> ids;
    ForEachProcessNamed(exeName, [&](DWORD processId) { ids.push_back(processId); });
    return ids;
}

int TerminateProcessesByName(const wchar_t* exeName)
{
    bool ended = false;
    ForEachProcessNamed(exeName, [&](DWORD processId) { ended = EndProcess(processId) || ended; });
    return ended ? 0 : 1;
}

int IsProcessNamePartAbsent(const wchar_t* namePart)
{
    bool found = false;
    ForEachProcessWithNamePart(namePart, [&](DWORD) { found = true; });
    return found ? 0 : 1;
}

int TerminateProcessesWithNamePart(const wchar_t* namePart)
{
    bool ended = false;
    const DWORD self = GetCurrentProcessId();
    ForEachProcessWithNamePart(namePart, [&](DWORD processId) {
        if (processId != self)
            ended = EndProcess(processId) || ended;
    });
    return ended ? 0 : 1;
}

bool ForEachRunningExeName(const std::function<void(const wchar_t* exeName)>& visit)
{
    return ForEachProcessMatching(
        [&](const wchar_t* name) {
            visit(name);
            return false;
        },
        [](DWORD) {});
}
