// Pure fan logic: fan ID to cooler and policy mapping, and reading and
// building the fan records of both interfaces. Portable.
#pragma once

#include <cstdint>

#include "nv_records_fans.h"

namespace gpurec {

// The driver's cooler ID and the policy/arbiter index of a panel fan ID on a
// card with fanCount fans. Fan ID 0 addresses cooler 0 and has no policy
// (hasPolicy false): the policy and arbiter calls fail for it.
struct FanTarget {
    bool hasPolicy;
    uint32_t coolerId;
    uint32_t policyIndex;
};
FanTarget MapFanId(int fanId, int fanCount);

// Position of the entry with coolerId; -1 when none carries it.
int FindCoolerInfo(const FanCoolersInfo& rec, uint32_t coolerId);
int FindCoolerControl(const FanCoolersControl& rec, uint32_t coolerId);

uint32_t DutyPercentToQ16(int percent);   // percent * 65536 / 100, remainder dropped
int32_t CelsiusToTempQ8(int celsius);

void BuildCoolerControlSet(FanCoolersControl* rec, uint32_t coolerId, uint32_t duty, bool manual);
void BuildCoolerLevels(CoolerLevels* rec, uint32_t duty);

// Older interface readings of cooler 0.
int CoolerSettingsDuty(const CoolerSettings& rec, int kind);     // 2 min, 3 max, 10 -> 0, else duty
int CoolerSettingsMode(const CoolerSettings& rec, int kind);     // 1 default policy, 10 -> 0, else
// A version-4 answer counts only with a count and a default maximum.
bool CoolerSettingsV4Usable(const CoolerSettings& rec);

// Fan policies: usable information (for version 1, at least one usable
// entry); the control entry with a policy index (-1 when none).
bool FanPoliciesUsable(const FanPoliciesInfo& rec);
int FindPolicyEntry(const FanPoliciesControl& rec, uint32_t policyIndex);
struct FanCurveInput {
    int tempC, duty, rpm;
};
void BuildFanCurveSet(FanPoliciesControl* rec, uint32_t policyIndex, const FanCurveInput points[3]);

// Fan arbiters: position of the usable information entry with the index, -1
// when none; the control entry with the index, -1 when none.
int FindUsableArbiter(const FanArbitersInfo& rec, uint32_t arbiterIndex);
int FindArbiterControl(const FanArbitersControl& rec, uint32_t arbiterIndex);
void BuildArbiterControlSet(FanArbitersControl* rec, uint32_t arbiterIndex, int flag);

} // namespace gpurec
