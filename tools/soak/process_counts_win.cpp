/*
 * Counts what a process holds without GetGuiResources or GetProcessHandleCount: its GDI objects
 * are read from the handle table its PEB points to, its kernel handles by trying to duplicate each
 * handle value, and its threads from a Toolhelp snapshot. ReadOwnerCounts copies the owners'
 * tallies from a named file mapping keyed by the process id. The functions share no state and can
 * be called in any order with a process handle holding the rights the header names.
 */
#include "process_counts_win.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <cwchar>
#include <vector>

namespace soak {

namespace {

// One entry of the GDI handle table (x64 layout).
struct GdiEntry {
    unsigned long long kernelObject;
    unsigned short processId;
    unsigned short lock;
    unsigned short unique;
    unsigned char type;
    unsigned char flags;
    unsigned long long userPointer;
};
// 8 + 2 + 2 + 2 + 1 + 1 + 8 = 24 bytes, with no padding.
static_assert(sizeof(GdiEntry) == 24, "GDI handle table entry");
// 0x10000 entries of 24 bytes: 1.5 MiB read in one call.
constexpr size_t kGdiTableEntries = 0x10000;
constexpr size_t kPebGdiTableOffset = 0xF8;   // the PEB's GdiSharedHandleTable, x64

} // namespace

GdiCounts CountGdiObjects(HANDLE process, DWORD pid)
{
    GdiCounts counts;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    // Every early return leaves total at -1.
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0)
        return counts;
    unsigned long long table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<BYTE*>(basic.PebBaseAddress) + kPebGdiTableOffset,
                           &table, sizeof table, &read) || !table)
        return counts;
    std::vector<GdiEntry> entries(kGdiTableEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(),
                           entries.size() * sizeof(GdiEntry), &read))
        return counts;
    counts.total = 0;
    // The loop only goes as far as read, the byte count actually copied.
    for (size_t i = 0; i < read / sizeof(GdiEntry); ++i) {
        const GdiEntry& e = entries[i];
        // Windows shares one table per session and names the owner; Wine's
        // table is the process's own and leaves the owner 0.
        if (!e.type || (e.processId != 0 && e.processId != (pid & 0xFFFF))) continue;
        ++counts.total;
        ++counts.byType[e.type];
    }
    return counts;
}

// Handle values are multiples of 4 from 4; the scan goes on while valid ones
// were seen in the last stretch of values.
long CountKernelHandles(HANDLE process)
{
    constexpr ULONG_PTR kStretch = 4096 * 4;
    long count = 0;
    ULONG_PTR lastValid = 0;
    // With no valid handle found, the scan tries 4 to 16380 and stops; each valid value moves the
    // end to 16384 past it, up to the cap of 1 << 26.
    for (ULONG_PTR value = 4; value < lastValid + kStretch && value < (1u << 26); value += 4) {
        HANDLE copy = nullptr;
        if (DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0,
                            FALSE, DUPLICATE_SAME_ACCESS)) {
            // The copy is closed at once, so this process's own handles do not pile up during the
            // scan.
            CloseHandle(copy);
            ++count;
            lastValid = value;
        }
    }
    return count;
}

long CountThreads(DWORD pid)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    long count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) ++count;
    CloseHandle(snapshot);
    return count;
}

bool ReadOwnerCounts(DWORD pid, skin::OwnerCounts& out)
{
    wchar_t name[64];
    // The mapping's name is the prefix followed by the decimal pid.
    swprintf(name, 64, L"%ls%lu", skin::kOwnerCountsPrefix, pid);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    if (!mapping) return false;
    // Only sizeof out bytes are mapped and copied.
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof out);
    if (view) {
        out = *static_cast<const skin::OwnerCounts*>(view);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    // True only when the view could be mapped and copied.
    return view != nullptr;
}

} // namespace soak
