#include "crash_guard.h"

namespace crashguard {

namespace {

constexpr wchar_t kRun[] = L"CrashGuardRun";
constexpr wchar_t kArmed[] = L"CrashGuardArmed";
constexpr wchar_t kHeld[] = L"CrashGuardHeld";
constexpr wchar_t kGpuClk[] = L"CrashGuardGpuClk";
constexpr wchar_t kMemClk[] = L"CrashGuardMemClk";

const wchar_t* HeldName(int domain)
{
    if (domain == kGraphicsDomain) return kGpuClk;
    if (domain == kMemoryDomain) return kMemClk;
    return nullptr;
}

} // namespace

int StartRun(Store& store, int gpuCount)
{
    // Anything but a plain 0 counts as a run that never ended: a value torn
    // by a power cut, or stored with another type, must not pass for a clean
    // end. Only a value that was never written is the first start.
    const bool uncleanEnd = store.HasApp(kRun) && store.ReadApp(kRun, 1) != 0;
    int newlyHeld = 0;
    for (int gpu = 0; gpu < gpuCount; ++gpu) {
        if (store.ReadGpu(gpu, kArmed, 0) == 0) continue;
        store.WriteGpu(gpu, kArmed, 0);
        if (!uncleanEnd) continue;
        if (!IsHeld(store, gpu)) ++newlyHeld;
        store.WriteGpu(gpu, kHeld, 1);
    }
    store.WriteApp(kRun, 1);
    return newlyHeld;
}

void EndRun(Store& store, int gpuCount)
{
    Disarm(store, gpuCount);
    store.WriteApp(kRun, 0);
}

bool NoteApply(Store& store, int gpu, int currentMHz, int newMHz)
{
    // Back to stock or lower never crashed a card that ran before.
    if (newMHz <= 0 || newMHz <= currentMHz) return false;
    store.WriteGpu(gpu, kArmed, 1);
    return true;
}

void Disarm(Store& store, int gpuCount)
{
    for (int gpu = 0; gpu < gpuCount; ++gpu)
        if (store.ReadGpu(gpu, kArmed, 0) != 0) store.WriteGpu(gpu, kArmed, 0);
}

bool IsHeld(Store& store, int gpu) { return store.ReadGpu(gpu, kHeld, 0) == 1; }

void HoldBack(Store& store, int gpu, int domain, int offsetMHz)
{
    if (const wchar_t* name = HeldName(domain)) store.WriteGpu(gpu, name, offsetMHz);
}

int HeldOffset(Store& store, int gpu, int domain)
{
    const wchar_t* name = HeldName(domain);
    return name ? store.ReadGpu(gpu, name, 0) : 0;
}

void Release(Store& store, int gpu)
{
    if (IsHeld(store, gpu)) store.WriteGpu(gpu, kHeld, 0);
}

} // namespace crashguard
