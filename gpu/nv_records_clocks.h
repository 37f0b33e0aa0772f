// Driver records of clocks, P-states, voltage and the VF curve, declared from
// their byte layouts; every offset the layer uses is pinned below. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nv_status.h"

namespace gpurec {

// --- P-states 2.0 -----------------------------------------------------------
struct Pstates20Clock {
    uint32_t domainId;
    // Decides whether maxFrequencyKHz carries a value.
    uint32_t type;                   // 0 single frequency, 1 range
    uint32_t flags;
    int32_t deltaKHz;
    int32_t deltaMinKHz;
    int32_t deltaMaxKHz;
    uint32_t frequencyKHz;           // single frequency, or range minimum
    uint32_t maxFrequencyKHz;        // range maximum
    // Pads the entry to 44 bytes.
    uint8_t reserved32[12];
};
struct Pstates20Voltage {
    uint32_t domainId;
    uint32_t flags;
    uint32_t voltageUV;
    int32_t deltaUV;
    int32_t deltaMinUV;
    int32_t deltaMaxUV;
};
struct Pstates20State {
    uint32_t pstateId;
    uint32_t flags;
    Pstates20Clock clock[8];
    // 8 clocks of 44 bytes start at offset 8, so the voltages start at 360; 4 voltages of 24 bytes
    // bring the state to 456 bytes.
    Pstates20Voltage baseVoltage[4];
};
struct Pstates20 {                   // GetPstates20 / set 0F4DAE6B
    uint32_t version;
    uint32_t flags;                  // bit 0: editable
    uint32_t pstateCount;
    uint32_t clockCount;
    uint32_t baseVoltageCount;
    // 20 + 16 × 456 = 7 316 bytes, which is where overVoltageCount begins.
    Pstates20State pstate[16];
    uint32_t overVoltageCount;       // versions 2 and 3 only
    // The full record is 7 320 + 4 × 24 = 7 416 bytes.
    Pstates20Voltage overVoltage[4];
};
// V2 and V3 have the full struct size; only V1 is shorter.
constexpr uint32_t kPstates20V3 = 0x31CF8;
constexpr uint32_t kPstates20V2 = 0x21CF8;
constexpr uint32_t kPstates20V1 = 0x11C94;

// --- Voltage step -------------------------------------------------------------
struct VoltageStepEntry {
    uint32_t domainId;
    uint32_t stepUV;
};
struct VoltageStep {                 // interface 28766157
    uint32_t version;
    uint32_t flags;
    uint32_t count;
    // 12 + 16 × 8 = 140 bytes.
    VoltageStepEntry entry[16];
};
constexpr uint32_t kVoltageStepV1 = 0x1008C;

// --- VF curve -----------------------------------------------------------------
constexpr int kClockDomainEntries = 32;
// The 32-byte masks hold 256 bits, enough for all 255 points.
constexpr int kVfPoints = 255;

struct ClockDomainEntry {
    uint32_t kind;                   // must be 0 for the entry to be used
    uint32_t domainId;
    uint8_t reserved8[32];
    int32_t offsetMaxKHz;
    int32_t offsetMinKHz;
    uint8_t firstPoint;
    // One byte each, so no value above 255 fits.
    uint8_t lastPoint;
    // Pads the entry to 72 bytes.
    uint8_t reserved50[22];
};
struct ClockDomainsInfo {            // interface 64B43A6A
    uint32_t version;
    // 32 entries fill exactly the 32 bits.
    uint32_t mask;                   // bit i: entry i present
    uint8_t reserved8[32];
    // 40 + 32 × 72 = 2 344 bytes.
    ClockDomainEntry entry[kClockDomainEntries];
};
constexpr uint32_t kClockDomainsInfoV1 = 0x10928;

struct VfPointInfo {
    uint32_t kind;                   // must be 0 for the point to be written
    uint8_t reserved4[20];
};
struct VfPointsInfo {                // interface 507B4B59
    uint32_t version;
    uint8_t mask[32];                // bit j: point j present
    uint8_t reserved36[32];
    // 68 + 255 × 24 = 6 188 bytes.
    VfPointInfo point[kVfPoints];
};
constexpr uint32_t kVfPointsInfoV1 = 0x1182C;

// The two records read together describe a GPU's clock domains and VF points.
struct CLIENT_CLK_INFO {
    // The two records sit back to back, each aligned to 4 bytes.
    ClockDomainsInfo domains;
    VfPointsInfo points;
};

struct VfPointControl {
    uint32_t kind;                   // must be 0 for the point to be read
    uint8_t reserved4[16];
    int32_t offsetKHz;
    uint8_t reserved24[12];
};
struct VfPointsControl {             // get 23F1B133, set 0733E009
    uint32_t version;
    uint8_t mask[32];                // points concerned
    uint8_t reserved36[32];
    // 68 + 255 × 36 = 9 248 bytes.
    VfPointControl point[kVfPoints];
};
constexpr uint32_t kVfPointsControlV2 = 0x22420;

// --- Voltage boost ------------------------------------------------------------
struct VoltageBoost {                // get 9DF23CA1, set B9306D9B
    uint32_t version;
    // One byte, so the value written by modify_pctov is truncated to 0–255.
    uint8_t percent;
    // Pads the record to 40 bytes.
    uint8_t reserved5[35];
};
constexpr uint32_t kVoltageBoostV1 = 0x10028;

// --- Legacy performance levels ------------------------------------------------
struct PerfClock {
    uint32_t domainId;
    uint32_t reserved4;
    uint32_t currentKHz;
    uint32_t value12KHz;
    uint32_t value16KHz;
    uint32_t value20KHz;
    uint32_t flags;                  // bit 0 set on a set request
};
struct PerfLevel {
    uint32_t level;
    uint32_t reserved4;
    // 8 + 32 × 28 = 904 bytes per level.
    PerfClock clock[32];
};
struct PerfClocks {                  // get 1EA54A3B, set 07BCF4AC
    uint32_t version;
    uint32_t levelCount;
    uint32_t reserved8;
    uint32_t clocksPerLevel;
    uint32_t reserved16;
    // 20 + 12 × 904 = 10 868 bytes.
    PerfLevel level[12];
};
constexpr uint32_t kPerfClocksV2 = 0x22A74;
constexpr uint32_t kPerfClocksV1 = 0x12A74;
// Passed to kGetPerfClocks as the level selector, asking for every level.
constexpr uint32_t kPerfClocksAllLevels = 0xFFFFFFFF;

struct PstatesInfoClock {
    uint32_t domainId;
    uint32_t flags;
    uint32_t frequencyKHz;
};
struct PstatesInfoVoltage {
    uint32_t domainId;
    uint32_t flags;
    uint32_t voltageMV;
};
struct PstatesInfoState {
    uint32_t pstateId;
    uint32_t flags;
    PstatesInfoClock clock[32];
    // 8 + 32 × 12 = 392, and the 16 voltage entries of 12 bytes add 192, giving 584.
    PstatesInfoVoltage voltage[16];
};
struct PstatesInfo {                 // interface BA94C56E
    uint32_t version;
    uint32_t flags;
    uint32_t pstateCount;
    uint32_t clockCount;
    uint32_t voltageCount;
    // 20 + 16 × 584 = 9 364 bytes.
    PstatesInfoState pstate[16];
};
constexpr uint32_t kPstatesInfoV3 = 0x32494;
constexpr uint32_t kPstatesInfoV2 = 0x22494;
// V1 is the short form; only V3's size is checked against the struct.
constexpr uint32_t kPstatesInfoV1 = 0x11890;

// --- Layouts ------------------------------------------------------------------
static_assert(sizeof(Pstates20Clock) == 44 && sizeof(Pstates20Voltage) == 24, "pstates20 entries");
static_assert(offsetof(Pstates20Clock, type) == 4 && offsetof(Pstates20Clock, deltaKHz) == 12 &&
              offsetof(Pstates20Clock, deltaMinKHz) == 16 && offsetof(Pstates20Clock, deltaMaxKHz) == 20 &&
              offsetof(Pstates20Clock, frequencyKHz) == 24 && offsetof(Pstates20Clock, maxFrequencyKHz) == 28,
              "pstates20 clock fields");
static_assert(offsetof(Pstates20Voltage, voltageUV) == 8 && offsetof(Pstates20Voltage, deltaUV) == 12 &&
              offsetof(Pstates20Voltage, deltaMinUV) == 16 && offsetof(Pstates20Voltage, deltaMaxUV) == 20,
              "pstates20 voltage fields");
static_assert(sizeof(Pstates20State) == 456 && offsetof(Pstates20State, clock) == 8 &&
              offsetof(Pstates20State, baseVoltage) == 360, "pstates20 state");
static_assert(offsetof(Pstates20, flags) == 4 && offsetof(Pstates20, pstateCount) == 8 &&
              offsetof(Pstates20, clockCount) == 12 && offsetof(Pstates20, baseVoltageCount) == 16 &&
              offsetof(Pstates20, pstate) == 20, "pstates20 header");
// V1's size equals the offset of overVoltageCount, so a V1 query fills everything up to that field
// and nothing after it.
static_assert(offsetof(Pstates20, overVoltageCount) == VersionWordSize(kPstates20V1) &&
              offsetof(Pstates20, overVoltage) == 7320, "pstates20 over-voltage");
static_assert(sizeof(Pstates20) == VersionWordSize(kPstates20V3) &&
              VersionWordSize(kPstates20V2) == VersionWordSize(kPstates20V3), "pstates20 size");
static_assert(sizeof(VoltageStep) == VersionWordSize(kVoltageStepV1) && offsetof(VoltageStep, count) == 8 &&
              offsetof(VoltageStep, entry) == 12, "voltage step");
static_assert(sizeof(ClockDomainEntry) == 72 && offsetof(ClockDomainEntry, domainId) == 4 &&
              offsetof(ClockDomainEntry, offsetMaxKHz) == 40 && offsetof(ClockDomainEntry, offsetMinKHz) == 44 &&
              offsetof(ClockDomainEntry, firstPoint) == 48 && offsetof(ClockDomainEntry, lastPoint) == 49,
              "clock domain entry");
static_assert(sizeof(ClockDomainsInfo) == VersionWordSize(kClockDomainsInfoV1) &&
              offsetof(ClockDomainsInfo, mask) == 4 && offsetof(ClockDomainsInfo, entry) == 40, "clock domains");
static_assert(sizeof(VfPointInfo) == 24 && sizeof(VfPointsInfo) == VersionWordSize(kVfPointsInfoV1) &&
              offsetof(VfPointsInfo, mask) == 4 && offsetof(VfPointsInfo, point) == 68, "vf points");
static_assert(sizeof(VfPointControl) == 36 && offsetof(VfPointControl, offsetKHz) == 20, "vf point control");
static_assert(sizeof(VfPointsControl) == VersionWordSize(kVfPointsControlV2) &&
              offsetof(VfPointsControl, mask) == 4 && offsetof(VfPointsControl, point) == 68, "vf control");
static_assert(sizeof(VoltageBoost) == VersionWordSize(kVoltageBoostV1) && offsetof(VoltageBoost, percent) == 4,
              "voltage boost");
static_assert(sizeof(PerfClock) == 28 && offsetof(PerfClock, currentKHz) == 8 && offsetof(PerfClock, value12KHz) == 12 &&
              offsetof(PerfClock, value16KHz) == 16 && offsetof(PerfClock, value20KHz) == 20 &&
              offsetof(PerfClock, flags) == 24, "perf clock");
static_assert(sizeof(PerfLevel) == 904 && offsetof(PerfLevel, clock) == 8, "perf level");
static_assert(sizeof(PerfClocks) == VersionWordSize(kPerfClocksV2) && offsetof(PerfClocks, levelCount) == 4 &&
              offsetof(PerfClocks, clocksPerLevel) == 12 && offsetof(PerfClocks, level) == 20, "perf clocks");
// Pins the absolute offsets 28, 36 and 52 of the first level's first clock, the fields that a set
// request fills.
static_assert(offsetof(PerfClocks, level) + offsetof(PerfLevel, clock) == 28 &&
              offsetof(PerfClocks, level) + offsetof(PerfLevel, clock) + offsetof(PerfClock, currentKHz) == 36 &&
              offsetof(PerfClocks, level) + offsetof(PerfLevel, clock) + offsetof(PerfClock, flags) == 52,
              "perf clocks set fields");
static_assert(sizeof(PstatesInfoState) == 584 && offsetof(PstatesInfoState, clock) == 8 &&
              offsetof(PstatesInfoState, voltage) == 392 && offsetof(PstatesInfoVoltage, voltageMV) == 8,
              "pstates info state");
// The full V3 size must match the struct.
static_assert(sizeof(PstatesInfo) == VersionWordSize(kPstatesInfoV3) && offsetof(PstatesInfo, pstateCount) == 8 &&
              offsetof(PstatesInfo, clockCount) == 12 && offsetof(PstatesInfo, voltageCount) == 16 &&
              offsetof(PstatesInfo, pstate) == 20, "pstates info");

} // namespace gpurec
