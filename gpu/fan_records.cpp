/*
 * Maps panel fan IDs to driver cooler and policy indexes, and converts percent and degrees into
 * the drivers' fixed-point units. It also searches the fan records by ID and fills set records.
 * Finders return the position of the first matching entry, or -1 when none matches. Builders write
 * only the version, the count and the first entry, so callers zero the record first.
 */
#include "fan_records.h"
#include "record_count.h"

#include <algorithm>

namespace gpurec {

// Fan 2 or 3 on a card with too few fans falls back to cooler 1 with policy 0. For example, fanId
// 3 with fanCount 2 maps to cooler 1, not cooler 3.
FanTarget MapFanId(int fanId, int fanCount) {
    switch (fanId) {
    case 0: return {false, 0, 0};
    case 2: return fanCount > 1 ? FanTarget{true, 2, 1} : FanTarget{true, 1, 0};
    case 3: return fanCount > 2 ? FanTarget{true, 3, 2} : FanTarget{true, 1, 0};
    default: return {true, 1, 0};   // fan 1 and any other number
    }
}

int FindCoolerInfo(const FanCoolersInfo& rec, uint32_t coolerId) {
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if (rec.entry[i].coolerId == coolerId)
            return static_cast<int>(i);
    return -1;
}

int FindCoolerControl(const FanCoolersControl& rec, uint32_t coolerId) {
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if (rec.entry[i].coolerId == coolerId)
            return static_cast<int>(i);
    return -1;
}

// Zero or negative percents give 0; larger values are computed in 64 bits and truncated. For
// example, 50 gives 32768, and 33 gives 2162688 / 100 = 21626.
uint32_t DutyPercentToQ16(int percent) {
    if (percent <= 0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(percent) * 65536u / 100u);
}

// Degrees in Q8 format: 60 becomes 15360.
int32_t CelsiusToTempQ8(int celsius) { return celsius * 256; }

void BuildCoolerControlSet(FanCoolersControl* rec, uint32_t coolerId, uint32_t duty, bool manual) {
    rec->version = kFanCoolersControlV1;
    rec->count = 1;
    rec->entry[0].coolerId = coolerId;
    rec->entry[0].duty = duty;
    rec->entry[0].flags = manual ? 1u : 0u;
}

void BuildCoolerLevels(CoolerLevels* rec, uint32_t duty) {
    rec->version = kCoolerLevelsV1;
    rec->duty = duty;
    rec->policy = kCoolerPolicyManual;
}

// The minimum is the larger of the two minimums and the maximum is the smaller of the two
// maximums, so only the range both settings allow is reported.
int CoolerSettingsDuty(const CoolerSettings& rec, int kind) {
    switch (kind) {
    case 2: return static_cast<int>(std::max(rec.defaultMinDuty, rec.currentMinDuty));
    case 3: return static_cast<int>(std::min(rec.defaultMaxDuty, rec.currentMaxDuty));
    case 10: return 0;
    default: return static_cast<int>(rec.currentDuty);
    }
}

// A current policy equal to the default reads as 0; any other policy reads as its value.
int CoolerSettingsMode(const CoolerSettings& rec, int kind) {
    switch (kind) {
    case 1: return static_cast<int>(rec.defaultPolicy);
    case 10: return 0;
    default: return rec.currentPolicy != rec.defaultPolicy ? static_cast<int>(rec.currentPolicy) : 0;
    }
}

bool CoolerSettingsV4Usable(const CoolerSettings& rec) { return rec.count != 0 && rec.defaultMaxDuty != 0; }

// Bit 0 of flags is required. A version-1 record also needs at least one entry with bit 0 set
// among its first kFanPoliciesInfoV1Entries; other versions pass on the flag alone.
bool FanPoliciesUsable(const FanPoliciesInfo& rec) {
    if (!(rec.flags & 1))
        return false;
    if (VersionWordVersion(rec.version) != 1)
        return true;
    uint32_t n = std::min<uint32_t>(rec.count, kFanPoliciesInfoV1Entries);
    for (uint32_t i = 0; i < n; ++i)
        if (rec.entry[i].flags & 1)
            return true;
    return false;
}

int FindPolicyEntry(const FanPoliciesControl& rec, uint32_t policyIndex) {
    for (uint32_t k = 0; k < Bounded(rec.count, rec.entry); ++k)
        if (rec.entry[k].policyIndex == policyIndex)
            return static_cast<int>(k);
    return -1;
}

// The policy index is stored in 8 bits. Each point's temperature, duty and RPM are converted to
// the record's units. Only bit 0 of flags is cleared; the other flag bits stay as they were.
void BuildFanCurveSet(FanPoliciesControl* rec, uint32_t policyIndex, const FanCurveInput points[3]) {
    rec->version = kFanPoliciesControlV2;
    rec->count = 1;
    rec->entry[0].policyIndex = static_cast<uint8_t>(policyIndex);
    for (int i = 0; i < 3; ++i) {
        rec->entry[0].point[i].tempQ8 = CelsiusToTempQ8(points[i].tempC);
        rec->entry[0].point[i].dutyQ16 = DutyPercentToQ16(points[i].duty);
        rec->entry[0].point[i].rpm = static_cast<uint32_t>(points[i].rpm);
    }
    rec->flags &= ~1u;   // a user curve, not the driver's own
}

// Only entries with bit 0 of flags set can match.
int FindUsableArbiter(const FanArbitersInfo& rec, uint32_t arbiterIndex) {
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if ((rec.entry[i].flags & 1) && rec.entry[i].arbiterIndex == arbiterIndex)
            return static_cast<int>(i);
    return -1;
}

int FindArbiterControl(const FanArbitersControl& rec, uint32_t arbiterIndex) {
    for (uint32_t k = 0; k < Bounded(rec.count, rec.entry); ++k)
        if (rec.entry[k].arbiterIndex == arbiterIndex)
            return static_cast<int>(k);
    return -1;
}

// Any nonzero flag sets bit 0.
void BuildArbiterControlSet(FanArbitersControl* rec, uint32_t arbiterIndex, int flag) {
    rec->version = kFanArbitersControlV1;
    rec->count = 1;
    rec->entry[0].arbiterIndex = static_cast<uint8_t>(arbiterIndex);
    rec->entry[0].flags = flag ? 1u : 0u;
}

} // namespace gpurec
