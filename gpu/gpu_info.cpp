// Identity and readings of a GPU.
#include "gpu_info.h"

#include <windows.h>

#include <memory>
#include <string>

#include "driver_calls.h"
#include "info_records.h"

using namespace gpurec;

namespace gpucall {
// Zeroes *value first, so a failed call leaves 0. Returns true only when CheckNvStatus reports
// success; a failure is logged under signature.
bool QueryValue(uint32_t id, NvPhysicalGpuHandle handle, uint32_t* value, const char* signature) {
    *value = 0;
    return CheckNvStatus(NvApiCall(id, handle, value), signature) == 0;
}
} // namespace gpucall

namespace {
// A count-style reading: the value, or 0 without a GPU or on failure.
int ReadCount(int gpu, uint32_t id, const char* signature) {
    // Shared by the count wrappers: a missing GPU and a failed call both give 0, which callers
    // cannot tell from a real zero.
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    uint32_t value = 0;
    if (!h || !gpucall::QueryValue(id, h, &value, signature))
        return 0;
    return static_cast<int>(value);
}
} // namespace

// Returns 1 even when the ANSI-to-wide conversion fails, with name then empty. name must hold
// kFullNameBytes wide characters, the room passed to MultiByteToWideChar.
int GetFullNameNvAPI(int gpu, wchar_t* name) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h || !name)
        return 0;
    char ansi[kFullNameBytes] = {};
    if (CheckNvStatus(NvApiCall(nvid::kGetFullName, h, static_cast<char*>(ansi)),
                      "int __cdecl GetFullNameNvAPI(int,wchar_t *)") != 0)
        return 0;
    // Forces termination in case the driver filled the whole buffer; the -1 length below relies on
    // it.
    ansi[kFullNameBytes - 1] = '\0';
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, name, kFullNameBytes) == 0)
        name[0] = L'\0';
    return 1;
}

int GetPCIIdentifiersNvAPI(int gpu, uint32_t* deviceId, uint32_t* subSystemId, uint32_t* revisionId,
                           uint32_t* extDeviceId) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    // All four values land in locals first, so any output pointer may be null. Only the non-null
    // ones are written, and only after success.
    uint32_t v[4] = {};
    if (CheckNvStatus(NvApiCall(nvid::kGetPCIIdentifiers, h, &v[0], &v[1], &v[2], &v[3]),
                      "int __cdecl GetPCIIdentifiersNvAPI(int,unsigned int *,unsigned int *,unsigned int *,"
                      "unsigned int *)") != 0)
        return 0;
    uint32_t* out[4] = {deviceId, subSystemId, revisionId, extDeviceId};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = v[i];
    return 1;
}

int GetBIOSVersionNvAPI(int gpu, wchar_t* text, int textCount) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    const char* sig = "int __cdecl GetBIOSVersionNvAPI(int,wchar_t *,int)";
    uint32_t revision = 0, oem = 0;
    // The main revision is required, while a failed OEM read is tolerated and formatted as 0.
    if (!gpucall::QueryValue(nvid::kGetVbiosRevision, h, &revision, sig))
        return 0;
    if (!gpucall::QueryValue(nvid::kGetVbiosOEMRevision, h, &oem, sig))
        oem = 0;
    CopyToWide(BiosVersionText(revision, oem), text, textCount);
    return 1;
}

int GetDriverVersionNvAPI(wchar_t* text, int textCount) {
    // A driver-wide question, but without GPUs there is no driver to ask.
    if (GetGpuCount() == 0)
        return 0;
    uint32_t version = 0;
    char branch[kBranchBytes] = {};
    if (CheckNvStatus(NvApiCall(nvid::kSysGetDriverAndBranchVersion, &version, static_cast<char*>(branch)),
                      "int __cdecl GetDriverVersionNvAPI(wchar_t *,int)") != 0)
        return 0;
    // On a failed call above, text is left untouched and 0 is returned.
    CopyToWide(DriverVersionText(version), text, textCount);
    return 1;
}

int GetCurrentPCIEDownstreamWidthNvAPI(int gpu) {
    return ReadCount(gpu, nvid::kGetCurrentPCIEDownstreamWidth, "int __cdecl GetCurrentPCIEDownstreamWidthNvAPI(int)");
}

int GetBusTypeNvAPI(int gpu, wchar_t* text, int textCount) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    int32_t bus = 0;
    if (CheckNvStatus(NvApiCall(nvid::kGetBusType, h, &bus), "int __cdecl GetBusTypeNvAPI(int,wchar_t *,int)") != 0)
        return 0;
    // The lanes are read, with a second driver call, only when the bus value is 3; other bus
    // values pass 0 lanes to BusTypeText. A failed lane read also yields 0.
    int lanes = bus == 3 ? GetCurrentPCIEDownstreamWidthNvAPI(gpu) : 0;
    std::string busText;
    // When BusTypeText gives no text, the buffer is left as it was, yet the function still returns
    // 1.
    if (BusTypeText(bus, lanes, &busText))
        CopyToWide(busText, text, textCount);
    return 1;
}

int GetVideoMemoryNvAPI(int gpu) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    uint32_t kb = 0;
    // The driver reports the frame buffer in kilobytes; FrameBufferMB turns that into the
    // megabytes returned.
    if (!h || !gpucall::QueryValue(nvid::kGetPhysicalFrameBufferSize, h, &kb, "int __cdecl GetVideoMemoryNvAPI(int)"))
        return 0;
    return FrameBufferMB(kb);
}

int GetRamType(int gpu, wchar_t* text, int textCount) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    uint32_t type = 0;
    if (!h || !gpucall::QueryValue(nvid::kGetMemoryType, h, &type, "int __cdecl GetRamType(int,wchar_t *,int)"))
        return 0;
    // The text comes from MemoryTypeText for the raw type code; on failure text is left untouched.
    CopyToWide(MemoryTypeText(type), text, textCount);
    return 1;
}

int GetGpuCoreCount(int gpu) { return ReadCount(gpu, nvid::kGetGpuCoreCount, "int __cdecl GetGpuCoreCount(int)"); }
int GetShaderPipeCountNvAPI(int gpu) {
    return ReadCount(gpu, nvid::kGetShaderPipeCount, "int __cdecl GetShaderPipeCountNvAPI(int)");
}
int GetShaderSubPipeCountNvAPI(int gpu) {
    return ReadCount(gpu, nvid::kGetShaderSubPipeCount, "int __cdecl GetShaderSubPipeCountNvAPI(int)");
}
int GetPartitionCountNvAPI(int gpu) {
    return ReadCount(gpu, nvid::kGetPartitionCount, "int __cdecl GetPartitionCountNvAPI(int)");
}

// Outputs are written only on success, and each may be null. The driver's status is returned
// unchanged on failure, and kNvError when the index has no GPU.
NvStatus GetArchInfoNvAPI(int gpu, uint32_t* arch, uint32_t* impl, uint32_t* rev) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return kNvError;
    ArchInfo info;
    // The record is zeroed and stamped with kArchInfoV2 before the call; only that one version is
    // tried, with no fallback.
    ZeroRecord(&info);
    info.version = kArchInfoV2;
    NvStatus status = NvApiCall(nvid::kGetArchInfo, h, &info);
    if (CheckNvStatus(status, "int __cdecl GetArchInfoNvAPI(int,unsigned int *,unsigned int *,unsigned int *)") != 0)
        return status;
    if (arch)
        *arch = info.architecture;
    if (impl)
        *impl = info.implementation;
    if (rev)
        *rev = info.revision;
    return status;
}

NvStatus GetGpuKindNvAPI(int gpu, uint32_t* value) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return kNvError;
    uint32_t v = 0;
    NvStatus status = NvApiCall(nvid::kGetGpuKind, h, &v);
    // *value is written only when the status is success and value is non-null; the raw status is
    // returned either way.
    if (CheckNvStatus(status, "int __cdecl GetGpuKindNvAPI(int,unsigned int *)") == 0 && value)
        *value = v;
    return status;
}

namespace {
bool ReadThermalSettings(int gpu, ThermalSettings* rec) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    // QueryWithFallback tries V2 before V1. The log signature names ReadTemperatureNvAPI even when
    // TryReadTemperatureNvAPI is the caller.
    static const uint32_t kVersions[] = {kThermalSettingsV2, kThermalSettingsV1};
    NvStatus status = QueryWithFallback(rec, kVersions, 2, [&](ThermalSettings* r) {
        return NvApiCall(nvid::kGetThermalSettings, h, kThermalAllSensors, r);
    });
    return CheckNvStatus(status, "int __cdecl ReadTemperatureNvAPI(int,int,int)") == 0;
}
} // namespace

int ReadTemperatureNvAPI(int gpu, int sensor, int kind) {
    ThermalSettings rec;
    // 0 stands for both a failed read and a reading of 0 degrees; TryReadTemperatureNvAPI tells
    // them apart.
    return ReadThermalSettings(gpu, &rec) ? ThermalReading(rec, sensor, kind) : 0;
}

bool TryReadTemperatureNvAPI(int gpu, int sensor, int* celsius) {
    ThermalSettings rec;
    // The sensor index is checked to 0..2 before the driver is asked, so an out-of-range sensor
    // costs no call. Kind 0 asks ThermalReading for the current value.
    if (sensor < 0 || sensor >= 3 || !ReadThermalSettings(gpu, &rec))
        return false;
    *celsius = ThermalReading(rec, sensor, 0);
    return true;
}

int GetUtilizationNvAPI(int gpu, int domain) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return -1;
    static const uint32_t kVersions[] = {kDynamicPstatesInfoV1};
    DynamicPstatesInfo rec;
    if (CheckNvStatus(gpucall::QueryRecord(nvid::kGetDynamicPstatesInfoEx, h, &rec, kVersions),
                      "int __cdecl GetUtilizationNvAPI(int,int)") != 0)
        return -1;
    // -1, not 0, marks failure, since 0 percent is a valid reading.
    return UtilizationPercent(rec, domain);
}

int GetCurrentPstateNvAPI(int gpu) {
    return ReadCount(gpu, nvid::kGetCurrentPstate, "int __cdecl GetCurrentPstateNvAPI(int)");
}

bool TryGetAllClockFrequenciesNvAPI(int gpu, int domain, int kind, int* mhz) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    static const uint32_t kVersions[] = {kClockFrequenciesV3, kClockFrequenciesV2, kClockFrequenciesV1};
    ClockFrequencies rec;
    // The lambda sets clockType to the low four bits of kind, so kind 1 and kind 0x11 both give 1.
    // Versions are offered from V3 down to V1.
    NvStatus status = gpucall::QueryRecordPrepared(nvid::kGetAllClockFrequencies, h, &rec, kVersions,
                                                   [&](ClockFrequencies* r) { r->clockType = kind & 0xF; });
    if (CheckNvStatus(status, "int __cdecl GetAllClockFrequenciesNvAPI(int,int,int)") != 0)
        return false;
    *mhz = ClockFrequencyMHz(rec, domain);
    return true;
}

int GetAllClockFrequenciesNvAPI(int gpu, int domain, int kind) {
    int mhz = 0;
    // 0 means both failure and a real 0 MHz; TryGetAllClockFrequenciesNvAPI keeps them apart.
    return TryGetAllClockFrequenciesNvAPI(gpu, domain, kind, &mhz) ? mhz : 0;
}

int getVoltages2(int gpu) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return -1;
    static const uint32_t kVersions[] = {kVoltageRailsStatusV1};
    VoltageRailsStatus rec;
    if (CheckNvStatus(gpucall::QueryRecord(nvid::kVoltageRailsStatus, h, &rec, kVersions),
                      "int __cdecl getVoltages2(int)") != 0)
        return -1;
    // -1 marks failure; otherwise the result is the millivolts VoltageRailsMV derives from the
    // record.
    return VoltageRailsMV(rec);
}

int GetVoltageDomainsStatusNvAPI(int gpu) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return -1;
    static const uint32_t kVersions[] = {kVoltageDomainsStatusV1};
    VoltageDomainsStatus rec;
    if (CheckNvStatus(gpucall::QueryRecord(nvid::kVoltageDomainsStatus, h, &rec, kVersions),
                      "int __cdecl GetVoltageDomainsStatusNvAPI(int)") != 0)
        return -1;
    // As with getVoltages2, this returns -1 for a missing GPU or a failed call, and otherwise the
    // millivolts VoltageDomainsMV reads from the record.
    return VoltageDomainsMV(rec);
}
