/*
 * Finds processes by executable file name through one Toolhelp snapshot walk shared by all
 * lookups, and each public call reduces the walk's matches to a flag, an ID list or terminations.
 * Exact names and name parts differ only in the match function given to the walk. A separate path
 * reads every process name in one NtQuerySystemInformation call into a caller-kept buffer, growing
 * the buffer until the list fits.
 */
#include "process_utils.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>

namespace {

constexpr UINT kTerminatedExitCode = 9;

bool SameName(const wchar_t* a, const wchar_t* b)
{
    // A length of -1 means zero-terminated, and TRUE makes the ordinal comparison ignore case.
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

// namePart within name, ignoring case.
bool ContainsName(const wchar_t* name, const wchar_t* namePart)
{
    const int length = lstrlenW(name);
    const int partLength = lstrlenW(namePart);
    // Every start position where the part still fits is tried: a 16-character name and a
    // 5-character part test positions 0 to 11.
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
    // The snapshot handle is closed only after the whole walk.
    CloseHandle(snapshot);
    return true;
}

template <typename Visit>
bool ForEachProcessNamed(const wchar_t* exeName, Visit visit)
{
    // A null or empty name fails before any walk, so the callers report "absent" or "none ended"
    // (1).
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
    // A failed walk leaves found false, which reads as absent.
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
    // EndProcess comes first so that every match is tried even after an earlier one was ended.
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
    // The panel's own process is skipped, since a name part may match its own executable.
    const DWORD self = GetCurrentProcessId();
    ForEachProcessWithNamePart(namePart, [&](DWORD processId) {
        if (processId != self)
            ended = EndProcess(processId) || ended;
    });
    return ended ? 0 : 1;
}

bool ForEachRunningExeName(const std::function<void(const wchar_t* name, std::size_t length)>& visit,
                           std::vector<unsigned char>& buffer)
{
    // One query for every process and its name: a snapshot walk under Wine
    // asks the server again for each entry, and this runs every second.
    using Query = LONG(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    // Looked up once per process through the static; a missing export makes every call return
    // false.
    static const Query query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return false;
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    constexpr std::size_t kLargest = 64u << 20;
    // The buffer starts at 64 KiB and keeps any larger size reached earlier.
    if (buffer.size() < (64u << 10)) buffer.resize(64u << 10);
    LONG status;
    for (;;) {
        ULONG needed = 0;
        status = query(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status != kLengthMismatch) break;
        // Processes come and go between two calls: room to spare.
        const std::size_t next = std::max<std::size_t>(buffer.size() * 2, needed + (16u << 10));
        // Growth stops at 64 MiB, and the call then fails rather than allocating further.
        if (next > kLargest) return false;
        buffer.resize(next);
    }
    // Any other failing status ends the call with nothing visited.
    if (status < 0) return false;
    std::size_t at = 0;
    for (;;) {
        const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
        if (entry->ImageName.Buffer && entry->ImageName.Length > 0) {
            // The file name only, should a system hand out a path.
            const wchar_t* name = entry->ImageName.Buffer;
            std::size_t length = entry->ImageName.Length / sizeof(wchar_t);
            // Scanning backwards from the end stops at the last separator, so only the characters
            // after it are passed on.
            for (std::size_t i = length; i > 0; --i) {
                if (name[i - 1] == L'\\' || name[i - 1] == L'/') {
                    name += i;
                    length -= i;
                    break;
                }
            }
            if (length > 0) visit(name, length);
        }
        if (entry->NextEntryOffset == 0) break;
        at += entry->NextEntryOffset;
        // The walk stops when the next entry would run past the buffer, even if the offset claims
        // more.
        if (at + sizeof(SYSTEM_PROCESS_INFORMATION) > buffer.size()) break;
    }
    return true;
}
