// Driver records of both fan interfaces (fan coolers with policies and
// arbiters, and the older cooler interface), declared from their byte
// layouts. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nv_status.h"

namespace gpurec {

// Every cooler info, status and control record lays out exactly this many entries whatever its
// count says, so changing it changes the size of all three records and breaks the size checks at
// the end of the file.
constexpr int kFanCoolerEntries = 32;

// One cooler's identity and RPM range, 48 bytes: four 32-bit words, then 32 reserved bytes, with
// minRpm and maxRpm at offsets 8 and 12.
struct FanCoolerInfoEntry {
    uint32_t coolerId;
    uint32_t flags;                  // bit 0: RPM limits valid
    uint32_t minRpm;
    uint32_t maxRpm;
    uint8_t reserved16[32];
};
// A 44-byte header (version, flags, one-byte count, padding) followed by 32 entries of 48 bytes
// makes 1580 bytes in all.
struct FanCoolersInfo {              // interface FB85B01E
    uint32_t version;
    uint32_t flags;                  // bit 0: interface usable
    uint8_t count;
    uint8_t reserved9[35];
    FanCoolerInfoEntry entry[kFanCoolerEntries];
};
// The low 16 bits, 0x62C, are the 1580-byte size and the high 16 bits are version 1, which the
// size check below compares against the struct.
constexpr uint32_t kFanCoolersInfoV1 = 0x1062C;

struct FanCoolerStatusEntry {
    uint32_t coolerId;
    uint32_t rpm;
    uint32_t minDuty;
    uint32_t maxDuty;
    uint32_t duty;                   // percent
    uint8_t reserved20[32];
};
// The header here is 40 bytes, not 44, because this record has no flags word between version and
// count.
struct FanCoolersStatus {            // interface 35AED5E8
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[35];
    FanCoolerStatusEntry entry[kFanCoolerEntries];
};
// 40 + 32 × 52 = 1704 bytes, which is 0x6A8.
constexpr uint32_t kFanCoolersStatusV1 = 0x106A8;

// 44 bytes per cooler: id, duty and flags, then 32 reserved bytes.
struct FanCoolerControlEntry {
    uint32_t coolerId;
    uint32_t duty;                   // percent
    uint32_t flags;                  // bit 0: manual control
    uint8_t reserved12[32];
};
// One layout serves both the get and the set call; a reserved word stands where the info record
// has its flags, so the entries again begin at offset 44.
struct FanCoolersControl {           // get 814B209F, set A58971A5
    uint32_t version;
    uint32_t reserved4;
    uint8_t count;
    uint8_t reserved9[35];
    FanCoolerControlEntry entry[kFanCoolerEntries];
};
// 44 + 32 × 44 = 1452 bytes, which is 0x5AC.
constexpr uint32_t kFanCoolersControlV1 = 0x105AC;

// The older cooler interface; only cooler 0 is read.
constexpr uint32_t kAllCoolers = 7;
// The older interface keeps a 32-bit count instead of a byte, then default and current duty
// limits, current duty and default and current policy at offsets 16 to 40, followed by 1324
// reserved bytes.
struct CoolerSettings {              // get DA141340
    uint32_t version;
    uint32_t count;
    uint8_t reserved8[8];
    uint32_t defaultMinDuty;
    uint32_t defaultMaxDuty;
    uint32_t currentMinDuty;
    uint32_t currentMaxDuty;
    uint32_t currentDuty;
    uint32_t defaultPolicy;
    uint32_t currentPolicy;
    uint8_t reserved44[1324];
};
// Version 4 announces the full 1368 bytes of the struct (0x558).
constexpr uint32_t kCoolerSettingsV4 = 0x40558;
// Version 3 announces 1288 bytes (0x508), 80 fewer than the struct, but every named field ends by
// byte 44, so the named fields lie inside either version.
constexpr uint32_t kCoolerSettingsV3 = 0x30508;

constexpr uint32_t kCoolerPolicyManual = 1;
// A 164-byte record: version, one duty, one policy, then 152 reserved bytes.
struct CoolerLevels {                // set 891FA0AE
    uint32_t version;
    uint32_t duty;
    uint32_t policy;
    uint8_t reserved12[152];
};
constexpr uint32_t kCoolerLevelsV1 = 0x100A4;

struct FanPolicyInfoEntry {
    uint8_t flags;                   // bit 0: entry usable
    uint8_t reserved1[15];
};
struct FanPoliciesInfo {             // interface 52B76D12
    uint32_t version;
    uint32_t flags;                  // bit 0: usable
    uint8_t count;                   // version 1 only, as are the entries
    uint8_t reserved9[11];
    // Only the first kFanPoliciesInfoV1Entries of these three entries fall inside a version-1
    // record; the third lies past its end.
    FanPolicyInfoEntry entry[3];
    uint8_t reserved68[8];
};
// Version 2 is the full 76 bytes: a 20-byte header, three 16-byte entries and 8 reserved bytes.
constexpr uint32_t kFanPoliciesInfoV2 = 0x2004C;
// A version-1 record is 60 bytes (0x3C); after the 20-byte header 40 bytes remain, which hold 2
// whole 16-byte entries, so the constant below works out to 2.
constexpr uint32_t kFanPoliciesInfoV1 = 0x1003C;
// Entries of a version-1 answer that lie inside its own size.
constexpr int kFanPoliciesInfoV1Entries = (0x3C - 20) / 16;

struct FanCurvePointRecord {
    // Signed, so temperatures below zero fit; 65 degrees C is 65 × 256 = 16640.
    int32_t tempQ8;                  // 1/256 degree C
    // 32768 is half of 65536, a duty of 50 percent.
    uint32_t dutyQ16;                // fraction of 1.0 in 1/65536
    uint32_t rpm;
};
struct FanPolicyControlEntry {
    uint8_t policyIndex;
    uint8_t reserved1[3];
    // Three 12-byte curve points fill offsets 4 to 40, then 12 reserved bytes complete the 52-byte
    // entry.
    FanCurvePointRecord point[3];
    uint8_t reserved40[12];
};
struct FanPoliciesControl {          // get E543C540, set C181947A
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[15];
    FanPolicyControlEntry entry[3];
    uint8_t reserved176[40];
    // Lies at offset 216: the 20-byte header and three 52-byte entries reach 176, then 40 reserved
    // bytes follow.
    uint32_t flags;                  // bit 0: the driver's own curve
};
// Version 2 announces the full 220 bytes (0xDC).
constexpr uint32_t kFanPoliciesControlV2 = 0x200DC;
// Version 1 announces only 56 bytes (0x38), which end inside the first entry's third curve point
// (bytes 48 to 60) and well before flags.
constexpr uint32_t kFanPoliciesControlV1 = 0x10038;

struct FanArbiterInfoEntry {
    uint8_t flags;                   // bit 0: usable
    uint8_t reserved1[3];
    uint8_t arbiterIndex;
    uint8_t reserved5[35];
};
struct FanArbitersInfo {             // interface DDDFDA38
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[35];
    FanArbiterInfoEntry entry[31];   // the record's 1316 bytes hold 31 whole entries
    // After 40 + 31 × 40 = 1280 bytes, 36 bytes remain, too few for a 32nd entry.
    uint8_t reserved1280[36];
};
constexpr uint32_t kFanArbitersInfoV1 = 0x10524;

struct FanArbiterControlEntry {
    uint8_t arbiterIndex;
    uint8_t reserved1[3];
    // 8 bytes per entry: the index, three padding bytes, then the flags word at offset 4.
    uint32_t flags;                  // bit 0: fan stop allowed
};
struct FanArbitersControl {          // get 600F612E, set 44CD3014
    uint32_t version;
    uint8_t count;
    uint8_t reserved5[31];
    // The 36-byte header plus 32 × 8 bytes make exactly 292 bytes (0x124), with nothing reserved
    // after the entries.
    FanArbiterControlEntry entry[32];
};
constexpr uint32_t kFanArbitersControlV1 = 0x10124;

// Each check ties a struct to the size in its version word and to the offsets of its fields, so
// resizing a field or a reserved array without keeping these numbers fails the build instead of
// misreading the driver's bytes.
static_assert(sizeof(FanCoolerInfoEntry) == 48 && offsetof(FanCoolerInfoEntry, minRpm) == 8 &&
              offsetof(FanCoolerInfoEntry, maxRpm) == 12, "fan cooler info entry");
static_assert(sizeof(FanCoolersInfo) == VersionWordSize(kFanCoolersInfoV1) && offsetof(FanCoolersInfo, flags) == 4 &&
              offsetof(FanCoolersInfo, count) == 8 && offsetof(FanCoolersInfo, entry) == 44, "fan coolers info");
static_assert(sizeof(FanCoolerStatusEntry) == 52 && offsetof(FanCoolerStatusEntry, rpm) == 4 &&
              offsetof(FanCoolerStatusEntry, minDuty) == 8 && offsetof(FanCoolerStatusEntry, maxDuty) == 12 &&
              offsetof(FanCoolerStatusEntry, duty) == 16, "fan cooler status entry");
static_assert(sizeof(FanCoolersStatus) == VersionWordSize(kFanCoolersStatusV1) &&
              offsetof(FanCoolersStatus, count) == 4 && offsetof(FanCoolersStatus, entry) == 40, "fan coolers status");
static_assert(sizeof(FanCoolerControlEntry) == 44 && offsetof(FanCoolerControlEntry, duty) == 4 &&
              offsetof(FanCoolerControlEntry, flags) == 8, "fan cooler control entry");
static_assert(sizeof(FanCoolersControl) == VersionWordSize(kFanCoolersControlV1) &&
              offsetof(FanCoolersControl, count) == 8 && offsetof(FanCoolersControl, entry) == 44,
              "fan coolers control");
static_assert(sizeof(CoolerSettings) == VersionWordSize(kCoolerSettingsV4) && offsetof(CoolerSettings, count) == 4 &&
              offsetof(CoolerSettings, defaultMinDuty) == 16 && offsetof(CoolerSettings, defaultMaxDuty) == 20 &&
              offsetof(CoolerSettings, currentMinDuty) == 24 && offsetof(CoolerSettings, currentMaxDuty) == 28 &&
              offsetof(CoolerSettings, currentDuty) == 32 && offsetof(CoolerSettings, defaultPolicy) == 36 &&
              offsetof(CoolerSettings, currentPolicy) == 40, "cooler settings");
static_assert(sizeof(CoolerLevels) == VersionWordSize(kCoolerLevelsV1) && offsetof(CoolerLevels, duty) == 4 &&
              offsetof(CoolerLevels, policy) == 8, "cooler levels");
static_assert(sizeof(FanPoliciesInfo) == VersionWordSize(kFanPoliciesInfoV2) && offsetof(FanPoliciesInfo, flags) == 4 &&
              offsetof(FanPoliciesInfo, count) == 8 && offsetof(FanPoliciesInfo, entry) == 20, "fan policies info");
static_assert(sizeof(FanCurvePointRecord) == 12 && sizeof(FanPolicyControlEntry) == 52 &&
              offsetof(FanPolicyControlEntry, point) == 4, "fan policy control entry");
static_assert(sizeof(FanPoliciesControl) == VersionWordSize(kFanPoliciesControlV2) &&
              offsetof(FanPoliciesControl, count) == 4 && offsetof(FanPoliciesControl, entry) == 20 &&
              offsetof(FanPoliciesControl, flags) == 216, "fan policies control");
static_assert(sizeof(FanArbiterInfoEntry) == 40 && offsetof(FanArbiterInfoEntry, arbiterIndex) == 4,
              "fan arbiter info entry");
static_assert(sizeof(FanArbitersInfo) == VersionWordSize(kFanArbitersInfoV1) &&
              offsetof(FanArbitersInfo, count) == 4 && offsetof(FanArbitersInfo, entry) == 40, "fan arbiters info");
static_assert(sizeof(FanArbiterControlEntry) == 8 && offsetof(FanArbiterControlEntry, flags) == 4,
              "fan arbiter control entry");
static_assert(sizeof(FanArbitersControl) == VersionWordSize(kFanArbitersControlV1) &&
              offsetof(FanArbitersControl, count) == 4 && offsetof(FanArbitersControl, entry) == 36,
              "fan arbiters control");

} // namespace gpurec
