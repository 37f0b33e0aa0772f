/*
 * Packs and unpacks the scan's driver records byte by byte in little-endian order, whatever the
 * host's byte order. The builders zero a record and then write its version word; the readers take
 * fields at fixed offsets.
 */
#include "scan_records.h"

#include <cstring>

namespace scanrec {
namespace {

void Put32(uint8_t* at, uint32_t value)
{
    // For example, 0x12345678 is stored as the bytes 78 56 34 12.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

constexpr size_t kPointStride = 348;
constexpr size_t kBaseOffset = 116;
constexpr size_t kVoltageOffset = 120;
constexpr size_t kScannedOffset = 156;

// The base of point 127 starts at 116 + 348 × 127 = 44312, and its last field ends 44 bytes later,
// at 44356.
static_assert(kBaseOffset + kPointStride * (kCurvePoints - 1) + 44 <= kVfStatusBytes,
              "the points read lie inside the newest record");

} // namespace

void BuildScanControl(uint8_t (&record)[kScanControlBytes])
{
    std::memset(record, 0, sizeof record);
    Put32(record, kScanControlVersion);
}

void BuildCallbackRegistration(uint8_t (&record)[kCallbackRegistrationBytes], uint64_t callbackAddress)
{
    std::memset(record, 0, sizeof record);
    Put32(record, kCallbackRegistrationVersion);
    Put32(record + kCallbackAddressOffset, static_cast<uint32_t>(callbackAddress));
    // The 64-bit address is stored as a low word followed by a high word.
    Put32(record + kCallbackAddressOffset + 4, static_cast<uint32_t>(callbackAddress >> 32));
}

ScanEvent ReadScanEvent(const uint8_t* event)
{
    ScanEvent e{};
    e.kind = static_cast<int32_t>(Get32(event + 72));
    // The event must span kScanEventReadBytes; the percent or flags value is the single byte at
    // offset 80.
    e.progressOrFlags = event[80];
    e.memoryGainMHz = static_cast<int32_t>(Get32(event + 96));
    e.graphicsGainMHz = static_cast<int32_t>(Get32(event + 100));
    return e;
}

VfStatusPoint ReadVfStatusPoint(const uint8_t* record, int k)
{
    // For example, point 2 starts at byte 696, so its base, voltage and scanned words sit at 812,
    // 816 and 852.
    const uint8_t* at = record + kPointStride * static_cast<size_t>(k);
    return VfStatusPoint{static_cast<int32_t>(Get32(at + kBaseOffset)),
                         static_cast<int32_t>(Get32(at + kVoltageOffset)),
                         static_cast<int32_t>(Get32(at + kScannedOffset))};
}

} // namespace scanrec
