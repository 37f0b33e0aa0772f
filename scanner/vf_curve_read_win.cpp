/*
 * Reads the driver's VF status for one GPU in two steps. First the clock domains and VF points
 * information queries give the mask of points. Then the VF points status query is made with that
 * mask copied into its body, trying each of the three record versions. The answered record is
 * decoded point by point into the caller's samples. The mask must be read first because every
 * status attempt needs it, and any failed query ends the read with false.
 */
#include "vf_curve_read_win.h"

#include "gpu_table.h"
#include "nv_records_clocks.h"
#include "record_query.h"
#include "scan_records.h"

#include <cstring>
#include <memory>

namespace {

// The status record's bytes behind its version word (the retry helper
// stamps the version and clears the rest on each try).
struct VfStatusRecord {
    uint32_t version;
    uint8_t body[scanrec::kVfStatusBytes - 4];
};
// If the body size ever drifts from kVfStatusBytes - 4, this stops the build rather than hand the
// driver a record of the wrong size.
static_assert(sizeof(VfStatusRecord) == scanrec::kVfStatusBytes, "VF points status record size");

// Passed to every CheckNvStatus call in this file, so that any failure is tagged with this
// reader's name.
const char kSignature[] = "ReadScannedCurve";

// The VF points mask, from the clock domains and VF points information.
bool ReadPointMask(NvPhysicalGpuHandle gpu, uint8_t (&mask)[scanrec::kVfStatusMaskBytes])
{
    static const uint32_t kDomainVersions[] = {gpurec::kClockDomainsInfoV1};
    static const uint32_t kPointVersions[] = {gpurec::kVfPointsInfoV1};
    // Heap-allocated and filled by both queries in turn: the domains part first, then the points
    // part.
    auto info = std::make_unique<gpurec::CLIENT_CLK_INFO>();
    // query(id) builds a caller that forwards whatever record QueryWithFallback hands it to
    // NvApiCall, with this GPU and that function id.
    auto query = [gpu](uint32_t id) { return [gpu, id](auto* record) { return NvApiCall(id, gpu, record); }; };
    if (CheckNvStatus(gpurec::QueryWithFallback(&info->domains, kDomainVersions, 1, query(nvid::kClockDomainsInfo)),
                      kSignature) != 0)
        return false;
    if (CheckNvStatus(gpurec::QueryWithFallback(&info->points, kPointVersions, 1, query(nvid::kVfPointsInfo)),
                      kSignature) != 0)
        return false;
    // Copies exactly the mask's size out of the points information.
    std::memcpy(mask, info->points.mask, sizeof mask);
    return true;
}

} // namespace

bool ReadScannedCurve(NvPhysicalGpuHandle gpu, curve::CurveSamples* samples)
{
    *samples = curve::CurveSamples{};
    uint8_t mask[scanrec::kVfStatusMaskBytes] = {};
    // Without the mask the status query cannot be built, so the read ends with the samples already
    // cleared.
    if (!ReadPointMask(gpu, mask)) return false;
    auto record = std::make_unique<VfStatusRecord>();
    // The second callback runs before each try and writes the mask right after the version word,
    // because the helper clears the body on every try.
    const gpurec::NvStatus status = gpurec::QueryWithFallback(
        record.get(), scanrec::kVfStatusVersions, 3,
        [gpu](VfStatusRecord* r) { return NvApiCall(scanrec::kVfPointsStatus, gpu, static_cast<void*>(r)); },
        [&mask](VfStatusRecord* r) { std::memcpy(r->body, mask, sizeof mask); });
    if (CheckNvStatus(status, kSignature) != 0) return false;
    // Points are decoded from the raw record with the version word included, so
    // ReadVfStatusPoint's offsets count from the record's start.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record.get());
    for (int k = 0; k < curve::kReadPoints; ++k) {
        const scanrec::VfStatusPoint point = scanrec::ReadVfStatusPoint(bytes, k);
        samples->voltageUV[k] = point.voltageUV;
        samples->baseKHz[k] = point.baseKHz;
        samples->scannedKHz[k] = point.scannedKHz;
    }
    return true;
}
