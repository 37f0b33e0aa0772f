// The driver records of the overclock scan and of the scanned VF curve, as
// plain bytes (little-endian). Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scanrec {

// Interface IDs of the scan calls (the binding resolves them by ID).
constexpr uint32_t kRegisterScanCallback = 0x1CB41116;
constexpr uint32_t kStartScan = 0xBC4AEE25;
constexpr uint32_t kStopScan = 0xC28B73DE;
constexpr uint32_t kVfPointsStatus = 0x21537AD4;

// Scan control record, passed to start and stop: the version word, then zeros.
constexpr size_t kScanControlBytes = 68;
constexpr uint32_t kScanControlVersion = 0x10044;
void BuildScanControl(uint8_t (&record)[kScanControlBytes]);

// Callback registration record: the version word and the callback's address.
constexpr size_t kCallbackRegistrationBytes = 152;
constexpr uint32_t kCallbackRegistrationVersion = 0x10098;
constexpr size_t kCallbackAddressOffset = 80;
void BuildCallbackRegistration(uint8_t (&record)[kCallbackRegistrationBytes], uint64_t callbackAddress);

// What the driver hands its callback. Only these fields are read.
enum class ScanEventKind : int32_t { kProgress = 0, kFinished = 1 };   // any other kind ends the scan
constexpr uint8_t kFinishedIgnoreFlag = 0x02;   // a kind-1 event with this flag is not the end
struct ScanEvent {
    int32_t kind;
    uint8_t progressOrFlags;      // percent for kind 0, flags for kind 1
    int32_t memoryGainMHz;
    int32_t graphicsGainMHz;      // average over the graphics VF points
};
constexpr size_t kScanEventReadBytes = 104;   // the fields above end here
ScanEvent ReadScanEvent(const uint8_t* event);

// VF points status: the newest record is 88 844 bytes (its size overflows
// the version word's 16 bits); older drivers take the older words, whose
// smaller records carry the points that fit. The mask of VF points (32 bytes
// at offset 4) comes from the VF points info record.
constexpr size_t kVfStatusBytes = 88844;
constexpr uint32_t kVfStatusVersions[] = {0x35B0C, 0x21C28, 0x11C28};
constexpr size_t kVfStatusMaskOffset = 4;
constexpr size_t kVfStatusMaskBytes = 32;

// The points the scanner reads (and, but for the last, draws).
constexpr int kCurvePoints = 128;

struct VfStatusPoint {
    int32_t baseKHz;       // frequency without offset
    int32_t voltageUV;
    int32_t scannedKHz;    // frequency with the scan's offset
};
// Point k (0 ... kCurvePoints - 1) of a status record of kVfStatusBytes.
VfStatusPoint ReadVfStatusPoint(const uint8_t* record, int k);

} // namespace scanrec
