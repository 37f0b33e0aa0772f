/*
 * Reads single values out of driver clock, P-state, voltage and VF records, and fills set records
 * for the driver, without calling the driver itself. Each reader takes a domain, a P-state or
 * level and a kind code, and walks the record's entries matching IDs. The kind picks which field
 * comes back, and no match or an unknown kind gives 0. Builders write only the version word, the
 * counts and the one entry they set, so any field they skip keeps what the record already held.
 * VoltageStepUV and OverVoltageDeltaUV work as a pair: the step returned by one becomes the
 * divisor in the other.
 */
#include "clock_records.h"
#include "record_count.h"

#include <algorithm>
#include <cstdint>

namespace gpurec {

// The multiply is done in 64 bits so it cannot overflow, then the result is clamped to the int32
// range. For example, 3000000 gives 3000000000, which clamps to 2147483647 instead of wrapping to
// a negative value.
int32_t Times1000(int value) {
    const int64_t v = static_cast<int64_t>(value) * 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Returns 0 as soon as bit 0 of flags is clear, before any entry is read. Every P-state entry with
// the ID is searched, and each matching clock overwrites result, so duplicates resolve to the last
// one. Kinds 0, 2 and 3 are kHz deltas turned into MHz, kind 8 is the frequency, and kind 9 takes
// maxFrequencyKHz for type-1 clocks and frequencyKHz otherwise.
int Pstates20ClockValue(const Pstates20& rec, int domain, int pstate, int kind) {
    if (!(rec.flags & 1))
        return 0;
    int result = 0;
    for (uint32_t k = 0; k < Bounded(rec.pstateCount, rec.pstate); ++k) {
        const Pstates20State& st = rec.pstate[k];
        if (st.pstateId != static_cast<uint32_t>(pstate))
            continue;
        for (uint32_t c = 0; c < Bounded(rec.clockCount, st.clock); ++c) {
            const Pstates20Clock& clk = st.clock[c];
            if (clk.domainId != static_cast<uint32_t>(domain))
                continue;
            switch (kind) {   // the last match counts
            case 0: result = KHzToMHz(clk.deltaKHz); break;
            case 2: result = KHzToMHz(clk.deltaMinKHz); break;
            case 3: result = KHzToMHz(clk.deltaMaxKHz); break;
            case 8: result = static_cast<int>(clk.frequencyKHz / 1000); break;
            case 9:
                result = static_cast<int>((clk.type == 1 ? clk.maxFrequencyKHz : clk.frequencyKHz) / 1000);
                break;
            default: result = 0; break;
            }
        }
    }
    return result;
}

namespace {
// Microvolts are divided by 1000 toward zero, so 12500 µV reads as 12 mV. Kind 1 is the absolute
// voltage; the other kinds are the delta and its limits.
int VoltageValue(const Pstates20Voltage& v, int kind) {
    switch (kind) {
    case 0: return v.deltaUV / 1000;
    case 1: return static_cast<int>(v.voltageUV / 1000);
    case 2: return v.deltaMinUV / 1000;
    case 3: return v.deltaMaxUV / 1000;
    default: return 0;
    }
}
} // namespace

// Unlike the clock reader, there is no flags check. The search stops at the first P-state entry
// with the ID and returns the first base voltage of the domain found there.
int Pstates20BaseVoltageValue(const Pstates20& rec, int domain, int pstate, int kind) {
    for (uint32_t k = 0; k < Bounded(rec.pstateCount, rec.pstate); ++k) {
        const Pstates20State& st = rec.pstate[k];
        if (st.pstateId != static_cast<uint32_t>(pstate))
            continue;
        for (uint32_t v = 0; v < Bounded(rec.baseVoltageCount, st.baseVoltage); ++v)
            if (st.baseVoltage[v].domainId == static_cast<uint32_t>(domain))
                return VoltageValue(st.baseVoltage[v], kind);
        return 0;   // only the first P-state with the ID is searched
    }
    return 0;
}

// Kind 1 always gives 0. For any other kind, the first over-voltage entry of the domain is read.
int Pstates20OverVoltageValue(const Pstates20& rec, int domain, int kind) {
    if (kind == 1)
        return 0;
    for (uint32_t v = 0; v < Bounded(rec.overVoltageCount, rec.overVoltage); ++v)
        if (rec.overVoltage[v].domainId == static_cast<uint32_t>(domain))
            return VoltageValue(rec.overVoltage[v], kind);
    return 0;
}

// One P-state with one clock. clockCount is read per P-state entry, so clock[0] is the only clock
// sent. The delta is in kHz, for example Times1000(100) = 100000 for +100 MHz.
void BuildPstates20ClockDelta(Pstates20* rec, int domain, int pstate, int32_t deltaKHz) {
    rec->version = kPstates20V1;
    rec->pstateCount = 1;
    rec->clockCount = 1;
    rec->pstate[0].pstateId = static_cast<uint32_t>(pstate);
    rec->pstate[0].clock[0].domainId = static_cast<uint32_t>(domain);
    rec->pstate[0].clock[0].deltaKHz = deltaKHz;
}

// Same shape as the clock builder, using baseVoltageCount; the delta is in µV.
void BuildPstates20BaseVoltageDelta(Pstates20* rec, int domain, int pstate, int32_t deltaUV) {
    rec->version = kPstates20V1;
    rec->pstateCount = 1;
    rec->baseVoltageCount = 1;
    rec->pstate[0].pstateId = static_cast<uint32_t>(pstate);
    rec->pstate[0].baseVoltage[0].domainId = static_cast<uint32_t>(domain);
    rec->pstate[0].baseVoltage[0].deltaUV = deltaUV;
}

// Over-voltage sits outside the P-state list and uses the version-2 word. pstateCount is left as
// the record held it.
void BuildPstates20OverVoltage(Pstates20* rec, int domain, int32_t deltaUV) {
    rec->version = kPstates20V2;
    rec->overVoltageCount = 1;
    rec->overVoltage[0].domainId = static_cast<uint32_t>(domain);
    rec->overVoltage[0].deltaUV = deltaUV;
}

// A null record or a failed query gives 6250 µV. The first entry of the domain decides. A step
// under 1000 µV is replaced by the default, because stepUV / 1000 would be 0 and
// OverVoltageDeltaUV would then return 0.
uint32_t VoltageStepUV(const VoltageStep* rec, bool queryOk, int domain) {
    if (!queryOk || !rec)
        return kDefaultVoltageStepUV;
    for (uint32_t i = 0; i < Bounded(rec->count, rec->entry); ++i) {
        if (rec->entry[i].domainId == static_cast<uint32_t>(domain))
            return rec->entry[i].stepUV >= 1000 ? rec->entry[i].stepUV : kDefaultVoltageStepUV;
    }
    return kDefaultVoltageStepUV;
}

// Rounds toward zero to whole steps. With a 6250 µV step, stepMV is 6 (the 250 µV is dropped), so
// 20 mV gives 20 / 6 = 3 steps, and 3 * 6250 = 18750 µV.
int32_t OverVoltageDeltaUV(int mV, uint32_t stepUV) {
    int32_t stepMV = static_cast<int32_t>(stepUV / 1000);
    if (stepMV <= 0)   // guarded by VoltageStepUV; kept so no caller can divide by zero
        return 0;
    const int64_t delta = static_cast<int64_t>(mV / stepMV) * stepUV;
    return static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX));
}

// Bit point % 8 of byte point / 8, so point 10 is bit 2 of byte 1. A point outside the range reads
// as absent.
bool VfPointPresent(const uint8_t mask[32], int point) {
    if (point < 0 || point >= kVfPoints)
        return false;
    return (mask[point / 8] >> (point % 8)) & 1;
}

// A point outside the range is ignored; the other bits in the byte are kept.
void SetVfPointMask(uint8_t mask[32], int point) {
    if (point >= 0 && point < kVfPoints)
        mask[point / 8] = static_cast<uint8_t>(mask[point / 8] | (1u << (point % 8)));
}

namespace {
// An entry counts only when its bit in mask is set and its kind is 0.
bool DomainEntryUsed(const ClockDomainsInfo& d, int i) {
    return ((d.mask >> i) & 1) && d.entry[i].kind == 0;
}
} // namespace

// Scans every domain slot rather than a count, and the last used entry with the domain wins. Kinds
// 2 and 3 are the offset limits in MHz; kinds 6 and 7 are the first and last VF point indexes.
int ClockDomainValue(const CLIENT_CLK_INFO& info, int domain, int kind) {
    int result = 0;
    for (int i = 0; i < kClockDomainEntries; ++i) {
        const ClockDomainEntry& e = info.domains.entry[i];
        if (!DomainEntryUsed(info.domains, i) || e.domainId != static_cast<uint32_t>(domain))
            continue;
        switch (kind) {   // the last match counts
        case 2: result = KHzToMHz(e.offsetMinKHz); break;
        case 3: result = KHzToMHz(e.offsetMaxKHz); break;
        case 6: result = e.firstPoint; break;
        case 7: result = e.lastPoint; break;
        default: result = 0; break;
        }
    }
    return result;
}

// The range check comes first because point indexes control.point. The point is matched against
// the inclusive firstPoint..lastPoint range of each used entry, with no requested domain involved,
// so the first used entry whose range holds it decides.
bool VfPointOffsetMHz(const CLIENT_CLK_INFO& info, const VfPointsControl& control, int point, int* offsetMHz) {
    if (point < 0 || point >= kVfPoints)
        return false;
    for (int i = 0; i < kClockDomainEntries; ++i) {
        if (!DomainEntryUsed(info.domains, i))
            continue;
        const ClockDomainEntry& e = info.domains.entry[i];
        if (point < e.firstPoint || point > e.lastPoint)
            continue;
        if (control.point[point].kind != 0)
            continue;
        *offsetMHz = KHzToMHz(control.point[point].offsetKHz);
        return true;
    }
    return false;
}

// The mask check runs first and rejects points outside the range, so info.points.point is indexed
// only for valid points.
bool VfPointWritable(const CLIENT_CLK_INFO& info, int point) {
    return VfPointPresent(info.points.mask, point) && info.points.point[point].kind == 0;
}

// Only levels below both levelCount and 12 are read. Unlike the P-state readers, the first clock
// of the domain wins. Each kind picks one kHz field, which is truncated to MHz.
int PerfClockValue(const PerfClocks& rec, int domain, int level, int kind) {
    if (level < 0 || static_cast<uint32_t>(level) >= rec.levelCount || level >= 12)
        return 0;
    const PerfLevel& l = rec.level[level];
    for (uint32_t c = 0; c < Bounded(rec.clocksPerLevel, l.clock); ++c) {
        const PerfClock& clk = l.clock[c];
        if (clk.domainId != static_cast<uint32_t>(domain))
            continue;
        switch (kind) {   // the first clock with the domain counts
        case 0: return static_cast<int>(clk.currentKHz / 1000);
        case 1: return static_cast<int>(clk.value12KHz / 1000);
        case 2: return static_cast<int>(clk.value16KHz / 1000);
        case 3: return static_cast<int>(clk.value20KHz / 1000);
        default: return 0;
        }
    }
    return 0;
}

// Fills level[0] with the requested level number, one clock per level, with bit 0 of its flags
// set. levelCount is not written, so it keeps what the record held.
void BuildPerfClockSet(PerfClocks* rec, int domain, int level, uint32_t kHz) {
    rec->version = kPerfClocksV2;
    rec->clocksPerLevel = 1;
    rec->level[0].level = static_cast<uint32_t>(level);
    rec->level[0].clock[0].domainId = static_cast<uint32_t>(domain);
    rec->level[0].clock[0].currentKHz = kHz;
    rec->level[0].clock[0].flags = 1;
}

// Searches every P-state entry with the ID, and the last clock of the domain wins. The frequency
// is truncated to MHz.
int PstatesInfoClockMHz(const PstatesInfo& rec, int pstate, int domain) {
    int result = 0;
    for (uint32_t k = 0; k < Bounded(rec.pstateCount, rec.pstate); ++k) {
        const PstatesInfoState& st = rec.pstate[k];
        if (st.pstateId != static_cast<uint32_t>(pstate))
            continue;
        for (uint32_t c = 0; c < Bounded(rec.clockCount, st.clock); ++c)
            if (st.clock[c].domainId == static_cast<uint32_t>(domain))
                result = static_cast<int>(st.clock[c].frequencyKHz / 1000);   // the last match counts
    }
    return result;
}

// Reads the first voltage of the domain in the first P-state entry with the ID; voltageMV is
// already in mV.
int PstatesInfoVoltageMV(const PstatesInfo& rec, int pstate, int domain) {
    for (uint32_t k = 0; k < Bounded(rec.pstateCount, rec.pstate); ++k) {
        const PstatesInfoState& st = rec.pstate[k];
        if (st.pstateId != static_cast<uint32_t>(pstate))
            continue;
        for (uint32_t v = 0; v < Bounded(rec.voltageCount, st.voltage); ++v)
            if (st.voltage[v].domainId == static_cast<uint32_t>(domain))
                return static_cast<int>(st.voltage[v].voltageMV);
        return 0;
    }
    return 0;
}

// Levels are counted down from the top. With 4 levels, n is 3, giving 3D 3, L3D 2, VD 1 and 2D 0.
// With 2 levels, n is 1: 3D is 1, 2D is 0 and the others are -1. With 0 or 1 levels, only 3D is
// set, to 0.
LegacyLevels LegacyPerfLevels(int levelCount) {
    int n = levelCount > 0 ? levelCount - 1 : 0;
    LegacyLevels l{-1, -1, -1, -1};
    l.level3D = n;
    if (n > 1)
        l.levelL3D = n - 1;
    if (n > 2)
        l.levelVD = n - 2;
    if (n > 0)
        l.level2D = n < 3 ? 0 : n - 3;
    return l;
}

} // namespace gpurec
