// Clocks and voltage: P-states 2.0, the legacy levels and P-state table, the
// VF curve and the voltage boost.
#include <algorithm>
#include <cstdio>

#include "driver.h"
#include "physics.h"
#include "record_bytes.h"

namespace vgpu::nv {
namespace {

// Serves the clock and voltage records as fixed-layout byte buffers. Each Get call checks the
// record's version word, zeroes the body and writes per-GPU state at fixed offsets; each Set call
// reads those offsets back, checks them and updates the state. The clock generation picks the
// family: P-states 2.0 refuse legacy cards, the level calls need legacy ones, and the VF curve
// calls need VF cards. SetPstates20 and SetVfPointsControl check every entry before writing any,
// then call SettleGpu. These constants are the record sizes, where version 1 lacks the overvoltage
// block, and the strides of a P-state, a clock entry and a voltage entry.
constexpr size_t kP20Bytes = 7416, kP20V1Bytes = 7316;
constexpr size_t kP20State = 456, kP20Clock = 44, kP20Volt = 24;

// Each P-state follows the 20-byte header, which has the editable flag at 4 and three counts at 8,
// 12 and 16; P-state 2 begins at 20 + 2*456 = 932.
size_t P20StateAt(int k) { return 20 + kP20State * size_t(k); }
// Clock entries start 8 bytes into a P-state, after its id and editable words; clock 1 of P-state
// 0 sits at 20 + 8 + 44 = 72.
size_t P20ClockAt(int k, int c) { return P20StateAt(k) + 8 + kP20Clock * size_t(c); }
// Voltage entries start after room for eight clock entries: 8 + 8*44 = 360.
size_t P20VoltAt(int k, int v) { return P20StateAt(k) + 360 + kP20Volt * size_t(v); }
// The overvoltage block follows sixteen P-states: 20 + 16*456 = 7316 holds its count, and entries
// start 4 bytes later at 7320.
size_t P20OverVoltAt(int v) { return 7320 + kP20Volt * size_t(v); }

// Writes one 24-byte voltage entry; the signed deltas are stored as their two's-complement bit
// patterns, which SetPstates20 reads back with RdS32.
void PutP20Voltage(uint8_t* r, size_t at, const P20Voltage& e)
{
    Wr32(r, at + 0, e.domainId);
    Wr32(r, at + 4, 1);                    // editable
    Wr32(r, at + 8, e.voltageUV);
    Wr32(r, at + 12, uint32_t(e.deltaUV));
    Wr32(r, at + 16, uint32_t(e.deltaMinUV));
    Wr32(r, at + 20, uint32_t(e.deltaMaxUV));
}

// Linear search by P-state id, bounded by kMaxP20States as well as pstateCount; returns null on no
// match, which SetPstates20 turns into kInvalidArgument.
P20State* FindPstate(Pstates20& p, uint32_t id)
{
    for (uint32_t k = 0; k < p.pstateCount && k < uint32_t(kMaxP20States); ++k)
        if (p.pstates[k].id == id) return &p.pstates[k];
    return nullptr;
}

// Inclusive at both ends, so a delta equal to either limit is accepted.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

constexpr size_t kDomainsBytes = 2344, kPointsInfoBytes = 6188, kControlBytes = 9248;

// Bit j of a byte-wise mask starting at maskAt: byte j/8, bit j%8, so point 10 is bit 2 of byte
// maskAt+1.
bool MaskBit(const uint8_t* r, size_t maskAt, int j) { return r[maskAt + j / 8] >> (j % 8) & 1; }

// Which VF domain owns point j, or -1.
int DomainOfPoint(const Gpu& g, int j)
{
    for (int d = 0; d < kVfDomains; ++d) {
        const VfDomain& dom = g.vfDomains[d];
        // Domains are tried in index order, so if point ranges overlap the lowest present domain
        // claims the point.
        if (dom.present && uint32_t(j) >= dom.firstPoint && uint32_t(j) <= dom.lastPoint) return d;
    }
    return -1;
}

} // namespace

int32_t GetPstates20(State& s, int gpu, uint8_t* r)
{
    uint32_t version;
    // AcceptVersion returns nonzero to refuse the record and otherwise reports the caller's
    // version through its last argument.
    if (AcceptVersion(r, {{3, kP20Bytes}, {2, kP20Bytes}, {1, kP20V1Bytes}}, s.versions.pstates20,
                      &version))
        return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.clockGeneration == kClocksLegacy) return kNotSupported;
    const Pstates20& p = g.p20;
    // The version 1 record is 100 bytes shorter, so only its own length is cleared.
    ClearBody(r, version == 1 ? kP20V1Bytes : kP20Bytes);
    Wr32(r, 4, p.editable ? 1 : 0);
    // Counts are clipped to what is reported: at most kMaxP20States states, two clock entries and
    // one base voltage per state.
    uint32_t count = std::min<uint32_t>(p.pstateCount, kMaxP20States);
    uint32_t clocks = std::min<uint32_t>(p.clockCount, 2);
    uint32_t volts = std::min<uint32_t>(p.baseVoltageCount, 1);
    Wr32(r, 8, count);
    Wr32(r, 12, clocks);
    Wr32(r, 16, volts);
    for (uint32_t k = 0; k < count; ++k) {
        const P20State& st = p.pstates[k];
        Wr32(r, P20StateAt(int(k)), st.id);
        Wr32(r, P20StateAt(int(k)) + 4, p.editable ? 1 : 0);
        for (uint32_t c = 0; c < clocks; ++c) {
            size_t at = P20ClockAt(int(k), int(c));
            const P20Clock& e = st.clocks[c];
            Wr32(r, at + 0, e.domainId);
            Wr32(r, at + 4, e.type);
            // Every clock entry is reported editable.
            Wr32(r, at + 8, 1);
            Wr32(r, at + 12, uint32_t(e.deltaKHz));
            Wr32(r, at + 16, uint32_t(e.deltaMinKHz));
            Wr32(r, at + 20, uint32_t(e.deltaMaxKHz));
            Wr32(r, at + 24, e.frequencyKHz);
            // Only type 1 clocks carry a maximum frequency; other types report 0.
            Wr32(r, at + 28, e.type == 1 ? e.maxFrequencyKHz : 0);
        }
        for (uint32_t v = 0; v < volts; ++v) PutP20Voltage(r, P20VoltAt(int(k), int(v)), st.baseVoltage);
    }
    // Only versions 2 and 3 reach 7316 and beyond, so version 1 gets no overvoltage block.
    if (version >= 2) {
        uint32_t ov = std::min<uint32_t>(p.overVoltageCount, 1);
        Wr32(r, 7316, ov);
        if (ov) PutP20Voltage(r, P20OverVoltAt(0), p.overVoltage);
    }
    return kOk;
}

int32_t SetPstates20(State& s, int gpu, uint8_t* r)
{
    uint32_t version;
    if (AcceptVersion(r, {{3, kP20Bytes}, {2, kP20Bytes}, {1, kP20V1Bytes}}, s.versions.pstates20,
                      &version))
        return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.clockGeneration == kClocksLegacy) return kNotSupported;
    if (g.debugMode) return kDebugMode;
    Pstates20& p = g.p20;
    if (!p.editable) return kNotSupported;
    uint32_t count = Rd32(r, 8), clocks = Rd32(r, 12), volts = Rd32(r, 16);
    uint32_t ov = version >= 2 ? Rd32(r, 7316) : 0;
    // These limits keep every computed offset inside the 7416-byte record: 20 + 16*456 = 7316 and
    // 7320 + 4*24 = 7416.
    if (count > 16 || clocks > 8 || volts > 4 || ov > 4) return kInvalidArgument;

    // Check everything first: a refused record changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        // Entries are matched by id, not position, so they may come in any order; a repeated id is
        // applied twice and the later value wins.
        for (uint32_t k = 0; k < count; ++k) {
            P20State* st = FindPstate(p, Rd32(r, P20StateAt(int(k))));
            if (!st) return kInvalidArgument;
            for (uint32_t c = 0; c < clocks; ++c) {
                size_t at = P20ClockAt(int(k), int(c));
                P20Clock* e = nullptr;
                // Only the first two clocks of a state are searched, the two GetPstates20 reports.
                for (uint32_t i = 0; i < p.clockCount && i < 2; ++i)
                    if (st->clocks[i].domainId == Rd32(r, at)) e = &st->clocks[i];
                int32_t delta = RdS32(r, at + 12);
                // A domain the state lacks, or a delta outside its limits, refuses the whole
                // record; with limits -200000..300000 kHz, +150000 passes and +350000 is refused.
                if (!e || !InRange(delta, e->deltaMinKHz, e->deltaMaxKHz)) return kInvalidArgument;
                if (pass == 1) {
                    e->deltaKHz = delta;
                    LogSet(s, gpu, "SetPstates20 pstate=" + std::to_string(st->id) + " domain=" +
                                       std::to_string(e->domainId) + " delta_khz=" + std::to_string(delta));
                }
            }
            for (uint32_t v = 0; v < volts; ++v) {
                size_t at = P20VoltAt(int(k), int(v));
                P20Voltage& e = st->baseVoltage;
                int32_t delta = RdS32(r, at + 12);
                // Each state has a single base voltage, so every voltage entry must name that
                // entry's domain.
                if (p.baseVoltageCount == 0 || e.domainId != Rd32(r, at) ||
                    !InRange(delta, e.deltaMinUV, e.deltaMaxUV))
                    return kInvalidArgument;
                if (pass == 1) {
                    e.deltaUV = delta;
                    LogSet(s, gpu, "SetPstates20 pstate=" + std::to_string(st->id) + " voltage_domain=" +
                                       std::to_string(e.domainId) + " delta_uv=" + std::to_string(delta));
                }
            }
        }
        // The overvoltage entries sit outside the P-state loop; with ov above 1 every entry
        // targets the one p.overVoltage, so the last one wins.
        for (uint32_t v = 0; v < ov; ++v) {
            size_t at = P20OverVoltAt(int(v));
            P20Voltage& e = p.overVoltage;
            int32_t delta = RdS32(r, at + 12);
            if (p.overVoltageCount == 0 || e.domainId != Rd32(r, at) ||
                !InRange(delta, e.deltaMinUV, e.deltaMaxUV))
                return kInvalidArgument;
            if (pass == 1) {
                e.deltaUV = delta;
                LogSet(s, gpu, "SetPstates20 overvoltage_domain=" + std::to_string(e.domainId) +
                                   " delta_uv=" + std::to_string(delta));
            }
        }
    }
    // Reached only after both passes succeed, so a refused record neither changes state nor
    // settles the card.
    SettleGpu(g);
    return kOk;
}

int32_t GetVoltageStep(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x8C}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    // A zero step means the card has no voltage step; otherwise one domain, the overvoltage
    // domain, is reported.
    if (g.p20.voltageStepUV == 0) return kNotSupported;
    ClearBody(r, 0x8C);
    Wr32(r, 8, 1);
    Wr32(r, 12, g.p20.overVoltage.domainId);
    Wr32(r, 16, g.p20.voltageStepUV);
    return kOk;
}

int32_t GetPstatesInfo(State& s, int gpu, uint32_t, uint8_t* r)
{
    uint32_t version;
    if (AcceptVersion(r, {{3, 0x2494}, {2, 0x2494}, {1, 0x1890}}, s.versions.pstatesInfo, &version))
        return kIncompatibleVersion;
    const Legacy& l = s.gpus[gpu].legacy;
    if (l.pstateCount == 0) return kNotSupported;
    // The clear uses the size taken from the caller's version word, so versions 2 and 3 get 0x2494
    // bytes and version 1 gets 0x1890.
    ClearBody(r, RecordSize(r));
    uint32_t count = std::min<uint32_t>(l.pstateCount, kMaxLegacyPstates);
    Wr32(r, 8, count);
    // Each P-state reports two clock domains and one voltage domain.
    Wr32(r, 12, 2);
    Wr32(r, 16, 1);
    if (version == 1) return kOk;   // the oldest record carries the counts only
    // The two clocks report domain ids 0 and 4, carrying clockKHz[0] and clockKHz[1] in that
    // order.
    const uint32_t domains[2] = {0, 4};
    for (uint32_t k = 0; k < count; ++k) {
        // Entries are 584 bytes apart after the header; clock sub-entries sit 12 bytes apart from
        // byte 8, the voltage sub-entry at 392. Sixteen entries end exactly at 20 + 16*584 =
        // 0x2494.
        size_t at = 20 + 584 * size_t(k);
        Wr32(r, at, l.pstates[k].id);
        for (int c = 0; c < 2; ++c) {
            Wr32(r, at + 8 + 12 * c, domains[c]);
            Wr32(r, at + 8 + 12 * c + 8, l.pstates[k].clockKHz[c]);
        }
        Wr32(r, at + 392, 0);
        Wr32(r, at + 392 + 8, l.pstates[k].voltageMV);
    }
    return kOk;
}

int32_t GetPerfClocks(State& s, int gpu, uint32_t, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 0x2A74}, {1, 0x2A74}}, s.versions.perfClocks, nullptr))
        return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksLegacy || g.legacy.levelCount == 0) return kNotSupported;
    ClearBody(r, 0x2A74);
    uint32_t levels = std::min<uint32_t>(g.legacy.levelCount, kMaxLegacyLevels);
    Wr32(r, 4, levels);
    Wr32(r, 12, 2);
    for (uint32_t L = 0; L < levels; ++L) {
        for (int c = 0; c < 2; ++c) {
            // Each level is 904 bytes from offset 28 and holds two 28-byte clock entries, each
            // with four kHz values from byte 8.
            size_t at = 28 + 904 * size_t(L) + 28 * size_t(c);
            const LegacyClock& e = g.legacy.levels[L][c];
            Wr32(r, at + 0, e.domainId);
            for (int i = 0; i < 4; ++i) Wr32(r, at + 8 + 4 * size_t(i), e.kHz[i]);
        }
    }
    return kOk;
}

int32_t SetPerfClocks(State& s, int gpu, uint32_t, uint8_t* r)
{
    // Only version 2 is accepted here, while GetPerfClocks also takes version 1.
    if (AcceptVersion(r, {{2, 0x2A74}}, s.versions.perfClocks, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksLegacy || g.legacy.levelCount == 0) return kNotSupported;
    if (g.debugMode) return kDebugMode;
    // The record carries one change: the level at 20, the domain at 28 and the new frequency at
    // 36.
    uint32_t level = Rd32(r, 20), domain = Rd32(r, 28), khz = Rd32(r, 36);
    // Word 12 must name exactly one entry and bit 0 of word 52 must be set; the level must lie
    // below levelCount.
    if (Rd32(r, 12) != 1 || !(Rd32(r, 52) & 1) || level >= g.legacy.levelCount) return kInvalidArgument;
    for (LegacyClock& e : g.legacy.levels[level]) {
        if (e.domainId != domain) continue;
        // The card takes clocks between its lowest level's and twice its top level's.
        if (khz == 0 || khz > 2 * g.legacy.levels[g.legacy.levelCount - 1][&e - g.legacy.levels[level]].kHz[0])
            return kInvalidArgument;
        // Only the first of the four kHz values changes.
        e.kHz[0] = khz;
        LogSet(s, gpu, "SetPerfClocks level=" + std::to_string(level) + " domain=" +
                           std::to_string(domain) + " khz=" + std::to_string(khz));
        SettleGpu(g);
        return kOk;
    }
    // No clock at that level carries the domain.
    return kInvalidArgument;
}

int32_t GetClockDomainsInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, kDomainsBytes}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksVf) return kNotSupported;
    ClearBody(r, kDomainsBytes);
    uint32_t mask = 0;
    for (int d = 0; d < kVfDomains; ++d) {
        const VfDomain& dom = g.vfDomains[d];
        if (!dom.present) continue;
        mask |= 1u << d;
        // Present domain d takes the 72-byte entry at 40 + 72*d and bit d of the mask at 4; absent
        // domains leave zeroed entries.
        size_t at = 40 + 72 * size_t(d);
        Wr32(r, at + 0, 0);
        Wr32(r, at + 4, dom.domainId);
        Wr32(r, at + 40, uint32_t(dom.offsetMaxKHz));
        Wr32(r, at + 44, uint32_t(dom.offsetMinKHz));
        r[at + 48] = uint8_t(dom.firstPoint);
        r[at + 49] = uint8_t(dom.lastPoint);
    }
    Wr32(r, 4, mask);
    return kOk;
}

int32_t GetVfPointsInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, kPointsInfoBytes}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksVf) return kNotSupported;
    ClearBody(r, kPointsInfoBytes);
    for (int j = 0; j < kMaxVfPoints; ++j) {
        const VfPoint& p = g.vfPoints[j];
        if (!p.present) continue;
        // Sets the presence bit for point j and writes its kind into a 24-byte entry from 68.
        r[4 + j / 8] |= uint8_t(1u << (j % 8));
        Wr32(r, 68 + 24 * size_t(j), p.kind);
    }
    return kOk;
}

int32_t GetVfPointsControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, kControlBytes}}, 2, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksVf) return kNotSupported;
    uint8_t mask[32];
    // The caller's mask at 4 selects the points to report, so it is saved across ClearBody and
    // restored before the loop reads it.
    std::memcpy(mask, r + 4, 32);
    ClearBody(r, kControlBytes);
    std::memcpy(r + 4, mask, 32);
    for (int j = 0; j < kMaxVfPoints; ++j) {
        if (!MaskBit(r, 4, j) || !g.vfPoints[j].present) continue;
        // Control entries are 36 bytes from 68; only kind (+0) and offset (+20) are filled.
        size_t at = 68 + 36 * size_t(j);
        Wr32(r, at + 0, g.vfPoints[j].kind);
        Wr32(r, at + 20, uint32_t(g.vfPoints[j].offsetKHz));
    }
    return kOk;
}

int32_t SetVfPointsControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, kControlBytes}}, 2, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksVf) return kNotSupported;
    if (g.debugMode) return kDebugMode;
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < kMaxVfPoints; ++j) {
            if (!MaskBit(r, 4, j)) continue;
            int d = DomainOfPoint(g, j);
            VfPoint& p = g.vfPoints[j];
            int32_t offset = RdS32(r, 68 + 36 * size_t(j) + 20);
            // A masked point must fall in a present domain, be present and be of kind 0, and its
            // offset must lie within that domain's limits; one bad point refuses the record before
            // any change.
            if (d < 0 || !p.present || p.kind != 0 ||
                !InRange(offset, g.vfDomains[d].offsetMinKHz, g.vfDomains[d].offsetMaxKHz))
                return kInvalidArgument;
            // Unchanged offsets are skipped, so the log shows only real changes.
            if (pass == 1 && p.offsetKHz != offset) {
                p.offsetKHz = offset;
                LogSet(s, gpu, "SetVfPointsControl point=" + std::to_string(j) +
                                   " offset_khz=" + std::to_string(offset));
            }
        }
    }
    SettleGpu(g);
    return kOk;
}

int32_t GetVfPointsStatus(State& s, int gpu, uint8_t* r)
{
    // The newest record is larger than a version word's 16-bit size field:
    // its word 0x35B0C stands for 88 844 bytes. Known words, newest first,
    // with the rank the driver's known-version setting compares against.
    const struct {
        uint32_t word, size, rank;
    } known[] = {{0x35B0C, 88844, 3}, {0x21C28, 7208, 2}, {0x11C28, 7208, 1}};
    size_t size = 0;
    for (const auto& k : known)
        if (Rd32(r, 0) == k.word && k.rank <= s.versions.vfStatus) size = k.size;
    if (size == 0) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.clockGeneration != kClocksVf) return kNotSupported;
    uint8_t mask[32];
    std::memcpy(mask, r + 4, 32);
    ClearBody(r, size);
    std::memcpy(r + 4, mask, 32);
    // The older, smaller records carry the points that fit.
    for (int j = 0; j < kMaxVfPoints && 160 + 348 * size_t(j) <= size; ++j) {
        const VfPoint& p = g.vfPoints[j];
        if (!MaskBit(r, 4, j) || !p.present) continue;
        size_t at = 348 * size_t(j);
        Wr32(r, 116 + at, p.frequencyKHz);
        Wr32(r, 120 + at, p.voltageUV);
        // The effective frequency adds the signed offset in 64 bits: 1800000 kHz with offset
        // -45000 reports 1755000.
        Wr32(r, 156 + at, uint32_t(int64_t(p.frequencyKHz) + p.offsetKHz));
    }
    return kOk;
}

int32_t GetVoltageBoost(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x28}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (!g.boostPresent) return kNotSupported;
    ClearBody(r, 0x28);
    // The boost percent is the single byte at 4.
    r[4] = uint8_t(g.boostPercent);
    return kOk;
}

int32_t SetVoltageBoost(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x28}}, 1, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (!g.boostPresent) return kNotSupported;
    if (g.debugMode) return kDebugMode;
    // Values 0 to 100 are accepted.
    if (r[4] > 100) return kInvalidArgument;
    g.boostPercent = r[4];
    LogSet(s, gpu, "SetVoltageBoost percent=" + std::to_string(g.boostPercent));
    return kOk;
}

// Writes a scan result into the VF curve and returns the average applied offset per domain in MHz.
void ApplyScanResult(State& s, int gpu, int32_t* gainMHz, int32_t* memoryGainMHz)
{
    Gpu& g = s.gpus[gpu];
    *gainMHz = 0;
    *memoryGainMHz = 0;
    // Both outputs are zeroed first, so cards without a VF curve report no gain.
    if (g.clockGeneration != kClocksVf) return;
    // Low-voltage points gain more than the top of the curve, as on real
    // silicon; offsets come in 15 MHz steps and stay within the domain's limits.
    for (int d = 0; d < kVfDomains; ++d) {
        const VfDomain& dom = g.vfDomains[d];
        // Skips a domain whose point range is reversed or runs past the point table.
        if (!dom.present || dom.lastPoint >= uint32_t(kMaxVfPoints) || dom.firstPoint > dom.lastPoint)
            continue;
        int n = int(dom.lastPoint - dom.firstPoint + 1);
        int64_t sum = 0;
        for (int k = 0; k < n; ++k) {
            VfPoint& p = g.vfPoints[dom.firstPoint + k];
            // Domain 0 falls linearly from 120% of gainMHz at its first point to 80% at its last;
            // other domains take memoryGainMHz flat. With gain 100 and n = 5, point 2 wants
            // 100*1000*(120 - 20)/100 = 100000 kHz.
            int64_t want = d == 0 ? int64_t(g.scan.gainMHz) * 1000 * (120 - 40 * k / std::max(n - 1, 1)) / 100
                                  : int64_t(g.scan.memoryGainMHz) * 1000;
            // Truncates toward zero to a multiple of 15000 kHz: 110000 becomes 105000, and -20000
            // becomes -15000.
            want = want / 15000 * 15000;
            p.offsetKHz = int32_t(std::clamp<int64_t>(want, dom.offsetMinKHz, dom.offsetMaxKHz));
            sum += p.offsetKHz;
        }
        // The average uses the clamped offsets, truncated to MHz; the five points 120000, 105000,
        // 90000, 90000 and 75000 sum to 480000 and give 96.
        int32_t average = int32_t(sum / n / 1000);
        if (d == 0) *gainMHz = average;
        else *memoryGainMHz = average;
    }
    // Settles once after all domains are written.
    SettleGpu(g);
}

} // namespace vgpu::nv
