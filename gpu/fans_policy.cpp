// Driver fan curves (fan policies) and the fan-stop switch (fan arbiters).
#include <initializer_list>

#include "fan_reads.h"
#include "fans.h"

using namespace gpurec;
using namespace gpucall;

namespace {

// Fan policies answer "not supported" for the newer record where only the
// older one exists; a refused version word falls back the same way.
template <class Rec, class Prepare>
NvStatus QueryPolicyRecord(uint32_t id, NvPhysicalGpuHandle h, Rec* rec, uint32_t newer, uint32_t older,
                           Prepare prepare) {
    // The newer version word is tried first, then the older one, and each try starts from a zeroed
    // record so nothing from a refused try carries over. The loop stops on any other answer,
    // success or a different error. If both versions are refused, the older try's status is
    // returned.
    NvStatus status = kNvError;
    for (uint32_t version : {newer, older}) {
        ZeroRecord(rec);
        rec->version = version;
        // prepare runs after the version is set and on every try, because ZeroRecord has just
        // cleared whatever it fills in.
        prepare(rec);
        status = NvApiCall(id, h, rec);
        if (status != kNvNotSupported && status != kNvIncompatibleVersion)
            break;
    }
    return status;
}

// True only when the driver answers 0 and FanPoliciesUsable accepts the record; the callers in
// this file use the filled record only as this check.
bool ReadPoliciesInfo(NvPhysicalGpuHandle h, FanPoliciesInfo* rec, const char* sig) {
    NvStatus status = QueryPolicyRecord(nvid::kFanPoliciesInfo, h, rec, kFanPoliciesInfoV2, kFanPoliciesInfoV1,
                                        [](FanPoliciesInfo*) {});
    return CheckNvStatus(status, sig) == 0 && FanPoliciesUsable(*rec);
}

bool ReadPoliciesControl(NvPhysicalGpuHandle h, FanPoliciesControl* rec, const char* sig) {
    // Bit 0 of flags is set in the request on each try; the zeroing before each try would
    // otherwise clear it.
    NvStatus status = QueryPolicyRecord(nvid::kFanPoliciesControlGet, h, rec, kFanPoliciesControlV2,
                                        kFanPoliciesControlV1, [](FanPoliciesControl* r) { r->flags |= 1; });
    return CheckNvStatus(status, sig) == 0;
}

// True when the driver answered only the older record, that is, the fallback in QueryPolicyRecord
// was taken.
bool IsVersion1(const FanPoliciesControl& rec) { return VersionWordVersion(rec.version) == 1; }

// The driver's curve record of the current kind (version 2) and the fan's
// entry in it (-1: none). False when the records cannot be read.
bool ReadFanCurvePolicy(NvPhysicalGpuHandle h, int fanId, const char* sig,
                        FanPoliciesControl* control, FanTarget* target, int* entry) {
    FanPoliciesInfo info;
    // Short-circuits in order: info, then control; a version-1 control record counts as failure
    // because only the version-2 layout is read here.
    if (!ReadPoliciesInfo(h, &info, sig) || !ReadPoliciesControl(h, control, sig) || IsVersion1(*control))
        return false;
    *target = MapFanId(fanId, FanCountFromControl(h, sig));
    *entry = FindPolicyEntry(*control, target->policyIndex);
    return true;
}

// The usable arbiter for a fan: its index, or -1.
int UsableArbiterIndex(NvPhysicalGpuHandle h, int fanId, const char* sig) {
    // Fan id 0 is refused outright, with the same -1 as "no arbiter".
    if (fanId == 0)
        return -1;
    FanTarget target = MapFanId(fanId, FanCountFromControl(h, sig));
    static const uint32_t kVersions[] = {kFanArbitersInfoV1};
    FanArbitersInfo info;
    if (CheckNvStatus(QueryRecord(nvid::kFanArbitersInfo, h, &info, kVersions), sig) != 0)
        return -1;
    // The mapped policy index is returned, not FindUsableArbiter's result, which is only tested
    // for being non-negative.
    return FindUsableArbiter(info, target.policyIndex) >= 0 ? static_cast<int>(target.policyIndex) : -1;
}

} // namespace

// Returns 0 on success, 1 on failure. The record is built from zero rather than from the driver's
// current control record, so only what BuildFanCurveSet fills in is sent; the info read serves
// only as a gate.
int SetFanCurveNvAPI(int gpu, int t1, int duty1, int rpm1, int t2, int duty2, int rpm2, int t3, int duty3,
                     int rpm3, int policyIndex) {
    const char* sig = "int __cdecl SetFanCurveNvAPI(int,int,int,int,int,int,int,int,int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    FanPoliciesInfo info;
    if (!h || !ReadPoliciesInfo(h, &info, sig))
        return 1;
    const FanCurveInput points[3] = {{t1, duty1, rpm1}, {t2, duty2, rpm2}, {t3, duty3, rpm3}};
    FanPoliciesControl rec;
    ZeroRecord(&rec);
    BuildFanCurveSet(&rec, static_cast<uint32_t>(policyIndex), points);
    return CheckNvStatus(NvApiCall(nvid::kFanPoliciesControlSet, h, &rec), sig) == 0 ? 0 : 1;
}

// The third argument is ignored, and point picks one of the three curve points (0 to 2). Returns 1
// for fan id 0, a point out of range, unreadable records, or a fan with no entry (k -1).
int getFanPolicyControlNvAPI(int gpu, int fanId, int /*ignored*/, int point, FanCurvePoint* out) {
    const char* sig = "int __cdecl getFanPolicyControlNvAPI(int,int,int,int,struct tagPOINT *)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h || fanId == 0 || point < 0 || point > 2)
        return 1;
    FanPoliciesControl control;
    FanTarget target;
    int k;
    if (!ReadFanCurvePolicy(h, fanId, sig, &control, &target, &k) || k < 0)
        return 1;
    if (out) {
        // The temperature is divided by 256 and stored as a whole number; for example 16000
        // becomes 62.
        out->x = control.entry[k].point[point].tempQ8 / 256;
        out->y = static_cast<int>(control.entry[k].point[point].rpm);
        // The duty value is passed through unscaled.
        out->dutyQ16 = static_cast<int>(control.entry[k].point[point].dutyQ16);
    }
    return 0;
}

int setFanPolicyControlDefaultNvAPI(int gpu, int fanId) {
    const char* sig = "int __cdecl setFanPolicyControlDefaultNvAPI(int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h || fanId == 0)
        return 1;
    FanPoliciesControl control;
    FanTarget target;
    int k;
    if (!ReadFanCurvePolicy(h, fanId, sig, &control, &target, &k))
        return 1;
    // When k is 0 the fan's entry is already in slot 0, so no copy is needed.
    if (k > 0)
        control.entry[0] = control.entry[k];
    // A count of 1 makes the set call carry only this fan's entry.
    control.count = 1;
    control.entry[0].policyIndex = static_cast<uint8_t>(target.policyIndex);
    control.flags |= 1;   // back to the driver's own curve
    return CheckNvStatus(NvApiCall(nvid::kFanPoliciesControlSet, h, &control), sig) == 0 ? 0 : 1;
}

// Writes bit 0 of the matching arbiter entry's flags (0 or 1) to out when out is given. Returns 0
// on success and 1 when the handle, arbiter, record or entry is missing.
int getFanArbiterControl(int gpu, int fanId, int* out) {
    const char* sig = "int __cdecl getFanArbiterControl(int,int,int *)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 1;
    int index = UsableArbiterIndex(h, fanId, sig);
    if (index < 0)
        return 1;
    static const uint32_t kVersions[] = {kFanArbitersControlV1};
    FanArbitersControl control;
    if (CheckNvStatus(QueryRecord(nvid::kFanArbitersControlGet, h, &control, kVersions), sig) != 0)
        return 1;
    // The control entry is looked up by the index UsableArbiterIndex returned, not by the raw fan
    // id.
    int k = FindArbiterControl(control, static_cast<uint32_t>(index));
    if (k < 0)
        return 1;
    if (out)
        *out = static_cast<int>(control.entry[k].flags & 1);
    return 0;
}

// Nothing is returned, so a failure shows only through CheckNvStatus. The set record is built from
// zero with just this arbiter's flag.
void setFanArbiterControl(int gpu, int fanId, int flag) {
    const char* sig = "void __cdecl setFanArbiterControl(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return;
    int index = UsableArbiterIndex(h, fanId, sig);
    if (index < 0)
        return;
    FanArbitersControl control;
    ZeroRecord(&control);
    BuildArbiterControlSet(&control, static_cast<uint32_t>(index), flag);
    CheckNvStatus(NvApiCall(nvid::kFanArbitersControlSet, h, &control), sig);
}
