// FvSDK_x64.dll: the frame-rate SDK of the virtual card. It hands out its
// functions through fv_QueryInterface and reads the shared machine for every
// snapshot. With "fvsdk.present=0" it refuses to load, as if not installed.
#include <windows.h>

#include <cstdint>

#include "fvsdk_sdk.h"
#include "fvsdk_settings.h"
#include "sim/state/vgpu_state.h"

namespace {

using vgpu::fvsdk::MachineSample;

// Builds one snapshot of the shared machine. Settings, the clock time, power percent and memory
// usage are copied under the machine lock. The lock is released before ReadGpu runs for each GPU.
// The only false result comes when the lock cannot be taken; a ReadGpu failure only cuts the GPU
// list short.
bool SampleMachine(MachineSample* out) {
    double powerPct[vgpu::kMaxGpus] = {};
    double memoryUsage[vgpu::kMaxGpus] = {};
    int gpus = 0;
    {
        vgpu::MachineLock lock;
        if (!lock.ok()) return false;
        const vgpu::State& st = lock.state();
        // ReadSettings falls back to the defaults when the block's magic does not match.
        out->settings = vgpu::fvsdk::ReadSettings(lock.fvsdkBlock());
        out->nowMs = st.nowMs;
        gpus = static_cast<int>(st.gpuCount);
        // The count is clamped to both the machine's array and the sample's array, so neither loop
        // can index past either one.
        if (gpus > vgpu::kMaxGpus) gpus = vgpu::kMaxGpus;
        if (gpus > vgpu::fvsdk::kMaxSampleGpus) gpus = vgpu::fvsdk::kMaxSampleGpus;
        for (int g = 0; g < gpus; ++g) {
            // Only element 0 is read, divided by 1000: 87500 becomes 87.5.
            powerPct[g] = st.gpus[g].powerDrawnPcm[0] / 1000.0;
            // Index 1 of usage is what the SDK reports as memory usage.
            memoryUsage[g] = st.gpus[g].usage[1];
        }
    }
    // gpuCount grows only after a GPU is filled, so GPUs from the first ReadGpu failure on are
    // left out: a failure at GPU 1 of 3 reports 1.
    out->gpuCount = 0;
    for (int g = 0; g < gpus; ++g) {
        vgpu::GpuReadings r{};
        if (!vgpu::ReadGpu(g, &r)) break;
        vgpu::fvsdk::GpuSample& s = out->gpus[g];
        s.graphicsMHz = r.graphicsClockMHz;
        s.memoryMHz = r.memoryClockMHz;
        s.temperatureC = r.temperatureC;
        s.usagePercent = r.usagePercent;
        s.coreVoltageMV = r.coreVoltageMV;
        s.boardPowerW = r.boardPowerW;
        s.powerPercent = powerPct[g];
        s.memoryUsagePercent = memoryUsage[g];
        s.fanCount = static_cast<int>(r.fanCount);
        // The loop is bounded by both fan arrays, not by fanCount, which is stored as ReadGpu
        // reported it.
        for (int f = 0; f < vgpu::fvsdk::kMaxSampleFans && f < vgpu::kMaxFans; ++f)
            s.fanRpm[f] = r.fanRpm[f];
        out->gpuCount = g + 1;
    }
    return true;
}

// The one Sdk of the process, with SampleMachine as its sampler. It is a function-local static, so
// it is built at the first entry call rather than while DllMain runs.
vgpu::fvsdk::Sdk& TheSdk() {
    static vgpu::fvsdk::Sdk sdk(SampleMachine);
    return sdk;
}

// Nothing may throw into the caller: every entry turns a failure into a status.
template <typename F>
int Guard(F&& f) {
    // catch (...) maps every exception type to the single status kErrGeneric; the cause is not
    // kept.
    try {
        return f();
    } catch (...) {
        return fv::kErrGeneric;
    }
}

} // namespace

extern "C" {

// Each entry point is static, so it is reachable only through the pointers that fv_QueryInterface
// returns; each wraps one Sdk call in Guard.
static int FvGetVersion(uint32_t* v) { return Guard([&] { return TheSdk().GetVersion(v); }); }
static int FvOpenSession(fv::Session* s) { return Guard([&] { return TheSdk().OpenSession(s); }); }
static int FvCloseSession(fv::Session s) { return Guard([&] { return TheSdk().CloseSession(s); }); }
static int FvSubscribe(fv::Session s, const uint32_t* ids, uint32_t n) {
    return Guard([&] { return TheSdk().Subscribe(s, ids, n); });
}
static int FvUnsubscribe(fv::Session s) { return Guard([&] { return TheSdk().Unsubscribe(s); }); }
static int FvPoll(fv::Session s) { return Guard([&] { return TheSdk().Poll(s); }); }
static int FvFetch(fv::Session s, fv::FetchEntry* e, uint32_t n) {
    return Guard([&] { return TheSdk().Fetch(s, e, n); });
}
static int FvGetMetricCount(uint32_t* n) { return Guard([&] { return TheSdk().GetMetricCount(n); }); }
static int FvGetMetricInfo(uint32_t i, fv::MetricInfo* info) {
    return Guard([&] { return TheSdk().GetMetricInfo(i, info); });
}
static int FvGetAdapterCount(uint32_t* n) { return Guard([&] { return TheSdk().GetAdapterCount(n); }); }
// GetStatusText is a static Sdk function and never calls TheSdk, so asking for a status text does
// not build the SDK.
static int FvGetStatusText(int status, char* text, uint32_t capacity) {
    return Guard([&] { return vgpu::fvsdk::Sdk::GetStatusText(status, text, capacity); });
}
static int FvSetPollInterval(fv::Session s, uint32_t ms) {
    return Guard([&] { return TheSdk().SetPollInterval(s, ms); });
}
static int FvGetPollInterval(fv::Session s, uint32_t* ms) {
    return Guard([&] { return TheSdk().GetPollInterval(s, ms); });
}
static int FvPause(fv::Session s) { return Guard([&] { return TheSdk().Pause(s); }); }
static int FvResume(fv::Session s) { return Guard([&] { return TheSdk().Resume(s); }); }
static int FvGetSubscription(fv::Session s, uint32_t* ids, uint32_t* n) {
    return Guard([&] { return TheSdk().GetSubscription(s, ids, n); });
}

// The exported lookup: it maps a function id to its entry point as an untyped pointer, which the
// caller must cast back to the matching signature. An unknown id gives null.
__declspec(dllexport) void* fv_QueryInterface(uint32_t id) {
    switch (id) {
    case fv::kFnGetVersion: return reinterpret_cast<void*>(&FvGetVersion);
    case fv::kFnOpenSession: return reinterpret_cast<void*>(&FvOpenSession);
    case fv::kFnCloseSession: return reinterpret_cast<void*>(&FvCloseSession);
    case fv::kFnSubscribe: return reinterpret_cast<void*>(&FvSubscribe);
    case fv::kFnUnsubscribe: return reinterpret_cast<void*>(&FvUnsubscribe);
    case fv::kFnPoll: return reinterpret_cast<void*>(&FvPoll);
    case fv::kFnFetch: return reinterpret_cast<void*>(&FvFetch);
    case fv::kFnGetMetricCount: return reinterpret_cast<void*>(&FvGetMetricCount);
    case fv::kFnGetMetricInfo: return reinterpret_cast<void*>(&FvGetMetricInfo);
    case fv::kFnGetAdapterCount: return reinterpret_cast<void*>(&FvGetAdapterCount);
    case fv::kFnGetStatusText: return reinterpret_cast<void*>(&FvGetStatusText);
    case fv::kFnSetPollInterval: return reinterpret_cast<void*>(&FvSetPollInterval);
    case fv::kFnGetPollInterval: return reinterpret_cast<void*>(&FvGetPollInterval);
    case fv::kFnPause: return reinterpret_cast<void*>(&FvPause);
    case fv::kFnResume: return reinterpret_cast<void*>(&FvResume);
    case fv::kFnGetSubscription: return reinterpret_cast<void*>(&FvGetSubscription);
    default: return nullptr;
    }
}

} // extern "C"

// Work happens only on process attach; every other notice returns TRUE untouched.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    // Thread attach and detach notices are turned off, since nothing here handles them.
    DisableThreadLibraryCalls(instance);
    // Not installed on this machine, or no machine to report on: no SDK.
    vgpu::MachineLock lock;
    // A FALSE result from process attach makes the load fail, so without machine state the DLL
    // cannot be loaded.
    if (!lock.ok()) return FALSE;
    // present 0 refuses the load. A block without the settings magic reads as the defaults, whose
    // present is 1.
    return vgpu::fvsdk::ReadSettings(lock.fvsdkBlock()).present ? TRUE : FALSE;
}
