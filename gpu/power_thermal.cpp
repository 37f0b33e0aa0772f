// Power and thermal policies: targets, readings and the linked temperature.
#include "power_thermal.h"

#include "driver_calls.h"
#include "power_records.h"

using namespace gpurec;

namespace {

// The full lists below serve the plain reads. The Newest lists hold one word, so the set and link
// paths that use them fail instead of falling back to an older layout.
const uint32_t kPowerInfoVersions[] = {kPowerPoliciesInfoV2, kPowerPoliciesInfoV1};
const uint32_t kPowerInfoNewest[] = {kPowerPoliciesInfoV2};
const uint32_t kThermalInfoVersions[] = {kThermalPoliciesInfoV3, kThermalPoliciesInfoV2, kThermalPoliciesInfoV1};
const uint32_t kThermalInfoNewest[] = {kThermalPoliciesInfoV3};

// N is deduced from the array, so the version count always matches the list passed. It is true
// only when CheckNvStatus reports 0 for the final status; sig names the caller to CheckNvStatus.
template <size_t N>
bool ReadPowerInfo(NvPhysicalGpuHandle h, PowerPoliciesInfo* rec, const uint32_t (&versions)[N], const char* sig) {
    return CheckNvStatus(gpucall::QueryRecord(nvid::kPowerPoliciesInfo, h, rec, versions), sig) == 0;
}

template <size_t N>
bool ReadThermalInfo(NvPhysicalGpuHandle h, ThermalPoliciesInfo* rec, const uint32_t (&versions)[N],
                     const char* sig) {
    return CheckNvStatus(gpucall::QueryRecord(nvid::kThermalPoliciesInfo, h, rec, versions), sig) == 0;
}

// A status query must be shaped by the information record, so the information is read first with
// the full version list. PreparePowerStatus copies its listed entries into the request on each
// try, after the version word is stamped. If the information read fails, the status is never asked
// for.
bool ReadPowerStatus(NvPhysicalGpuHandle h, PowerPoliciesStatus* rec, const char* sig) {
    PowerPoliciesInfo info;
    if (!ReadPowerInfo(h, &info, kPowerInfoVersions, sig))
        return false;
    static const uint32_t kVersions[] = {kPowerPoliciesStatusV2};
    NvStatus status = gpucall::QueryRecordPrepared(nvid::kPowerPoliciesStatusGet, h, rec, kVersions,
                                                   [&](PowerPoliciesStatus* r) { PreparePowerStatus(r, info); });
    return CheckNvStatus(status, sig) == 0;
}

// Takes the information record from the caller instead of reading it, so a caller that already
// holds one does not query it twice.
bool ReadThermalStatus(NvPhysicalGpuHandle h, const ThermalPoliciesInfo& info, ThermalPoliciesStatus* rec,
                       const char* sig) {
    static const uint32_t kVersions[] = {kThermalPoliciesStatusV3};
    NvStatus status = gpucall::QueryRecordPrepared(nvid::kThermalPoliciesStatusGet, h, rec, kVersions,
                                                   [&](ThermalPoliciesStatus* r) { PrepareThermalStatus(r, info); });
    return CheckNvStatus(status, sig) == 0;
}

// Sends a set record; true when the driver took it. A refusal because the GPU
// is in debug mode is told to the user like the clock and voltage sets.
template <typename Record>
bool SendSet(uint32_t id, NvPhysicalGpuHandle h, Record* rec, const char* sig) {
    // The same status goes through both checks: CheckDebugModeStatus reports a debug-mode refusal,
    // and CheckNvStatus handles every other failure. Either one makes the send count as refused.
    NvStatus status = NvApiCall(id, h, rec);
    int refused = CheckDebugModeStatus(status, sig);
    return CheckNvStatus(status, sig) == 0 && refused == 0;
}

} // namespace

// A missing handle returns false with *value untouched. A failed read goes to
// gpucall::AbsentReadsZero, which makes a not-supported answer a 0 read, as the header states.
bool TryClientPowerPoliciesGetInfoNvAPI(int gpu, int policy, int pstate, int kind, int* value) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    PowerPoliciesInfo info;
    if (!h)
        return false;
    if (!ReadPowerInfo(h, &info, kPowerInfoVersions, "int __cdecl ClientPowerPoliciesGetInfoNvAPI(int,int,int,int)"))
        return gpucall::AbsentReadsZero(value);
    *value = PowerInfoValue(info, policy, pstate, kind);
    return true;
}

// The plain form gives 0 for both a failed read and a real 0; callers that must tell them apart
// use the Try form.
int ClientPowerPoliciesGetInfoNvAPI(int gpu, int policy, int pstate, int kind) {
    int value = 0;
    return TryClientPowerPoliciesGetInfoNvAPI(gpu, policy, pstate, kind, &value) ? value : 0;
}

bool TryClientPowerPoliciesGetStatusNvAPI(int gpu, int policy, int* percent) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    PowerPoliciesStatus status;
    if (!h)
        return false;
    if (!ReadPowerStatus(h, &status, "int __cdecl ClientPowerPoliciesGetStatusNvAPI(int,int)"))
        return gpucall::AbsentReadsZero(percent);
    *percent = PowerStatusPercent(status, policy);
    return true;
}

int ClientPowerPoliciesGetStatusNvAPI(int gpu, int policy) {
    int percent = 0;
    return TryClientPowerPoliciesGetStatusNvAPI(gpu, policy, &percent) ? percent : 0;
}

// After the driver accepts the set, the status is read back, so the return is the percent the
// driver now reports and not the one requested. Any failure, including a missing handle, returns
// 0.
int ClientPowerPoliciesSetStatusNvAPI(int gpu, int policy, int percent) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    PowerPoliciesStatus rec;
    // Zeroing first means every field BuildPowerStatusSet does not fill goes to the driver as 0.
    ZeroRecord(&rec);
    BuildPowerStatusSet(&rec, policy, percent);
    if (!SendSet(nvid::kPowerPoliciesStatusSet, h, &rec, "int __cdecl ClientPowerPoliciesSetStatusNvAPI(int,int,int)"))
        return 0;
    return ClientPowerPoliciesGetStatusNvAPI(gpu, policy);
}

// Two reads in order: the topology information, then a status request that
// PreparePowerTopologyStatus builds from that information's entries. A failure at either step goes
// to AbsentReadsZero.
bool TryClientPowerTopologyGetStatusNvAPI(int gpu, int channel, int* percent) {
    const char* sig = "int __cdecl ClientPowerTopologyGetStatusNvAPI(int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    static const uint32_t kInfoVersions[] = {kPowerTopologyInfoV1};
    static const uint32_t kStatusVersions[] = {kPowerTopologyStatusV1};
    PowerTopologyInfo info;
    if (CheckNvStatus(gpucall::QueryRecord(nvid::kPowerTopologyInfo, h, &info, kInfoVersions), sig) != 0)
        return gpucall::AbsentReadsZero(percent);
    PowerTopologyStatus status;
    NvStatus st = gpucall::QueryRecordPrepared(nvid::kPowerTopologyStatus, h, &status, kStatusVersions,
                                               [&](PowerTopologyStatus* r) { PreparePowerTopologyStatus(r, info); });
    if (CheckNvStatus(st, sig) != 0)
        return gpucall::AbsentReadsZero(percent);
    *percent = PowerTopologyPercent(status, channel);
    return true;
}

int ClientPowerTopologyGetStatusNvAPI(int gpu, int channel) {
    int percent = 0;
    return TryClientPowerTopologyGetStatusNvAPI(gpu, channel, &percent) ? percent : 0;
}

// Kinds 0 (target) and 5 (priority) come from the status record and the rest from the information
// record. Both records are read for every kind, so a failed status read also fails the
// information-only kinds.
bool TryClientThermalPoliciesGetInfo(int gpu, int policy, int pstate, int kind, int* value) {
    const char* sig = "int __cdecl ClientThermalPoliciesGetInfo(int,int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    ThermalPoliciesInfo info;
    ThermalPoliciesStatus status;
    if (!ReadThermalInfo(h, &info, kThermalInfoVersions, sig) || !ReadThermalStatus(h, info, &status, sig))
        return gpucall::AbsentReadsZero(value);
    *value = kind == 0 || kind == 5 ? ThermalStatusValue(status, policy, kind)
                                    : ThermalInfoValue(info, policy, pstate, kind);
    return true;
}

int ClientThermalPoliciesGetInfo(int gpu, int policy, int pstate, int kind) {
    int value = 0;
    return TryClientThermalPoliciesGetInfo(gpu, policy, pstate, kind, &value) ? value : 0;
}

// The requested target must lie within the policy's minQ8..maxQ8 from the newest information
// layout, or nothing is sent and 0 is returned. On success the return is the kind-0 target read
// back.
int ClientThermalPoliciesSetStatus(int gpu, int policy, float celsius) {
    const char* sig = "int __cdecl ClientThermalPoliciesSetStatus(int,int,float)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    ThermalPoliciesInfo info;
    if (!ReadThermalInfo(h, &info, kThermalInfoNewest, sig))
        return 0;
    const ThermalPolicyInfoEntry* entry = FirstThermalEntry(info, policy);
    if (!entry)
        return 0;
    // The target is converted to Q8 (1/256 °C) toward zero: 88.7 × 256 = 22707.2 gives 22707.
    int32_t t = CelsiusToQ8(celsius);
    if (t < entry->minQ8 || t > entry->maxQ8)
        return 0;
    ThermalPoliciesStatus rec;
    ZeroRecord(&rec);
    // The set record is built from scratch. It carries one entry with only the policy and its
    // target; every other field stays 0.
    rec.version = kThermalPoliciesStatusV3;
    rec.count = 1;
    rec.entry[0].policyId = static_cast<uint32_t>(policy);
    rec.entry[0].targetQ8 = t;
    if (!SendSet(nvid::kThermalPoliciesStatusSet, h, &rec, sig))
        return 0;
    return ClientThermalPoliciesGetInfo(gpu, policy, 0, 0);
}

// Only flag 0 or 1 is accepted. The current status is read first so the entry goes back with its
// values as the driver reported them. Returns 1 when the driver took the set, else 0.
int ClientThermalPoliciesSetPrioritize(int gpu, int policy, int flag) {
    const char* sig = "int __cdecl ClientThermalPoliciesSetPrioritize(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h || (flag != 0 && flag != 1))
        return 0;
    ThermalPoliciesInfo info;
    if (!ReadThermalInfo(h, &info, kThermalInfoNewest, sig) || !FirstThermalEntry(info, policy))
        return 0;
    ThermalPoliciesStatus rec;
    if (!ReadThermalStatus(h, info, &rec, sig))
        return 0;
    // The first entry's other values go back unchanged.
    rec.count = 1;
    rec.entry[0].policyId = static_cast<uint32_t>(policy);
    // Only bit 0 of flags is replaced: flags 0x06 with flag 1 becomes 0x07, and 0x07 with flag 0
    // becomes 0x06.
    rec.entry[0].flags = static_cast<uint8_t>((rec.entry[0].flags & ~1u) | static_cast<unsigned>(flag));
    return SendSet(nvid::kThermalPoliciesStatusSet, h, &rec, sig) ? 1 : 0;
}

// Power is checked against the power policy's range before the thermal information is read, so an
// out-of-range request costs one driver query. Every failure returns 0.
int GetPowerTempLink(int gpu, int powerPolicy, int thermalPolicy, float powerPercent, float* celsiusOut) {
    const char* sig = "int __cdecl GetPowerTempLink(int,int,int,float,float *)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 0;
    PowerPoliciesInfo power;
    if (!ReadPowerInfo(h, &power, kPowerInfoNewest, sig))
        return 0;
    const PowerPolicyInfoEntry* p = FirstPowerEntry(power, powerPolicy);
    if (!p)
        return 0;
    // Percent is scaled by 1000 to the record's pcm units: 100 % gives 100000 and 112.5 % gives
    // 112500.
    double pcm = static_cast<double>(powerPercent) * 1000.0;
    PowerRange pr{static_cast<double>(p->minPcm), static_cast<double>(p->defaultPcm), static_cast<double>(p->maxPcm)};
    if (pcm > pr.maxPcm || pcm < pr.minPcm)
        return 0;
    ThermalPoliciesInfo thermal;
    if (!ReadThermalInfo(h, &thermal, kThermalInfoNewest, sig))
        return 0;
    const ThermalPolicyInfoEntry* t = FirstThermalEntry(thermal, thermalPolicy);
    if (!t)
        return 0;
    // Q8 fields are divided by 256.0 to give fractional degrees: 22707 gives about 88.70 °C.
    TempRange tr{t->minQ8 / 256.0, t->defaultQ8 / 256.0, t->maxQ8 / 256.0};
    double c = 0;
    if (!PowerTempLink(pr, tr, pcm, &c))
        return 0;
    // A null celsiusOut is allowed; the call still returns 1 when the link exists.
    if (celsiusOut)
        *celsiusOut = static_cast<float>(c);
    return 1;
}
