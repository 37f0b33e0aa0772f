// Live counts of what the framework's owners hold, for leak checks in long
// runs. Wine answers GetGuiResources with 0, so a counting build
// (SKIN_COUNT_OWNERS) keeps its own tallies: each owner adds one when it
// takes a handle and takes one away when it frees or hands it on. The
// tallies sit in a small named mapping, "Kestrovan.OwnerCounts.<process id>",
// that a probe in another process reads. Without the switch the calls are
// empty and nothing of this is compiled in.
#pragma once

namespace skin {

enum class Owned { kGdiObject, kDc, kMenu, kKernelHandle, kKinds };

// The mapping's name for a process: this prefix and the id in decimal.
constexpr const wchar_t kOwnerCountsPrefix[] = L"Kestrovan.OwnerCounts.";

// What the mapping holds: one signed tally per kind, in Owned's order.
struct OwnerCounts {
    long counts[static_cast<int>(Owned::kKinds)];
};

#ifdef SKIN_COUNT_OWNERS
void CountOwned(Owned kind, int delta);
#else
inline void CountOwned(Owned, int) {}
#endif

} // namespace skin
