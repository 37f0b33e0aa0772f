// The VF curve: per-point frequency offsets of each clock domain.
#include <memory>

#include "clock_records.h"
#include "clocks.h"
#include "driver_calls.h"
#include "fixed_records.h"

using namespace gpurec;

namespace {

// clientClkInfoGet: clock domains, then VF points; either failing fails both.
std::unique_ptr<CLIENT_CLK_INFO> ReadClkInfo(NvPhysicalGpuHandle h, const char* signature) {
    static const uint32_t kDomainVersions[] = {kClockDomainsInfoV1};
    static const uint32_t kPointVersions[] = {kVfPointsInfoV1};
    auto info = std::make_unique<CLIENT_CLK_INFO>();
    // QueryFixedRecord receives the versioned QueryRecord call as a lambda for the domains record.
    const NvStatus domains = gpucall::QueryFixedRecord(nvid::kClockDomainsInfo, h, &info->domains, [&] {
        return gpucall::QueryRecord(nvid::kClockDomainsInfo, h, &info->domains, kDomainVersions);
    });
    // A domains failure returns before the points are queried, so the caller never sees half a
    // description.
    if (CheckNvStatus(domains, signature) != 0)
        return nullptr;
    const NvStatus points = gpucall::QueryFixedRecord(nvid::kVfPointsInfo, h, &info->points, [&] {
        return gpucall::QueryRecord(nvid::kVfPointsInfo, h, &info->points, kPointVersions);
    });
    if (CheckNvStatus(points, signature) != 0)
        return nullptr;
    return info;
}

// The control record for the points of mask.
std::unique_ptr<VfPointsControl> ReadControl(NvPhysicalGpuHandle h, const uint8_t mask[32], const char* signature) {
    // The 32-byte mask is copied in on every try after the version word, so it selects the points
    // the driver fills whichever version it accepts.
    static const uint32_t kVersions[] = {kVfPointsControlV2};
    auto control = std::make_unique<VfPointsControl>();
    NvStatus status = gpucall::QueryRecordPrepared(nvid::kVfPointsControlGet, h, control.get(), kVersions,
                                                   [&](VfPointsControl* c) { std::memcpy(c->mask, mask, 32); });
    if (CheckNvStatus(status, signature) != 0)
        return nullptr;
    return control;
}

// Reads the point's control alone, writes the offset and sends it. 0 success.
int WritePoint(NvPhysicalGpuHandle h, int point, int offsetMHz, const char* signature) {
    // The mask selects only this point, so the control read and the set carry one point. Its other
    // fields go back as the driver returned them. Note the return convention: 0 is success and 1
    // is failure.
    uint8_t mask[32] = {};
    SetVfPointMask(mask, point);
    auto control = ReadControl(h, mask, signature);
    if (!control)
        return 1;
    // MHz is scaled by 1000 into offsetKHz: 50 MHz becomes 50000.
    control->point[point].offsetKHz = Times1000(offsetMHz);
    NvStatus status = NvApiCall(nvid::kVfPointsControlSet, h, control.get());
    int refused = CheckDebugModeStatus(status, signature);
    int failed = CheckNvStatus(status, signature);
    return refused != 0 || failed != 0 ? 1 : 0;
}

} // namespace

bool TryClientClkInfo(int gpu, int domain, int kind, int* value) {
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    auto info = ReadClkInfo(h, "int __cdecl clientClkInfo(int,int,int,int)");
    if (!info)
        return gpucall::AbsentReadsZero(value);
    *value = ClockDomainValue(*info, domain, kind);
    return true;
}

// The third argument is accepted only to keep the signature and plays no part.
int clientClkInfo(int gpu, int domain, int /*ignored*/, int kind) {
    int value = 0;
    return TryClientClkInfo(gpu, domain, kind, &value) ? value : 0;
}

namespace {

// The offset of one point, or of the domain's last point when domain >= 0.
bool ReadPointOffset(int gpu, int domain, int point, int* offsetMHz) {
    const char* sig = "int __cdecl clientClkControl(int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return false;
    auto info = ReadClkInfo(h, sig);
    if (!info)
        return gpucall::AbsentReadsZero(offsetMHz);
    if (domain >= 0)
        point = ClockDomainValue(*info, domain, 7);
    auto control = ReadControl(h, info->points.mask, sig);
    if (!control)
        return gpucall::AbsentReadsZero(offsetMHz);
    int offset = 0;
    if (!VfPointOffsetMHz(*info, *control, point, &offset))
        return false;
    *offsetMHz = offset;
    return true;
}

} // namespace

bool TryClientClkControl(int gpu, int point, int* offsetMHz) { return ReadPointOffset(gpu, -1, point, offsetMHz); }

bool TryReadVfDomainOffset(int gpu, int domain, int* offsetMHz) {
    // A negative domain returns false instead of falling through to reading the point given.
    return domain >= 0 && ReadPointOffset(gpu, domain, 0, offsetMHz);
}

int clientClkControl(int gpu, int point) {
    int offset = 0;
    return TryClientClkControl(gpu, point, &offset) ? offset : 0;
}

// Returns 1 on any failure and 0 on success, the reverse of the other setters. A point
// VfPointWritable rejects is refused before any driver write.
int clientClkVfPointOffset(int gpu, int point, int offsetMHz) {
    const char* sig = "int __cdecl clientClkVfPointOffset(int,int,int)";
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return 1;
    auto info = ReadClkInfo(h, sig);
    if (!info || !VfPointWritable(*info, point))
        return 1;
    return WritePoint(h, point, offsetMHz, sig);
}

// result.read turns true only once both reads succeed. The walk runs from the domain's kind-7
// point down to its kind-6 point, and points already at the target count in neither tally. With
// first 10, last 12 and offsets 0, 100, 0 against a target of 100, points 12 and 10 are written
// and 11 is skipped.
VfDomainOffsetResult SetVfDomainOffset(int gpu, int domain, int offsetMHz) {
    const char* sig = "int __cdecl clientClkVfPointOffset(int,int,int)";
    VfDomainOffsetResult result{0, 0, false};
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h)
        return result;
    // One description and one control read for the whole domain; then one
    // control read and write per point that differs.
    auto info = ReadClkInfo(h, sig);
    if (!info)
        return result;
    auto control = ReadControl(h, info->points.mask, sig);
    if (!control)
        return result;
    result.read = true;
    int first = ClockDomainValue(*info, domain, 6);
    int last = ClockDomainValue(*info, domain, 7);
    for (int point = last; point >= first; --point) {
        int current = 0;
        VfPointOffsetMHz(*info, *control, point, &current);   // unknown points read as 0, as clientClkControl
        if (current == offsetMHz)
            continue;
        // A point that is not writable counts as failed without a driver call.
        if (VfPointWritable(*info, point) && WritePoint(h, point, offsetMHz, sig) == 0)
            ++result.written;
        else
            ++result.failed;
    }
    return result;
}
