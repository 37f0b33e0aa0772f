// The crash guard: clock offsets that were raised shortly before the panel
// ended without a clean end (a crash, a freeze, a power cut) are held back
// at the next start, so a card that cannot take them does not crash again at
// every logon. The state lives in the settings store, nothing in memory:
//
//   app key  "CrashGuardRun"     1 from a start until its clean end
//   GPU key  "CrashGuardArmed"   1 from an apply of higher clock offsets
//                                until kArmedSeconds have passed or the
//                                panel ended cleanly
//            "CrashGuardHeld"    1 while the profile's offsets are held back
//            "CrashGuardGpuClk", "CrashGuardMemClk"
//                                the offsets held back (MHz), for the offer
//                                to apply them again
//
// Portable: no Windows headers; the store comes in through Store.
#pragma once

namespace crashguard {

// How long after an apply of higher offsets an unclean end counts as theirs.
constexpr int kArmedSeconds = 180;

// The two clock domains the offsets belong to (the GPU layer's numbers).
constexpr int kGraphicsDomain = 0;
constexpr int kMemoryDomain = 4;

// Program-wide and per-GPU numbers of the settings store.
class Store {
public:
    virtual ~Store() = default;
    // missingValue also for a value that is there but is not a number.
    virtual int ReadApp(const wchar_t* name, int missingValue) = 0;
    // Whether the value is there at all, whatever its type or text.
    virtual bool HasApp(const wchar_t* name) = 0;
    virtual void WriteApp(const wchar_t* name, int value) = 0;
    virtual int ReadGpu(int gpu, const wchar_t* name, int missingValue) = 0;
    virtual void WriteGpu(int gpu, const wchar_t* name, int value) = 0;
};

// At start, before any profile is applied: every GPU armed by a run that
// ended without a clean end becomes held; the new run is marked. Returns how
// many GPUs were newly held (the user is told once, at this start).
int StartRun(Store& store, int gpuCount);

// The clean end: no GPU stays armed and the run is marked ended.
void EndRun(Store& store, int gpuCount);

// An offset of domain is about to go from currentMHz to newMHz: an apply of
// a higher, positive offset arms the GPU. True when it did.
bool NoteApply(Store& store, int gpu, int currentMHz, int newMHz);

// kArmedSeconds have passed since the last arming: the offsets survived.
void Disarm(Store& store, int gpuCount);

// Whether gpu's clock offsets are held back.
bool IsHeld(Store& store, int gpu);
// A profile's offset kept aside in place of applying it.
void HoldBack(Store& store, int gpu, int domain, int offsetMHz);
int HeldOffset(Store& store, int gpu, int domain);
// The user applies offsets again (or other ones): the hold ends.
void Release(Store& store, int gpu);

} // namespace crashguard
