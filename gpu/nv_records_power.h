// Driver records of power and thermal policies and of the driver setting that
// carries the frame-rate limit, declared from their byte layouts. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nv_status.h"

namespace gpurec {

// 560 bytes per entry; the min, default and max limits sit at offsets 16, 28 and 40, with reserved
// gaps between them.
struct PowerPolicyInfoEntry {
    uint32_t policyId;
    uint32_t reserved4;
    uint32_t pstateId;
    uint32_t reserved12;
    // 100000 is 100 percent of the default power and 115000 is 115 percent.
    uint32_t minPcm;                 // 1/1000 percent of the default power
    uint8_t reserved20[8];
    uint32_t defaultPcm;
    uint8_t reserved32[8];
    uint32_t maxPcm;
    uint8_t reserved44[516];
};
// An 8-byte header followed by four 560-byte entries makes 2248 bytes (0x8C8).
struct PowerPoliciesInfo {           // interface 34206D86
    uint32_t version;
    uint8_t valid;
    uint8_t count;
    uint8_t reserved6[2];
    PowerPolicyInfoEntry entry[4];
};
constexpr uint32_t kPowerPoliciesInfoV2 = 0x208C8;
// Version 1 announces only 184 bytes (0xB8), less than one 560-byte entry past the 8-byte header.
constexpr uint32_t kPowerPoliciesInfoV1 = 0x100B8;

// 340 bytes per entry; targetPcm at offset 12 uses the same 1/1000-percent unit as the info
// entries.
struct PowerPolicyStatusEntry {
    uint32_t policyId;
    uint32_t reserved4;
    uint32_t flags;
    uint32_t targetPcm;
    uint8_t reserved16[324];
};
// An 8-byte header and four 340-byte entries make 1368 bytes (0x558); one layout serves both the
// get and the set call.
struct PowerPoliciesStatus {         // get 70916171, set AD95F5ED
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[3];
    PowerPolicyStatusEntry entry[4];
};
constexpr uint32_t kPowerPoliciesStatusV2 = 0x20558;

// Four 32-bit channel IDs follow the 8-byte header, 24 bytes (0x18) in all.
struct PowerTopologyInfo {           // interface A4DFD3F2
    uint32_t version;
    uint8_t valid;
    uint8_t count;
    uint8_t reserved6[2];
    uint32_t channelId[4];
};
constexpr uint32_t kPowerTopologyInfoV1 = 0x10018;

// 16 bytes per channel, with powerPcm at offset 8.
struct PowerTopologyEntry {
    uint32_t channelId;
    uint32_t reserved4;
    uint32_t powerPcm;
    uint32_t reserved12;
};
// 8 + 4 × 16 = 72 bytes (0x48).
struct PowerTopologyStatus {         // interface EDCF624E
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[3];
    PowerTopologyEntry entry[4];
};
constexpr uint32_t kPowerTopologyStatusV1 = 0x10048;

// The pstateId value that makes a thermal entry apply to every P-state.
constexpr uint32_t kAnyPstate = 255;
struct ThermalPolicyInfoEntry {
    uint32_t policyId;
    uint32_t reserved4;
    uint32_t pstateId;               // 255 matches every P-state
    // 83 degrees is 83 × 256 = 21248; the targets are signed, so negative targets fit.
    int32_t minQ8;                   // temperature targets in 1/256 degree C
    int32_t defaultQ8;
    int32_t maxQ8;
    uint8_t flags;                   // bit 0: a flag of the policy
    uint8_t reserved25[323];
};
// An 8-byte header plus four 348-byte entries makes 1400 bytes (0x578).
struct ThermalPoliciesInfo {         // interface 0D258BB5
    uint32_t version;
    uint8_t valid;                   // bit 0
    uint8_t count;
    uint8_t reserved6[2];
    ThermalPolicyInfoEntry entry[4];
};
constexpr uint32_t kThermalPoliciesInfoV3 = 0x30578;
// Versions 2 and 1 announce 104 and 88 bytes, each shorter than one 348-byte entry past the 8-byte
// header.
constexpr uint32_t kThermalPoliciesInfoV2 = 0x20068;
constexpr uint32_t kThermalPoliciesInfoV1 = 0x10058;

// 336 bytes per entry, with targetQ8 at offset 8 and flags at offset 12.
struct ThermalPolicyStatusEntry {
    uint32_t policyId;
    uint32_t reserved4;
    int32_t targetQ8;
    uint8_t flags;                   // bit 0: priority
    uint8_t reserved13[323];
};
struct ThermalPoliciesStatus {       // get E9C425A1, set 34C0B13D
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[3];
    ThermalPolicyStatusEntry entry[4];
};
// 8 + 4 × 336 = 1352 bytes (0x548).
constexpr uint32_t kThermalPoliciesStatusV3 = 0x30548;

// A driver setting of a profile; only 32-bit number settings are used here.
struct DrsSetting {
    uint32_t version;
    // 2048 16-bit units take 4096 bytes, which puts settingId at offset 4100.
    uint16_t name[2048];
    uint32_t settingId;
    uint32_t settingType;            // 0: 32-bit number
    uint32_t location;
    uint32_t isCurrentPredefined;
    uint32_t isPredefinedValid;
    // 4100 bytes from offset 4120 to 8220, which puts currentValue at offset 8220.
    uint8_t predefinedValue[4100];
    uint32_t currentValue;
    // Together with currentValue these 4096 bytes end the record at 12320 bytes (0x3020), the size
    // in kDrsSettingV1.
    uint8_t currentValueRest[4096];
};
constexpr uint32_t kDrsSettingV1 = 0x13020;
constexpr uint32_t kFrameRateLimitSetting = 0x10835002;

static_assert(sizeof(PowerPolicyInfoEntry) == 560 && offsetof(PowerPolicyInfoEntry, pstateId) == 8 &&
              offsetof(PowerPolicyInfoEntry, minPcm) == 16 && offsetof(PowerPolicyInfoEntry, defaultPcm) == 28 &&
              offsetof(PowerPolicyInfoEntry, maxPcm) == 40, "power policy info entry");
static_assert(sizeof(PowerPoliciesInfo) == VersionWordSize(kPowerPoliciesInfoV2) &&
              offsetof(PowerPoliciesInfo, valid) == 4 && offsetof(PowerPoliciesInfo, count) == 5 &&
              offsetof(PowerPoliciesInfo, entry) == 8, "power policies info");
static_assert(sizeof(PowerPolicyStatusEntry) == 340 && offsetof(PowerPolicyStatusEntry, flags) == 8 &&
              offsetof(PowerPolicyStatusEntry, targetPcm) == 12, "power status entry");
static_assert(sizeof(PowerPoliciesStatus) == VersionWordSize(kPowerPoliciesStatusV2) &&
              offsetof(PowerPoliciesStatus, count) == 4 && offsetof(PowerPoliciesStatus, entry) == 8,
              "power policies status");
static_assert(sizeof(PowerTopologyInfo) == VersionWordSize(kPowerTopologyInfoV1) &&
              offsetof(PowerTopologyInfo, count) == 5 && offsetof(PowerTopologyInfo, channelId) == 8,
              "power topology info");
static_assert(sizeof(PowerTopologyStatus) == VersionWordSize(kPowerTopologyStatusV1) &&
              offsetof(PowerTopologyStatus, entry) == 8 && offsetof(PowerTopologyEntry, powerPcm) == 8,
              "power topology status");
static_assert(sizeof(ThermalPolicyInfoEntry) == 348 && offsetof(ThermalPolicyInfoEntry, pstateId) == 8 &&
              offsetof(ThermalPolicyInfoEntry, minQ8) == 12 && offsetof(ThermalPolicyInfoEntry, defaultQ8) == 16 &&
              offsetof(ThermalPolicyInfoEntry, maxQ8) == 20 && offsetof(ThermalPolicyInfoEntry, flags) == 24,
              "thermal info entry");
static_assert(sizeof(ThermalPoliciesInfo) == VersionWordSize(kThermalPoliciesInfoV3) &&
              offsetof(ThermalPoliciesInfo, count) == 5 && offsetof(ThermalPoliciesInfo, entry) == 8,
              "thermal policies info");
static_assert(sizeof(ThermalPolicyStatusEntry) == 336 && offsetof(ThermalPolicyStatusEntry, targetQ8) == 8 &&
              offsetof(ThermalPolicyStatusEntry, flags) == 12, "thermal status entry");
static_assert(sizeof(ThermalPoliciesStatus) == VersionWordSize(kThermalPoliciesStatusV3) &&
              offsetof(ThermalPoliciesStatus, count) == 4 && offsetof(ThermalPoliciesStatus, entry) == 8,
              "thermal policies status");
static_assert(sizeof(DrsSetting) == VersionWordSize(kDrsSettingV1) && offsetof(DrsSetting, settingId) == 4100 &&
              offsetof(DrsSetting, settingType) == 4104 && offsetof(DrsSetting, currentValue) == 8220,
              "driver setting");

} // namespace gpurec
