/*
 * Reads and builds the driver's power, thermal and setting records. Lookups scan the entries for a
 * policy or channel ID, keep the last match, and turn fixed-point units into whole percents or
 * degrees, giving 0 when nothing matches. The Prepare functions copy IDs from an info record into
 * a status record, so the info record is read first. PowerTempLink maps a power limit onto a
 * temperature by linear interpolation between two ranges.
 */
#include "power_records.h"
#include "record_count.h"

#include <algorithm>
#include <cmath>

namespace gpurec {

int PowerInfoValue(const PowerPoliciesInfo& rec, int policy, int pstate, int kind) {
    int result = 0;
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i) {
        const PowerPolicyInfoEntry& e = rec.entry[i];
        if (e.policyId != static_cast<uint32_t>(policy) || e.pstateId != static_cast<uint32_t>(pstate))
            continue;
        switch (kind) {   // the last match counts
        case 1: result = static_cast<int>(e.defaultPcm / 1000); break;
        // The minimum rounds up while default and max round down: minPcm 50500 gives 51 and maxPcm
        // 114999 gives 114.
        case 2: result = static_cast<int>((e.minPcm + 999) / 1000); break;
        case 3: result = static_cast<int>(e.maxPcm / 1000); break;
        default: result = 0; break;
        }
    }
    return result;
}

// targetPcm 90000 gives 90.
int PowerStatusPercent(const PowerPoliciesStatus& rec, int policy) {
    int result = 0;
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if (rec.entry[i].policyId == static_cast<uint32_t>(policy))
            result = static_cast<int>(rec.entry[i].targetPcm / 1000);
    return result;
}

void BuildPowerStatusSet(PowerPoliciesStatus* rec, int policy, int percent) {
    rec->version = kPowerPoliciesStatusV2;
    rec->count = 1;
    rec->entry[0].policyId = static_cast<uint32_t>(policy);
    // Only bit 0 of the flags is cleared; every other byte of rec, including entries 1 to 3, stays
    // as the caller left it.
    rec->entry[0].flags &= ~1u;
    rec->entry[0].targetPcm = static_cast<uint32_t>(percent) * 1000u;
}

// Sets the count from info and copies the policy IDs into the first count entries; no other field
// is touched.
void PreparePowerStatus(PowerPoliciesStatus* rec, const PowerPoliciesInfo& info) {
    rec->count = static_cast<uint8_t>(Bounded(info.count, info.entry));
    for (uint32_t i = 0; i < rec->count; ++i)
        rec->entry[i].policyId = info.entry[i].policyId;
}

void PreparePowerTopologyStatus(PowerTopologyStatus* rec, const PowerTopologyInfo& info) {
    rec->count = static_cast<uint8_t>(Bounded(info.count, info.channelId));
    for (uint32_t i = 0; i < rec->count; ++i)
        rec->entry[i].channelId = info.channelId[i];
}

int PowerTopologyPercent(const PowerTopologyStatus& rec, int channel) {
    int result = 0;
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if (rec.entry[i].channelId == static_cast<uint32_t>(channel))
            result = static_cast<int>(rec.entry[i].powerPcm / 1000);
    return result;
}

void PrepareThermalStatus(ThermalPoliciesStatus* rec, const ThermalPoliciesInfo& info) {
    rec->count = static_cast<uint8_t>(Bounded(info.count, info.entry));
    for (uint32_t i = 0; i < rec->count; ++i)
        rec->entry[i].policyId = info.entry[i].policyId;
}

int Q8ToCelsius(int32_t q8) { return q8 / 256; }

// Positive fractions round up, so 16641 gives 66; C++ division truncates toward zero, so -384
// gives -1 from both functions.
int Q8ToCelsiusCeil(int32_t q8) {
    int whole = q8 / 256;
    return (q8 % 256 > 0) ? whole + 1 : whole;
}

// Truncates toward zero: 65.5 gives 16768.
int32_t CelsiusToQ8(float celsius) {
    return static_cast<int32_t>(static_cast<double>(celsius) * 256.0);
}

int ThermalInfoValue(const ThermalPoliciesInfo& rec, int policy, int pstate, int kind) {
    int result = 0;
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i) {
        const ThermalPolicyInfoEntry& e = rec.entry[i];
        if (e.policyId != static_cast<uint32_t>(policy))
            continue;
        // An entry with pstateId 255 matches any requested P-state.
        if (e.pstateId != static_cast<uint32_t>(pstate) && e.pstateId != kAnyPstate)
            continue;
        switch (kind) {   // the last match counts
        case 1: result = Q8ToCelsius(e.defaultQ8); break;
        case 2: result = Q8ToCelsiusCeil(e.minQ8); break;
        case 3: result = Q8ToCelsius(e.maxQ8); break;
        case 4: result = e.flags & 1; break;
        default: result = 0; break;
        }
    }
    return result;
}

int ThermalStatusValue(const ThermalPoliciesStatus& rec, int policy, int kind) {
    int result = 0;
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i) {
        const ThermalPolicyStatusEntry& e = rec.entry[i];
        if (e.policyId != static_cast<uint32_t>(policy))
            continue;
        // Only kinds 0 and 5 read a value; any other kind leaves the result 0.
        if (kind == 0)
            result = Q8ToCelsius(e.targetQ8);
        else if (kind == 5)
            result = e.flags & 1;
    }
    return result;
}

const ThermalPolicyInfoEntry* FirstThermalEntry(const ThermalPoliciesInfo& rec, int policy) {
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if (rec.entry[i].policyId == static_cast<uint32_t>(policy))
            return &rec.entry[i];
    return nullptr;
}

const PowerPolicyInfoEntry* FirstPowerEntry(const PowerPoliciesInfo& rec, int policy) {
    for (uint32_t i = 0; i < Bounded(rec.count, rec.entry); ++i)
        if (rec.entry[i].policyId == static_cast<uint32_t>(policy))
            return &rec.entry[i];
    return nullptr;
}

// Returns false and leaves celsius untouched when powerPcm is outside the power range.
bool PowerTempLink(const PowerRange& p, const TempRange& t, double powerPcm, double* celsius) {
    if (powerPcm > p.maxPcm || powerPcm < p.minPcm)
        return false;
    double c;
    if (powerPcm > p.defaultPcm) {
        // powerPcm > defaultPcm and <= maxPcm, so the range is never empty here.
        c = (powerPcm - p.defaultPcm) / (p.maxPcm - p.defaultPcm) * (t.maxC - t.defaultC) + t.defaultC;
        // With max 120000, default 100000, power 110000 and temperatures 83 to 88, this gives 85.5
        // before the clamp.
        c = std::min(c, t.maxC);
    } else if (powerPcm == p.defaultPcm) {
        // Also where minimum and default power coincide, which would divide 0 by 0.
        c = t.defaultC;
    } else {
        // Reached only when minPcm <= powerPcm < defaultPcm, so the divisor is positive; with min
        // 50000, default 100000, power 75000 and temperatures 60 to 83, this gives 83 - 0.5 × 23 =
        // 71.5.
        c = t.defaultC - (p.defaultPcm - powerPcm) / (p.defaultPcm - p.minPcm) * (t.defaultC - t.minC);
        c = std::max(c, t.minC);
    }
    *celsius = c;
    return true;
}

// Only version, ID, type and value are written; the name and every other field stay as the caller
// left them.
void BuildFrameRateLimitSetting(DrsSetting* rec, uint32_t fps) {
    rec->version = kDrsSettingV1;
    rec->settingId = kFrameRateLimitSetting;
    rec->settingType = 0;
    rec->currentValue = fps;
}

} // namespace gpurec
