// nvapi64.dll of the virtual card: nvapi_QueryInterface hands out the
// simulated driver's functions by interface ID. Each function takes the
// machine lock, answers any fault set for its ID, maps the GPU handle to the
// machine's GPU and runs the portable driver function on the record.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "driver.h"
#include "record_bytes.h"
#include "dll_entry_win.h"
#include "drs_win.h"
#include "scan_win.h"
#include "vgpu_state.h"

namespace vgpu::nv {
namespace {

// Set by Initialize and cleared by Unload; every table function except those two checks it through
// Begin and fails with kNotInitialized while it is false.
std::atomic<bool> initialized{false};

// GPU n gets 0x7E570000 + 0x10*(n+1), so GPU 1 gets 0x7E570020.
void* HandleOf(int gpu) { return reinterpret_cast<void*>(uintptr_t(0x7E570000u + 0x10u * uint32_t(gpu + 1))); }

int GpuOf(const State& s, void* handle)
{
    uintptr_t h = reinterpret_cast<uintptr_t>(handle);
    // Rejects values below the first handle or off the 0x10 grid; 0x7E570020 yields GPU 1, which
    // must still be below gpuCount and kMaxGpus.
    if (h < 0x7E570010u || (h - 0x7E570000u) % 0x10 != 0) return -1;
    int gpu = int((h - 0x7E570000u) / 0x10) - 1;
    return gpu >= 0 && uint32_t(gpu) < s.gpuCount && gpu < kMaxGpus ? gpu : -1;
}

bool Faulted(const State& s, uint32_t id, int32_t* status)
{
    // The first fault listed for an ID wins, and its status becomes the call's result.
    for (const StatusFault& f : s.statusFaults) {
        if (f.id == id) {
            *status = f.status;
            return true;
        }
    }
    return false;
}

} // namespace

// Common entry checks. With `handle` null no GPU is looked up.
bool Begin(MachineLock& lock, uint32_t id, void* handle, bool needGpu, int* gpu, int32_t* status)
{
    // The order decides which status a caller sees: a failed lock, then an injected fault, then a
    // missing driver, then a missing Initialize, and only then a bad GPU handle.
    if (!lock.ok()) { *status = kError; return false; }
    if (Faulted(lock.state(), id, status)) return false;
    // The driver went away after this DLL loaded (driver.present set to 0):
    // every call finds no device until it comes back.
    if (!lock.state().driverPresent) { *status = kDeviceNotFound; return false; }
    if (!initialized) { *status = kNotInitialized; return false; }
    // Calls without a GPU leave *gpu untouched.
    if (!needGpu) return true;
    *gpu = GpuOf(lock.state(), handle);
    if (*gpu < 0) { *status = kInvalidHandle; return false; }
    return true;
}

namespace {

template <uint32_t Id, RecordFn Fn>
int32_t RecordCall(void* handle, void* record)
{
    MachineLock lock;
    int gpu = -1;
    int32_t status = kOk;
    if (!Begin(lock, Id, handle, true, &gpu, &status)) return status;
    // The null check comes after Begin, so a fault or an uninitialized state outranks
    // kInvalidArgument; Fn then runs while the machine lock is still held.
    if (!record) return kInvalidArgument;
    return Fn(lock.state(), gpu, static_cast<uint8_t*>(record));
}

template <uint32_t Id, ValueFn Fn>
int32_t ValueCall(void* handle, uint32_t* out)
{
    MachineLock lock;
    int gpu = -1;
    int32_t status = kOk;
    if (!Begin(lock, Id, handle, true, &gpu, &status)) return status;
    if (!out) return kInvalidArgument;
    return Fn(lock.state(), gpu, out);
}

template <uint32_t Id, ArgRecordFn Fn>
int32_t ArgRecordCall(void* handle, uint32_t arg, void* record)
{
    MachineLock lock;
    int gpu = -1;
    int32_t status = kOk;
    if (!Begin(lock, Id, handle, true, &gpu, &status)) return status;
    if (!record) return kInvalidArgument;
    // arg is passed through unchanged, for example the sensor index for GetThermalSettings or the
    // flags for GetPstatesInfo.
    return Fn(lock.state(), gpu, arg, static_cast<uint8_t*>(record));
}

// Initialize cannot go through Begin, which would refuse it while initialized is false, so it
// repeats the lock, fault and driver checks itself; driverInitFails makes it fail with kError.
int32_t Initialize()
{
    MachineLock lock;
    if (!lock.ok()) return kError;
    int32_t status;
    if (Faulted(lock.state(), 0x0150E828, &status)) return status;
    if (!lock.state().driverPresent) return kDeviceNotFound;
    if (lock.state().driverInitFails) return kError;
    initialized = true;
    return kOk;
}

int32_t Unload()
{
    // Running scans are stopped before the flag is cleared, and no machine lock is taken.
    StopAllScans();
    initialized = false;
    return kOk;
}

// Handles are written densely for the GPUs whose TCC mode matches, so the caller's array needs
// room for up to kMaxGpus entries; with GPU 0 in TCC mode and GPU 1 not, a physical enumeration
// returns one handle, for GPU 1.
int32_t Enumerate(uint32_t id, bool tcc, void** handles, uint32_t* count)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, id, nullptr, false, &gpu, &status)) return status;
    if (!handles || !count) return kInvalidArgument;
    const State& s = lock.state();
    uint32_t n = 0;
    for (uint32_t g = 0; g < s.gpuCount && g < uint32_t(kMaxGpus); ++g)
        if ((s.gpus[g].tcc != 0) == tcc) handles[n++] = HandleOf(int(g));
    *count = n;
    // With no match, *count is still set to 0 and kDeviceNotFound is returned.
    return n ? kOk : kDeviceNotFound;
}

int32_t EnumPhysicalGpus(void** handles, uint32_t* count) { return Enumerate(0xE5AC921F, false, handles, count); }
int32_t EnumTccGpus(void** handles, uint32_t* count) { return Enumerate(0xD9930B07, true, handles, count); }

int32_t GetFullName(void* handle, char* name)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, 0xCEEE8E9F, handle, true, &gpu, &status)) return status;
    if (!name) return kInvalidArgument;
    // Exactly 64 bytes are copied and the last is forced to zero, so the caller's buffer must hold
    // 64 bytes and the name is cut to 63 characters.
    std::memcpy(name, lock.state().gpus[gpu].name, 64);
    name[63] = 0;
    return kOk;
}

int32_t GetPciIdentifiers(void* handle, uint32_t* device, uint32_t* subSystem, uint32_t* revision,
                          uint32_t* ext)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, 0x2DDFB66E, handle, true, &gpu, &status)) return status;
    if (!device || !subSystem || !revision || !ext) return kInvalidArgument;
    const Gpu& g = lock.state().gpus[gpu];
    *device = g.deviceId;
    *subSystem = g.subSystemId;
    *revision = g.revisionId;
    *ext = g.extDeviceId;
    return kOk;
}

int32_t GetDriverAndBranchVersion(uint32_t* version, char* branch)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, 0x2926AAAD, nullptr, false, &gpu, &status)) return status;
    if (!version || !branch) return kInvalidArgument;
    *version = lock.state().driverVersion;
    // Same 64-byte copy and terminator rule as GetFullName.
    std::memcpy(branch, lock.state().driverBranch, 64);
    branch[63] = 0;
    return kOk;
}

int32_t GetPstatesInfoEx(void* handle, void* record, uint32_t flags)
{
    // Reorders the exported (handle, record, flags) arguments into the (handle, arg, record) form
    // that ArgRecordCall expects.
    return ArgRecordCall<0xBA94C56E, GetPstatesInfo>(handle, flags, record);
}

int32_t RestoreCoolers(void* handle, uint32_t*, uint32_t)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    // The two trailing arguments are ignored.
    if (!Begin(lock, 0x8F6ED0FB, handle, true, &gpu, &status)) return status;
    return RestoreCoolerSettings(lock.state(), gpu);
}

template <uint32_t Id, bool Write>
int32_t I2cCall(void* handle, void* record, uint32_t*)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, Id, handle, true, &gpu, &status)) return status;
    if (!record) return kInvalidArgument;
    // The Write template flag chooses the transfer direction, and the third argument is ignored.
    return CarryI2c(lock.state(), gpu, static_cast<uint8_t*>(record), Write);
}

// ---- Overclock scan ----

int32_t ScanRegister(void* handle, void* record)
{
    int gpu;
    {
        // The checks run in an inner scope, so the machine lock is released before the callback is
        // registered; only gpu is kept from it.
        MachineLock lock;
        int32_t status;
        if (!Begin(lock, 0x1CB41116, handle, true, &gpu, &status)) return status;
        if (!record) return kInvalidArgument;
        if (AcceptVersion(static_cast<uint8_t*>(record), {{1, 0x98}}, 1, nullptr)) return kIncompatibleVersion;
    }
    // The callback pointer is taken from the 8 bytes at offset 80 of the 0x98-byte record.
    ScanCallback callback = reinterpret_cast<ScanCallback>(uintptr_t(Rd64(static_cast<uint8_t*>(record), 80)));
    return RegisterScanCallback(gpu, callback);
}

template <uint32_t Id, bool Start>
int32_t ScanControl(void* handle, void* record)
{
    int gpu;
    {
        MachineLock lock;
        int32_t status;
        if (!Begin(lock, Id, handle, true, &gpu, &status)) return status;
        if (!record) return kInvalidArgument;
        if (AcceptVersion(static_cast<uint8_t*>(record), {{1, 0x44}}, 1, nullptr)) return kIncompatibleVersion;
    }
    // Uses the same scoped checks as ScanRegister, so the scan is started or stopped with the
    // machine lock already released.
    return Start ? StartScan(gpu) : StopScan(gpu);
}

// Pairs an interface ID with the function that nvapi_QueryInterface returns for it.
struct Entry {
    uint32_t id;
    void* function;
};

// Erases the function's type, so a caller must cast the pointer back to the exact signature listed
// here before calling it.
template <typename F>
void* Fn(F* f) { return reinterpret_cast<void*>(f); }

// Searched linearly with the first match winning, so each ID must appear once; the template
// arguments repeat the ID so that Begin checks faults under the same ID the caller asked for.
const Entry kInterfaces[] = {
    {0x0150E828, Fn(Initialize)},
    {0xD22BDD7E, Fn(Unload)},
    {0xE5AC921F, Fn(EnumPhysicalGpus)},
    {0xD9930B07, Fn(EnumTccGpus)},
    {0xCEEE8E9F, Fn(GetFullName)},
    {0x2DDFB66E, Fn(GetPciIdentifiers)},
    {0xD8265D24, Fn(RecordCall<0xD8265D24, GetArchInfo>)},
    {0x1BB18724, Fn(ValueCall<0x1BB18724, GetBusType>)},
    {0xD048C3B1, Fn(ValueCall<0xD048C3B1, GetPcieWidth>)},
    {0xACC3DA0A, Fn(ValueCall<0xACC3DA0A, GetVbiosRevision>)},
    {0x2D43FB31, Fn(ValueCall<0x2D43FB31, GetVbiosOemRevision>)},
    {0x2926AAAD, Fn(GetDriverAndBranchVersion)},
    {0x46FBEB03, Fn(ValueCall<0x46FBEB03, GetFrameBufferSize>)},
    {0xC7026A87, Fn(ValueCall<0xC7026A87, GetCoreCount>)},
    {0xE3640A56, Fn(ArgRecordCall<0xE3640A56, GetThermalSettings>)},
    {0x60DED2ED, Fn(RecordCall<0x60DED2ED, GetDynamicPstatesInfoEx>)},
    {0x927DA4F6, Fn(ValueCall<0x927DA4F6, GetCurrentPstate>)},
    {0xDCB616C3, Fn(RecordCall<0xDCB616C3, GetAllClockFrequencies>)},
    {0x57F7CAAC, Fn(ValueCall<0x57F7CAAC, GetMemoryType>)},
    {0x63E2F56F, Fn(ValueCall<0x63E2F56F, GetShaderPipes>)},
    {0x0BE17923, Fn(ValueCall<0x0BE17923, GetShaderSubPipes>)},
    {0x86F05D7A, Fn(ValueCall<0x86F05D7A, GetPartitions>)},
    {0x052D0709, Fn(ValueCall<0x052D0709, GetGpuKind>)},
    {0x465F9BCF, Fn(RecordCall<0x465F9BCF, GetVoltageRailsStatus>)},
    {0xC16C7E2C, Fn(RecordCall<0xC16C7E2C, GetVoltageDomainsStatus>)},
    // Clocks and voltage
    {0x6FF81213, Fn(RecordCall<0x6FF81213, GetPstates20>)},
    {0x0F4DAE6B, Fn(RecordCall<0x0F4DAE6B, SetPstates20>)},
    {0x28766157, Fn(RecordCall<0x28766157, GetVoltageStep>)},
    {0xBA94C56E, Fn(GetPstatesInfoEx)},
    {0x1EA54A3B, Fn(ArgRecordCall<0x1EA54A3B, GetPerfClocks>)},
    {0x07BCF4AC, Fn(ArgRecordCall<0x07BCF4AC, SetPerfClocks>)},
    {0x64B43A6A, Fn(RecordCall<0x64B43A6A, GetClockDomainsInfo>)},
    {0x507B4B59, Fn(RecordCall<0x507B4B59, GetVfPointsInfo>)},
    {0x23F1B133, Fn(RecordCall<0x23F1B133, GetVfPointsControl>)},
    {0x0733E009, Fn(RecordCall<0x0733E009, SetVfPointsControl>)},
    {0x9DF23CA1, Fn(RecordCall<0x9DF23CA1, GetVoltageBoost>)},
    {0xB9306D9B, Fn(RecordCall<0xB9306D9B, SetVoltageBoost>)},
    // Power and thermal
    {0x34206D86, Fn(RecordCall<0x34206D86, GetPowerPoliciesInfo>)},
    {0x70916171, Fn(RecordCall<0x70916171, GetPowerPoliciesStatus>)},
    {0xAD95F5ED, Fn(RecordCall<0xAD95F5ED, SetPowerPoliciesStatus>)},
    {0xA4DFD3F2, Fn(RecordCall<0xA4DFD3F2, GetPowerTopologyInfo>)},
    {0xEDCF624E, Fn(RecordCall<0xEDCF624E, GetPowerTopologyStatus>)},
    {0x0D258BB5, Fn(RecordCall<0x0D258BB5, GetThermalPoliciesInfo>)},
    {0xE9C425A1, Fn(RecordCall<0xE9C425A1, GetThermalPoliciesStatus>)},
    {0x34C0B13D, Fn(RecordCall<0x34C0B13D, SetThermalPoliciesStatus>)},
    // Driver settings
    {0x0694D52E, Fn(DrsCreateSession)},
    {0xDAD9CFF8, Fn(DrsDestroySession)},
    {0x375DBD6B, Fn(DrsLoadSettings)},
    {0xFCBC7E14, Fn(DrsSaveSettings)},
    {0xDA8466A0, Fn(DrsGetBaseProfile)},
    {0x73BF8338, Fn(DrsGetSetting)},
    {0x577DD202, Fn(DrsSetSetting)},
    {0xE4A26362, Fn(DrsDeleteProfileSetting)},
    // Fans
    {0x5F608315, Fn(ValueCall<0x5F608315, GetTachReading>)},
    {0xDA141340, Fn(ArgRecordCall<0xDA141340, GetCoolerSettings>)},
    {0x891FA0AE, Fn(ArgRecordCall<0x891FA0AE, SetCoolerLevels>)},
    {0x8F6ED0FB, Fn(RestoreCoolers)},
    {0xFB85B01E, Fn(RecordCall<0xFB85B01E, GetFanCoolersInfo>)},
    {0x35AED5E8, Fn(RecordCall<0x35AED5E8, GetFanCoolersStatus>)},
    {0x814B209F, Fn(RecordCall<0x814B209F, GetFanCoolersControl>)},
    {0xA58971A5, Fn(RecordCall<0xA58971A5, SetFanCoolersControl>)},
    {0x52B76D12, Fn(RecordCall<0x52B76D12, GetFanPoliciesInfo>)},
    {0xE543C540, Fn(RecordCall<0xE543C540, GetFanPoliciesControl>)},
    {0xC181947A, Fn(RecordCall<0xC181947A, SetFanPoliciesControl>)},
    {0xDDDFDA38, Fn(RecordCall<0xDDDFDA38, GetFanArbitersInfo>)},
    {0x600F612E, Fn(RecordCall<0x600F612E, GetFanArbitersControl>)},
    {0x44CD3014, Fn(RecordCall<0x44CD3014, SetFanArbitersControl>)},
    // I2C and lighting zones
    {0x4D7B0709, Fn(I2cCall<0x4D7B0709, false>)},
    {0x283AC65A, Fn(I2cCall<0x283AC65A, true>)},
    {0x3DBF5764, Fn(RecordCall<0x3DBF5764, GetIllumZones>)},
    {0x197D065E, Fn(RecordCall<0x197D065E, SetIllumZones>)},
    // Overclock scan
    {0x1CB41116, Fn(ScanRegister)},
    {0xBC4AEE25, Fn(ScanControl<0xBC4AEE25, true>)},
    {0xC28B73DE, Fn(ScanControl<0xC28B73DE, false>)},
    {0x21537AD4, Fn(RecordCall<0x21537AD4, GetVfPointsStatus>)},
};

} // namespace
} // namespace vgpu::nv

// The fan-cooler functions, which a driver older than that interface lacks.
static bool IsFanCoolerId(uint32_t id)
{
    // These four IDs match the fan-cooler entries of kInterfaces; an ID added there and not here
    // is handed out even when versions.fanCoolers is 0.
    return id == 0xFB85B01E || id == 0x35AED5E8 || id == 0x814B209F || id == 0xA58971A5;
}

extern "C" __declspec(dllexport) void* nvapi_QueryInterface(uint32_t id)
{
    if (IsFanCoolerId(id)) {
        vgpu::MachineLock lock;
        // When the lock fails, the fan-cooler functions are still looked up in the table.
        if (lock.ok() && lock.state().versions.fanCoolers == 0) return nullptr;
    }
    // Faults are not consulted here; an ID with a fault set is still handed out, and the fault
    // shows only when its function runs the entry checks.
    for (const auto& e : vgpu::nv::kInterfaces)
        if (e.id == id) return e.function;
    return nullptr;   // an ID this driver does not have
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Per-thread attach and detach notifications are turned off, so only process attach does
        // work here.
        DisableThreadLibraryCalls(instance);
        // A machine without the driver: the DLL refuses to load, exactly as
        // when it is missing.
        vgpu::MachineLock lock;
        // If the machine lock cannot be taken, the DLL loads anyway.
        if (lock.ok() && !lock.state().driverPresent) return FALSE;
    }
    return TRUE;
}
