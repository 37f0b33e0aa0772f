// Built only into a counting build (SKIN_COUNT_OWNERS).
#include "owner_counts.h"

#include <windows.h>

#include <cwchar>

namespace skin {

namespace {

// The process's tallies, in a mapping made on first use and kept for the
// process's life (its one handle is not counted: it never comes and goes).
// Without a mapping the tallies stay in the process, unread.
volatile LONG* Tallies()
{
    static volatile LONG* const tallies = [] {
        wchar_t name[64];
        swprintf(name, 64, L"%ls%lu", kOwnerCountsPrefix, GetCurrentProcessId());
        HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(OwnerCounts), name);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(OwnerCounts))
                             : nullptr;
        static OwnerCounts local{};
        return static_cast<volatile LONG*>(view ? view : local.counts);
    }();
    return tallies;
}

} // namespace

void CountOwned(Owned kind, int delta)
{
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= static_cast<int>(Owned::kKinds)) return;
    InterlockedExchangeAdd(Tallies() + index, delta);
}

} // namespace skin
