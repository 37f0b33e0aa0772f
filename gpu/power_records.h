// Pure reading and building of the power, thermal and driver-setting records,
// and the power-to-temperature link. Portable.
#pragma once

#include <cstdint>

#include "nv_records_power.h"

namespace gpurec {

int PowerInfoValue(const PowerPoliciesInfo& rec, int policy, int pstate, int kind);   // percent
int PowerStatusPercent(const PowerPoliciesStatus& rec, int policy);
void BuildPowerStatusSet(PowerPoliciesStatus* rec, int policy, int percent);
// A status query asks for exactly the entries the information lists.
void PreparePowerStatus(PowerPoliciesStatus* rec, const PowerPoliciesInfo& info);
void PreparePowerTopologyStatus(PowerTopologyStatus* rec, const PowerTopologyInfo& info);
int PowerTopologyPercent(const PowerTopologyStatus& rec, int channel);
void PrepareThermalStatus(ThermalPoliciesStatus* rec, const ThermalPoliciesInfo& info);

int Q8ToCelsius(int32_t q8);             // toward zero
int Q8ToCelsiusCeil(int32_t q8);         // whole degrees, one more when there is a fraction
int32_t CelsiusToQ8(float celsius);      // toward zero: 88.7 -> 22707

int ThermalInfoValue(const ThermalPoliciesInfo& rec, int policy, int pstate, int kind);   // kinds 1-4
int ThermalStatusValue(const ThermalPoliciesStatus& rec, int policy, int kind);         // kinds 0, 5
const ThermalPolicyInfoEntry* FirstThermalEntry(const ThermalPoliciesInfo& rec, int policy);
const PowerPolicyInfoEntry* FirstPowerEntry(const PowerPoliciesInfo& rec, int policy);

// The temperature target that corresponds to powerPcm on the two linked
// ranges: minimum..default power onto minimum..default temperature, default..
// maximum onto default..maximum. False outside minimum..maximum power.
struct PowerRange {
    double minPcm, defaultPcm, maxPcm;
};
struct TempRange {
    double minC, defaultC, maxC;
};
bool PowerTempLink(const PowerRange& p, const TempRange& t, double powerPcm, double* celsius);

void BuildFrameRateLimitSetting(DrsSetting* rec, uint32_t fps);

} // namespace gpurec
