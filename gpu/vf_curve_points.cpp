#include "vf_curve_points.h"

#include <memory>

#include "clock_records.h"
#include "clocks.h"
#include "driver_calls.h"

using namespace gpurec;

namespace {

const char kSignature[] = "ReadVfCurvePoints";

// The VF points status record (interface 21537AD4): the newest is 88 844
// bytes; older drivers take the older version words. Point k's base frequency
// (kHz) lies at 116 + 348 k, its voltage (µV) at 120 + 348 k. The mask of the
// points asked for comes from the VF points info at offset 4.
constexpr uint32_t kVfPointsStatus = 0x21537AD4;
constexpr size_t kStatusBytes = 88844;
constexpr uint32_t kStatusVersions[] = {0x35B0C, 0x21C28, 0x11C28};
constexpr size_t kStatusPointStride = 348;
constexpr size_t kStatusBaseOffset = 116;
constexpr size_t kStatusVoltageOffset = 120;

struct VfStatus {
    uint32_t version;
    uint8_t body[kStatusBytes - 4];
};

int32_t ReadLe32(const uint8_t* bytes)
{
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

// The bytes a status version word says the driver filled.
size_t StatusBytesFilled(uint32_t version)
{
    return version == kStatusVersions[0] ? kStatusBytes : (version & 0xFFFF);
}

} // namespace

bool ReadVfCurvePoints(int gpu, int domain, int maxCount, VfCurvePoints* out)
{
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    if (!h || maxCount <= 0) return false;
    static const uint32_t kDomainVersions[] = {kClockDomainsInfoV1};
    static const uint32_t kPointVersions[] = {kVfPointsInfoV1};
    static const uint32_t kControlVersions[] = {kVfPointsControlV2};
    auto info = std::make_unique<CLIENT_CLK_INFO>();
    if (CheckNvStatus(gpucall::QueryRecord(nvid::kClockDomainsInfo, h, &info->domains, kDomainVersions), kSignature) !=
            0 ||
        CheckNvStatus(gpucall::QueryRecord(nvid::kVfPointsInfo, h, &info->points, kPointVersions), kSignature) != 0)
        return false;
    const int first = ClockDomainValue(*info, domain, 6);
    const int last = ClockDomainValue(*info, domain, 7);
    if (ClockDomainValue(*info, domain, 3) <= 0 || last < first) return false;

    auto control = std::make_unique<VfPointsControl>();
    NvStatus status = gpucall::QueryRecordPrepared(
        nvid::kVfPointsControlGet, h, control.get(), kControlVersions,
        [&](VfPointsControl* c) { std::memcpy(c->mask, info->points.mask, sizeof c->mask); });
    if (CheckNvStatus(status, kSignature) != 0) return false;

    auto record = std::make_unique<VfStatus>();
    uint32_t used = 0;
    status = gpucall::QueryRecordPrepared(kVfPointsStatus, h, record.get(), kStatusVersions, [&](VfStatus* r) {
        std::memcpy(r->body, info->points.mask, sizeof info->points.mask);
    });
    if (CheckNvStatus(status, kSignature) != 0) return false;
    for (uint32_t v : kStatusVersions)
        if (record->version == v) used = v;
    const size_t filled = StatusBytesFilled(used ? used : kStatusVersions[0]);

    VfCurvePoints points;
    points.firstPoint = first;
    points.minOffsetMHz = ClockDomainValue(*info, domain, 2);
    points.maxOffsetMHz = ClockDomainValue(*info, domain, 3);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record.get());
    for (int point = first; point <= last && point - first < maxCount; ++point) {
        const size_t at = kStatusPointStride * size_t(point);
        int offset = 0;
        // A point the record does not carry makes the curve unknown.
        if (at + kStatusVoltageOffset + 4 > filled || !VfPointOffsetMHz(*info, *control, point, &offset))
            return false;
        points.baseKHz.push_back(ReadLe32(bytes + at + kStatusBaseOffset));
        points.voltageUV.push_back(ReadLe32(bytes + at + kStatusVoltageOffset));
        points.offsetMHz.push_back(offset);
    }
    *out = std::move(points);
    return true;
}

int WriteVfCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points)
{
    int first = 0;
    if (!TryClientClkInfo(gpu, domain, 6, &first)) return static_cast<int>(points.size());
    int refused = 0;
    // From the highest voltage down, as the whole-domain walk writes.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        refused += clientClkVfPointOffset(gpu, first + it->point, it->offsetMHz) != 0 ? 1 : 0;
    return refused;
}
