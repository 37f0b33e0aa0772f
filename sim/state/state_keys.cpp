/*
 * Translates between text keys such as "gpu0.fan1.min_duty" and the fields of State. VisitMachine
 * walks every key once and hands each field by reference to a Visitor: Setter parses a value into
 * the one matching field, Getter formats the one matching field, and Dumper formats all present
 * fields. ApplyStateKey first routes the keys the walk does not cover (bus devices, the frame-rate
 * SDK, status faults, time.ms, action keys) and only then runs the Setter. ReadStateKey and
 * DumpState consult the module listings after the walk. ResetState sets the defaults that scenario
 * keys then change.
 */
#include "state_keys.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "physics.h"

namespace vgpu {
namespace {

// One walk over every key serves get, set and dump, so the three can never
// disagree about a name. A visitor sees each key with a reference to its field.
class Visitor {
public:
    // Wants lets a visitor skip whole groups: each group in the walk is gated by a prefix check,
    // so a Setter or Getter hunting one key never descends into the others.
    virtual ~Visitor() = default;
    // Whether keys under `prefix` ("gpu0.fan1.") are of interest.
    virtual bool Wants(const std::string& prefix) = 0;
    // Dumps list only what a card has (fans up to its count, ...).
    virtual bool OnlyPresent() const { return false; }
    // Each callback gets the key and a reference to the field, so the same walk writes fields for
    // the Setter and only reads them for the Getter and Dumper. The kind decides the text form:
    // Hex as 0x%08X, Q8 as degrees with two decimals, Bytes as blank-separated hex.
    virtual void U32(const std::string& key, uint32_t& value) = 0;
    virtual void I32(const std::string& key, int32_t& value) = 0;
    virtual void Hex(const std::string& key, uint32_t& value) = 0;
    virtual void Q8(const std::string& key, int32_t& value) = 0;   // shown as °C
    virtual void Text(const std::string& key, char* text, size_t capacity) = 0;
    virtual void Enum(const std::string& key, uint32_t& value, const char* const* names,
                      uint32_t count) = 0;
    virtual void Bytes(const std::string& key, uint8_t* bytes, size_t length) = 0;
};

// Enum stores the position of the matched word, so the order here must agree with the values of
// kClocksVf, kClocksPstates20 and kClocksLegacy that the walk and physics compare against.
const char* const kGenerations[] = {"vf", "pstates20", "legacy"};
const char* const kFanInterfaces[] = {"coolers", "legacy", "none"};
const char* const kInit[] = {"ok", "fail"};
// Index 0 is graphics and 1 is memory throughout; vf domains, clock.* and levels.lN.* keys all
// take their domain word from this table.
const char* const kDomainNames[kVfDomains] = {"graphics", "memory"};

// Num("fan", 2) gives "fan2"; it builds every indexed segment of a key.
std::string Num(const char* base, int i) { return base + std::to_string(i); }

// Per-fan keys under prefix p, e.g. "gpu0.fan1.". Scalar fields are offered unconditionally and
// the visitor filters by exact key, while each curve point is gated by Wants so a lookup for
// another point skips it.
void VisitFan(Visitor& v, const std::string& p, Fan& f)
{
    v.U32(p + "cooler", f.coolerId);
    v.U32(p + "min_duty", f.minDuty);
    v.U32(p + "max_duty", f.maxDuty);
    v.U32(p + "default_min_duty", f.defaultMinDuty);
    v.U32(p + "default_max_duty", f.defaultMaxDuty);
    v.U32(p + "rpm_min", f.rpmMin);
    v.U32(p + "rpm_max", f.rpmMax);
    v.U32(p + "rpm_limits", f.rpmLimitsValid);
    v.U32(p + "manual", f.manual);
    v.U32(p + "manual_duty", f.manualDuty);
    v.U32(p + "duty", f.duty);
    v.U32(p + "rpm", f.rpm);
    v.U32(p + "policy", f.policyPresent);
    for (int k = 0; k < 3; ++k) {
        std::string c = p + Num("curve.p", k) + ".";
        if (v.Wants(c)) {
            v.Q8(c + "temp", f.curveTempQ8[k]);
            v.U32(c + "dutyq16", f.curveDutyQ16[k]);
            v.U32(c + "rpm", f.curveRpm[k]);
        }
        std::string d = p + Num("default_curve.p", k) + ".";
        if (v.Wants(d)) {
            v.Q8(d + "temp", f.defaultCurveTempQ8[k]);
            v.U32(d + "dutyq16", f.defaultCurveDutyQ16[k]);
            v.U32(d + "rpm", f.defaultCurveRpm[k]);
        }
    }
    v.U32(p + "curve.is_default", f.curveIsDefault);
    v.U32(p + "arbiter", f.arbiterPresent);
    v.U32(p + "fanstop", f.fanStop);
}

void VisitP20Voltage(Visitor& v, const std::string& p, P20Voltage& e)
{
    v.U32(p + "domain", e.domainId);
    v.U32(p + "uv", e.voltageUV);
    v.I32(p + "delta_uv", e.deltaUV);
    v.I32(p + "delta_min_uv", e.deltaMinUV);
    v.I32(p + "delta_max_uv", e.deltaMaxUV);
}

void VisitClocks(Visitor& v, const std::string& g, Gpu& gpu)
{
    v.Enum(g + "clocks.generation", gpu.clockGeneration, kGenerations, 3);
    // For a Setter or Getter, present is true, so the blocks of all three clock generations are
    // reachable whatever the card uses; a Dumper lists only the block of the card's own
    // generation.
    bool present = !v.OnlyPresent();
    if (v.Wants(g + "vf.") && (present || gpu.clockGeneration == kClocksVf)) {
        for (int d = 0; d < kVfDomains; ++d) {
            std::string p = g + "vf." + kDomainNames[d] + ".";
            if (!v.Wants(p)) continue;
            VfDomain& dom = gpu.vfDomains[d];
            v.U32(p + "present", dom.present);
            v.U32(p + "domain", dom.domainId);
            v.I32(p + "offset_min_khz", dom.offsetMinKHz);
            v.I32(p + "offset_max_khz", dom.offsetMaxKHz);
            v.U32(p + "first", dom.firstPoint);
            v.U32(p + "last", dom.lastPoint);
        }
        if (v.Wants(g + "vf.p")) {
            for (int j = 0; j < kMaxVfPoints; ++j) {
                VfPoint& pt = gpu.vfPoints[j];
                // Dumps skip absent points with continue rather than stopping, because presence is
                // kept per point rather than as a count.
                if (v.OnlyPresent() && !pt.present) continue;
                std::string p = g + Num("vf.p", j) + ".";
                if (!v.Wants(p)) continue;
                v.U32(p + "present", pt.present);
                v.U32(p + "kind", pt.kind);
                v.U32(p + "khz", pt.frequencyKHz);
                v.U32(p + "uv", pt.voltageUV);
                v.I32(p + "offset_khz", pt.offsetKHz);
            }
        }
    }
    if (v.Wants(g + "p20.") && (present || gpu.clockGeneration == kClocksPstates20)) {
        Pstates20& s = gpu.p20;
        std::string p = g + "p20.";
        v.U32(p + "editable", s.editable);
        v.U32(p + "pstates", s.pstateCount);
        v.U32(p + "clocks", s.clockCount);
        v.U32(p + "basevolts", s.baseVoltageCount);
        v.U32(p + "overvolts", s.overVoltageCount);
        v.U32(p + "step_uv", s.voltageStepUV);
        for (int k = 0; k < kMaxP20States; ++k) {
            // Dumps stop at pstateCount and, within each pstate, at clockCount; get and set reach
            // all kMaxP20States slots and both clock entries.
            if (v.OnlyPresent() && uint32_t(k) >= s.pstateCount) break;
            std::string ps = p + Num("ps", k) + ".";
            if (!v.Wants(ps)) continue;
            P20State& st = s.pstates[k];
            v.U32(ps + "id", st.id);
            for (int c = 0; c < 2; ++c) {
                if (v.OnlyPresent() && uint32_t(c) >= s.clockCount) break;
                std::string cp = ps + Num("clk", c) + ".";
                if (!v.Wants(cp)) continue;
                P20Clock& e = st.clocks[c];
                v.U32(cp + "domain", e.domainId);
                v.U32(cp + "type", e.type);
                v.I32(cp + "delta_khz", e.deltaKHz);
                v.I32(cp + "delta_min_khz", e.deltaMinKHz);
                v.I32(cp + "delta_max_khz", e.deltaMaxKHz);
                v.U32(cp + "khz", e.frequencyKHz);
                v.U32(cp + "max_khz", e.maxFrequencyKHz);
            }
            // Each pstate's base voltage sits under "psK.volt."; the single over-voltage entry
            // under "p20.ov." uses the same fields.
            if (v.Wants(ps + "volt.")) VisitP20Voltage(v, ps + "volt.", st.baseVoltage);
        }
        if (v.Wants(p + "ov.")) VisitP20Voltage(v, p + "ov.", s.overVoltage);
    }
    if (v.Wants(g + "levels.") && (present || gpu.clockGeneration == kClocksLegacy)) {
        Legacy& l = gpu.legacy;
        v.U32(g + "levels.count", l.levelCount);
        for (int L = 0; L < kMaxLegacyLevels; ++L) {
            if (v.OnlyPresent() && uint32_t(L) >= l.levelCount) break;
            for (int d = 0; d < 2; ++d) {
                // Keys look like "gpu0.levels.l2.memory.khz3". Physics reads only khz0, from the
                // top level, or from level 0 when the load is zero.
                std::string p = g + Num("levels.l", L) + "." + kDomainNames[d] + ".";
                if (!v.Wants(p)) continue;
                v.U32(p + "domain", l.levels[L][d].domainId);
                for (int c = 0; c < 4; ++c) v.U32(p + Num("khz", c), l.levels[L][d].kHz[c]);
            }
        }
    }
    if (v.Wants(g + "lpstates.") && (present || gpu.clockGeneration == kClocksLegacy)) {
        Legacy& l = gpu.legacy;
        v.U32(g + "lpstates.count", l.pstateCount);
        for (int k = 0; k < kMaxLegacyPstates; ++k) {
            if (v.OnlyPresent() && uint32_t(k) >= l.pstateCount) break;
            std::string p = g + Num("lpstates.p", k) + ".";
            if (!v.Wants(p)) continue;
            v.U32(p + "id", l.pstates[k].id);
            v.U32(p + "graphics_khz", l.pstates[k].clockKHz[0]);
            v.U32(p + "memory_khz", l.pstates[k].clockKHz[1]);
            v.U32(p + "mv", l.pstates[k].voltageMV);
        }
    }
    v.U32(g + "boost.present", gpu.boostPresent);
    v.U32(g + "boost.percent", gpu.boostPercent);
}

void VisitPolicies(Visitor& v, const std::string& g, Gpu& gpu)
{
    if (v.Wants(g + "power.")) {
        v.U32(g + "power.count", gpu.powerPolicyCount);
        v.U32(g + "power.default_mw", gpu.powerDefaultMw);
        v.U32(g + "power.channels", gpu.powerChannelCount);
        for (int i = 0; i < kMaxPolicies; ++i) {
            // Policies and channels share this index loop but have separate counts, so a dump
            // tests each count on its own instead of breaking out. Channel readings live at
            // "power.chN.drawn_pcm" and are not gated by Wants.
            if (!v.OnlyPresent() || uint32_t(i) < gpu.powerPolicyCount) {
                std::string p = g + Num("power.p", i) + ".";
                if (v.Wants(p)) {
                    PowerPolicy& e = gpu.power[i];
                    v.U32(p + "id", e.policyId);
                    v.U32(p + "pstate", e.pstateId);
                    v.U32(p + "min_pcm", e.minPcm);
                    v.U32(p + "default_pcm", e.defaultPcm);
                    v.U32(p + "max_pcm", e.maxPcm);
                    v.U32(p + "target_pcm", e.targetPcm);
                    v.U32(p + "flags", e.flags);
                }
            }
            if (!v.OnlyPresent() || uint32_t(i) < gpu.powerChannelCount)
                v.U32(g + Num("power.ch", i) + ".drawn_pcm", gpu.powerDrawnPcm[i]);
        }
    }
    if (v.Wants(g + "thermal.")) {
        v.U32(g + "thermal.count", gpu.thermalPolicyCount);
        for (int i = 0; i < kMaxPolicies; ++i) {
            if (v.OnlyPresent() && uint32_t(i) >= gpu.thermalPolicyCount) break;
            std::string p = g + Num("thermal.p", i) + ".";
            if (!v.Wants(p)) continue;
            ThermalPolicy& e = gpu.thermal[i];
            v.U32(p + "id", e.policyId);
            v.U32(p + "pstate", e.pstateId);
            v.Q8(p + "min", e.minQ8);
            v.Q8(p + "default", e.defaultQ8);
            v.Q8(p + "max", e.maxQ8);
            v.U32(p + "flag", e.flag);
            v.Q8(p + "target", e.targetQ8);
            v.U32(p + "priority", e.priority);
        }
    }
}

void VisitZones(Visitor& v, const std::string& g, Gpu& gpu)
{
    // The prefix "zone" covers both the "zones." summary keys and every "zoneN." entry; a dump
    // lists no entries when zonesPresent is 0.
    if (!v.Wants(g + "zone")) return;
    v.U32(g + "zones.present", gpu.zonesPresent);
    v.U32(g + "zones.count", gpu.zones.count);
    for (int z = 0; z < kMaxZones; ++z) {
        if (v.OnlyPresent() && (!gpu.zonesPresent || uint32_t(z) >= gpu.zones.count)) break;
        std::string p = g + Num("zone", z) + ".";
        if (!v.Wants(p)) continue;
        // Type and control mode are the entry's first two 32-bit words; the
        // mode's data follows from byte 8.
        uint8_t* cur = gpu.zones.current[z];
        uint8_t* def = gpu.zones.defaults[z];
        // The walk touches 36 bytes of each entry, current and default alike, as three hex slices.
        v.Bytes(p + "type", cur, 4);
        v.Bytes(p + "mode", cur + 4, 4);
        v.Bytes(p + "data", cur + 8, 28);
        v.Bytes(p + "default.type", def, 4);
        v.Bytes(p + "default.mode", def + 4, 4);
        v.Bytes(p + "default.data", def + 8, 28);
    }
}

// The order of calls here is the order of a dump's lines; for get and set only the exact key
// matters.
void VisitGpu(Visitor& v, const std::string& g, Gpu& gpu)
{
    v.Text(g + "name", gpu.name, sizeof gpu.name);
    v.Hex(g + "pci.device", gpu.deviceId);
    v.Hex(g + "pci.subsystem", gpu.subSystemId);
    v.Hex(g + "pci.revision", gpu.revisionId);
    v.Hex(g + "pci.ext", gpu.extDeviceId);
    v.Hex(g + "vbios.revision", gpu.biosRevision);
    v.Hex(g + "vbios.oem", gpu.biosOemRevision);
    v.U32(g + "bus.type", gpu.busType);
    v.U32(g + "bus.lanes", gpu.pcieLanes);
    v.U32(g + "memory.kb", gpu.memoryKB);
    v.U32(g + "memory.type", gpu.memoryType);
    v.U32(g + "cores", gpu.coreCount);
    v.U32(g + "pipes", gpu.shaderPipes);
    v.U32(g + "subpipes", gpu.shaderSubPipes);
    v.U32(g + "partitions", gpu.partitions);
    v.Hex(g + "arch", gpu.arch);
    v.Hex(g + "impl", gpu.impl);
    v.Hex(g + "arch_rev", gpu.archRev);
    v.U32(g + "kind", gpu.gpuKind);
    v.U32(g + "tcc", gpu.tcc);
    v.U32(g + "debug", gpu.debugMode);

    // Q8 values are 1/256 °C, while temp.min and temp.max are whole degrees passed as I32.
    v.Q8(g + "temp", gpu.tempQ8);
    v.I32(g + "temp.min", gpu.tempMinC);
    v.I32(g + "temp.max", gpu.tempMaxC);
    v.Q8(g + "ambient", gpu.ambientQ8);
    v.U32(g + "load", gpu.load);
    v.U32(g + "load.target", gpu.loadTarget);
    for (int i = 0; i < 4; ++i) v.U32(g + Num("usage", i), gpu.usage[i]);
    v.Hex(g + "usage.mask", gpu.usagePresentMask);
    v.U32(g + "pstate", gpu.pstate);
    for (int d = 0; d < 2; ++d) {
        std::string p = g + "clock." + kDomainNames[d] + ".";
        if (!v.Wants(p)) continue;
        v.U32(p + "base_khz", gpu.baseKHz[d]);
        v.U32(p + "boost_khz", gpu.boostKHz[d]);
        v.U32(p + "current_khz", gpu.currentKHz[d]);
    }
    v.U32(g + "voltage.uv", gpu.coreVoltageUV);
    v.U32(g + "voltage.rails_field36", gpu.railsField36);
    v.U32(g + "voltage.domains", gpu.voltageDomainCount);

    VisitClocks(v, g, gpu);
    VisitPolicies(v, g, gpu);

    v.Enum(g + "fans.interface", gpu.fanInterface, kFanInterfaces, 3);
    v.U32(g + "fans.count", gpu.fanCount);
    v.U32(g + "tach", gpu.tachPresent);
    for (int f = 0; f < kMaxFans; ++f) {
        if (v.OnlyPresent() && uint32_t(f) >= gpu.fanCount) break;
        // Fan keys count from 1, so "gpu0.fan1." is fans[0], matching the numbering the fanN.copy
        // action uses.
        std::string p = g + Num("fan", f + 1) + ".";
        if (v.Wants(p)) VisitFan(v, p, gpu.fans[f]);
    }
    VisitZones(v, g, gpu);

    if (v.Wants(g + "bios.")) {
        v.Text(g + "bios.partnumber", gpu.bios.partNumber, sizeof gpu.bios.partNumber);
        v.U32(g + "bios.size", gpu.bios.sizeBytes);
        v.Text(g + "bios.eeprom", gpu.bios.eeprom, sizeof gpu.bios.eeprom);
        v.Hex(g + "bios.seed", gpu.bios.seed);
    }
    if (v.Wants(g + "scan.")) {
        v.I32(g + "scan.gain_mhz", gpu.scan.gainMHz);
        v.I32(g + "scan.memory_gain_mhz", gpu.scan.memoryGainMHz);
        v.U32(g + "scan.running", gpu.scan.running);
        v.U32(g + "scan.progress", gpu.scan.progress);
        v.U32(g + "scan.completed", gpu.scan.completed);
        v.I32(g + "scan.last_gain_mhz", gpu.scan.lastGainMHz);
        v.I32(g + "scan.last_memory_gain_mhz", gpu.scan.lastMemoryGainMHz);
    }
    v.U32(g + "i2c.transfers", gpu.i2cTransfers);
}

void VisitMachine(Visitor& v, State& s)
{
    v.Text("scenario", s.scenario, sizeof s.scenario);
    v.U32("driver.present", s.driverPresent);
    v.Enum("driver.init", s.driverInitFails, kInit, 2);
    v.U32("driver.version", s.driverVersion);
    v.Text("driver.branch", s.driverBranch, sizeof s.driverBranch);
    if (v.Wants("driver.ver.")) {
        DriverVersions& d = s.versions;
        v.U32("driver.ver.pstates20", d.pstates20);
        v.U32("driver.ver.thermal_settings", d.thermalSettings);
        v.U32("driver.ver.clock_frequencies", d.clockFrequencies);
        v.U32("driver.ver.cooler_settings", d.coolerSettings);
        v.U32("driver.ver.fan_policies", d.fanPolicies);
        v.U32("driver.ver.fan_policy_control", d.fanPolicyControl);
        v.U32("driver.ver.power_info", d.powerInfo);
        v.U32("driver.ver.thermal_info", d.thermalInfo);
        v.U32("driver.ver.perf_clocks", d.perfClocks);
        v.U32("driver.ver.pstates_info", d.pstatesInfo);
        v.U32("driver.ver.vf_status", d.vfStatus);
        v.U32("driver.ver.fan_coolers", d.fanCoolers);
    }
    v.U32("scan.ms", s.scanDurationMs);
    v.U32("scan.final_delay_ms", s.scanFinalDelayMs);
    v.U32("scan.final_callback", s.scanFinalCallback);
    v.U32("drs.frl.present", s.frlPresent);
    v.U32("drs.frl.value", s.frlValue);
    v.U32("time.running", s.timeRunning);
    v.Hex("fault.i2c.address", s.i2cFailAddress);
    v.U32("fault.i2c.nth", s.i2cFailNth);
    // Status faults appear only for occupied slots (non-zero id), with the id in eight upper-case
    // hex digits. Because Getter compares keys exactly, asking for "fault.status.0000abcd" finds
    // nothing where "fault.status.0000ABCD" would. Setting these keys never reaches the walk.
    for (auto& f : s.statusFaults) {
        if (f.id == 0) continue;
        char key[32];
        std::snprintf(key, sizeof key, "fault.status.%08X", unsigned(f.id));
        v.I32(key, f.status);
    }
    v.U32("gpus", s.gpuCount);
    // A dump lists GPUs up to gpuCount; get and set reach all kMaxGpus slots.
    for (int i = 0; i < kMaxGpus; ++i) {
        if (v.OnlyPresent() && uint32_t(i) >= s.gpuCount) break;
        std::string g = Num("gpu", i) + ".";
        if (v.Wants(g)) VisitGpu(v, g, s.gpus[i]);
    }
}

// ---- Value text ----

bool ParseInt(const std::string& text, long long* out)
{
    // Base 0 lets strtoll take decimal, "0x" hex and leading-zero octal, so "010" is 8. A value
    // beyond long long sets errno and is refused, as is any trailing text such as "12 MHz".
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

bool ParseDouble(const std::string& text, double* out)
{
    // strtod gives an infinity on overflow, which isfinite turns into a failure, and "nan" and
    // "inf" are refused the same way. Trailing text fails as in ParseInt.
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

std::string Q8Text(int32_t q8)
{
    char buf[32];
    // Two decimals of q8/256, e.g. 16000 gives "62.50".
    std::snprintf(buf, sizeof buf, "%.2f", q8 / 256.0);
    return buf;
}

std::string HexText(uint32_t v)
{
    char buf[16];
    // For example, 255 becomes "0x000000FF", which Setter parses back through base-0 strtoll.
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(v));
    return buf;
}

std::string BytesText(const uint8_t* bytes, size_t length)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < length; ++i) {
        // Upper-case pairs separated by single blanks, e.g. {0x01, 0xAB} gives "01 AB", the form
        // Setter::Bytes reads.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

// Writes the value into the one field whose key equals key_ exactly. found records that the key
// exists, ok that the value was accepted, and why the reason when it was not. Fields are assigned
// only after the value parses, so a refused value leaves the field as it was. key_ and value_ are
// references, so both strings must outlive the Setter.
class Setter : public Visitor {
public:
    Setter(const std::string& key, const std::string& value) : key_(key), value_(value) {}
    bool found = false, ok = false;
    std::string why;

    bool Wants(const std::string& prefix) override
    {
        // Once the key is found, every prefix is refused, which prunes the rest of the walk.
        return !found && key_.compare(0, prefix.size(), prefix) == 0;
    }
    void U32(const std::string& key, uint32_t& value) override
    {
        long long v;
        // Accepts 0..4294967295 in any base ParseInt takes; "-1" is refused rather than wrapped.
        if (Hit(key) && Check(ParseInt(value_, &v) && v >= 0 && v <= 0xFFFFFFFFLL))
            value = uint32_t(v);
    }
    void I32(const std::string& key, int32_t& value) override
    {
        long long v;
        if (Hit(key) && Check(ParseInt(value_, &v) && v >= INT32_MIN && v <= INT32_MAX))
            value = int32_t(v);
    }
    // Hex fields take the same input as U32, so both "4660" and "0x1234" store 0x00001234.
    void Hex(const std::string& key, uint32_t& value) override { U32(key, value); }
    void Q8(const std::string& key, int32_t& value) override
    {
        double c;
        // Accepts degrees strictly between -1000 and 1000, rounded to the nearest 1/256, so "45.5"
        // stores 11648.
        if (Hit(key) && Check(ParseDouble(value_, &c) && c > -1000 && c < 1000))
            value = int32_t(std::lround(c * 256));
    }
    void Text(const std::string& key, char* text, size_t capacity) override
    {
        if (!Hit(key)) return;
        // The text must leave room for a terminating zero, so capacity 16 allows at most 15
        // characters. The rest of the buffer is zeroed so no old text remains.
        if (!Check(value_.size() < capacity, "text too long")) return;
        std::memset(text, 0, capacity);
        std::memcpy(text, value_.data(), value_.size());
    }
    void Enum(const std::string& key, uint32_t& value, const char* const* names,
              uint32_t count) override
    {
        if (!Hit(key)) return;
        // The match is exact and case-sensitive; on no match ok stays false and why lists the
        // accepted words.
        for (uint32_t i = 0; i < count; ++i) {
            if (value_ == names[i]) { value = i; ok = true; return; }
        }
        why = "expected one of:";
        for (uint32_t i = 0; i < count; ++i) why += std::string(" ") + names[i];
    }
    void Bytes(const std::string& key, uint8_t* bytes, size_t length) override
    {
        if (!Hit(key)) return;
        // Hex bytes separated by blanks; fewer than the field clears the rest.
        uint8_t parsed[64] = {};
        size_t n = 0;
        const char* p = value_.c_str();
        while (*p) {
            if (*p == ' ') { ++p; continue; }
            char* end = nullptr;
            unsigned long b = std::strtoul(p, &end, 16);
            // Each token must be one hex byte ending at a blank or the end of the text, with at
            // most length tokens, so "1FF" or "01,02" fail.
            if (end == p || b > 0xFF || n >= length || (*end && *end != ' ')) {
                why = "expected up to " + std::to_string(length) + " hex bytes";
                return;
            }
            parsed[n++] = uint8_t(b);
            p = end;
        }
        // parsed starts zeroed, so a short list pads with zeros: "01 02" into a 4-byte field
        // stores 01 02 00 00, and an empty value clears the field. The fields visited are 4 or 28
        // bytes, within the 64-byte buffer.
        std::memcpy(bytes, parsed, length);
        ok = true;
    }

private:
    bool Hit(const std::string& key)
    {
        // Only the first exact match counts; found then blocks later visits of the same key.
        if (found || key != key_) return false;
        found = true;
        return true;
    }
    bool Check(bool good, const char* reason = "bad number")
    {
        // Check sets ok either way, so the outcome is that of the field Hit just accepted.
        ok = good;
        if (!good) why = reason;
        return good;
    }
    const std::string& key_;
    const std::string& value_;
};

// Formats each visited field and keeps the text of the one whose key equals key_; Wants stops the
// walk descending once that field is found.
class Getter : public Visitor {
public:
    explicit Getter(const std::string& key) : key_(key) {}
    bool found = false;
    std::string value;

    bool Wants(const std::string& prefix) override
    {
        return !found && key_.compare(0, prefix.size(), prefix) == 0;
    }
    void U32(const std::string& key, uint32_t& v) override { Emit(key, std::to_string(v)); }
    void I32(const std::string& key, int32_t& v) override { Emit(key, std::to_string(v)); }
    void Hex(const std::string& key, uint32_t& v) override { Emit(key, HexText(v)); }
    void Q8(const std::string& key, int32_t& v) override { Emit(key, Q8Text(v)); }
    void Text(const std::string& key, char* text, size_t capacity) override
    {
        // strnlen bounds the read by capacity, so a buffer filled to the end without a zero still
        // yields at most capacity characters.
        Emit(key, std::string(text, strnlen(text, capacity)));
    }
    void Enum(const std::string& key, uint32_t& v, const char* const* names,
              uint32_t count) override
    {
        // A stored number with no name, e.g. 7 against a three-word table, is shown as "7".
        Emit(key, v < count ? names[v] : std::to_string(v));
    }
    void Bytes(const std::string& key, uint8_t* bytes, size_t length) override
    {
        Emit(key, BytesText(bytes, length));
    }

protected:
    // Every value comes here as text; the getter keeps the one it was asked for.
    virtual void Emit(const std::string& key, const std::string& text)
    {
        if (found || key != key_) return;
        found = true;
        value = text;
    }

private:
    const std::string& key_;
};

// Every key of the machine as "key=value" lines.
class Dumper : public Getter {
public:
    // Lists every visited key as "key=value" lines in the walk's order. Wants is always true and
    // OnlyPresent narrows lists to their counts. Because this Emit replaces Getter's, the empty
    // key handed to the base is never compared.
    Dumper() : Getter(empty_) {}
    std::string out;
    bool Wants(const std::string&) override { return true; }
    bool OnlyPresent() const override { return true; }
    // Public here, so DumpState can append time.ms after the walk.
    void Emit(const std::string& key, const std::string& value) override
    {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    }

private:
    std::string empty_;
};

// "gpu3.led.kind" -> gpu 3, rest "led.kind" when the first segment after the
// GPU belongs to the bus devices.
bool SplitBusKey(const std::string& key, int* gpu, std::string* rest)
{
    if (key.compare(0, 3, "gpu") != 0) return false;
    size_t dot = key.find('.');
    // Only a single-digit GPU index is accepted: the dot must be at position 4, so
    // "gpu12.led.kind" and "gpu.led" are refused. rest keeps the matched segment, e.g. "led.kind",
    // and that is what goes to the bus-device module.
    if (dot == std::string::npos || dot == 3 || dot > 4) return false;
    char digit = key[3];
    if (digit < '0' || digit > '9') return false;
    int index = digit - '0';
    if (index >= kMaxGpus) return false;
    std::string tail = key.substr(dot + 1);
    for (const char* seg : {"led.", "loader.", "legacy."}) {
        if (tail.compare(0, std::strlen(seg), seg) == 0) {
            *gpu = index;
            *rest = tail;
            return true;
        }
    }
    return false;
}

struct DumpSink {
    // Context for the modules' Dump callbacks: EmitDump appends prefix, key, '=', value and a
    // newline to *out, with prefix "gpuN." for bus devices and empty otherwise.
    std::string* out;
    std::string prefix;
};

void EmitDump(void* context, const char* key, const char* value)
{
    DumpSink* sink = static_cast<DumpSink*>(context);
    *sink->out += sink->prefix + key + "=" + value + "\n";
}

// The point k of a linear curve from a to b over n points.
uint32_t Lerp(long long a, long long b, int k, int n)
{
    // Integer steps truncated toward zero: a=700000, b=1000000, n=4 gives 700000, 800000, 900000,
    // 1000000; n of 1 yields a.
    return n <= 1 ? uint32_t(a) : uint32_t(a + (b - a) * k / (n - 1));
}

// Set-only keys that write many fields at once.
bool ApplyActionKey(State& s, const std::string& key, const std::string& value, bool* handled,
                    std::string* error)
{
    *handled = false;
    int g = -1;
    char action[48] = {};
    // A key not of the form gpuN.something, or with N out of range, is not an action, so returning
    // true with handled false sends it on to the ordinary keys. %47s stops at the first blank and
    // keeps action within its 48 bytes.
    if (std::sscanf(key.c_str(), "gpu%d.%47s", &g, action) != 2 || g < 0 || g >= kMaxGpus)
        return true;
    Gpu& gpu = s.gpus[g];
    std::string a = action;
    if (a == "vf.fill") {
        // FIRST LAST UV_FIRST UV_LAST KHZ_FIRST KHZ_LAST: a linear stretch of points.
        *handled = true;
        long long f, l, v0, v1, k0, k1;
        if (std::sscanf(value.c_str(), "%lld %lld %lld %lld %lld %lld", &f, &l, &v0, &v1, &k0,
                        &k1) != 6 || f < 0 || l < f || l >= kMaxVfPoints) {
            if (error) *error = "expected FIRST LAST UV_FIRST UV_LAST KHZ_FIRST KHZ_LAST";
            return false;
        }
        int n = int(l - f + 1);
        for (int k = 0; k < n; ++k) {
            VfPoint& p = gpu.vfPoints[f + k];
            p.present = 1;
            p.kind = 0;
            p.voltageUV = Lerp(v0, v1, k, n);
            p.frequencyKHz = Lerp(k0, k1, k, n);
        }
        return true;
    }
    int fan = 0, from = 0;
    char tail = 0;
    // sscanf only pre-filters. The exact comparison with "fanN.copy" rejects forms like
    // "fan01.copy" or "fan1.copier", which then fall through and are reported as unknown ordinary
    // keys.
    if (std::sscanf(action, "fan%d.cop%c", &fan, &tail) == 2 && a == "fan" + std::to_string(fan) + ".copy") {
        // Gives fan `fan` the settings of fan `from` (fans count from 1).
        *handled = true;
        long long v;
        if (!ParseInt(value, &v) || fan < 1 || fan > kMaxFans || v < 1 || v > kMaxFans) {
            if (error) *error = "expected the number (1-3) of another fan";
            return false;
        }
        from = int(v);
        // The whole Fan is copied, including readings such as duty and rpm and both curves;
        // copying a fan onto itself is accepted and changes nothing.
        gpu.fans[fan - 1] = gpu.fans[from - 1];
        return true;
    }
    if (a == "copy_from") {
        // Makes this GPU an identical twin of another (bus devices included).
        *handled = true;
        long long from;
        if (!ParseInt(value, &from) || from < 0 || from >= kMaxGpus || from == g) {
            if (error) *error = "expected the index of another GPU";
            return false;
        }
        // Copying the Gpu alone would leave index g's bus devices as they were, so their state
        // block is copied as well.
        gpu = s.gpus[from];
        std::memcpy(s.i2cBlocks[g], s.i2cBlocks[from], i2c::kStateBytes);
        return true;
    }
    return true;
}

// "fault.status.0F4DAE6B=-5": answer that interface with a status; "off" clears.
bool ApplyStatusFault(State& s, const std::string& key, const std::string& value,
                      std::string* error)
{
    // 13 is the length of "fault.status.", and 21 is that plus eight hex digits. Id 0 is refused
    // because an id of 0 marks a free slot.
    unsigned long id = std::strtoul(key.c_str() + 13, nullptr, 16);
    if (key.size() != 21 || id == 0) {
        if (error) *error = "expected fault.status.XXXXXXXX (hex interface ID)";
        return false;
    }
    StatusFault* slot = nullptr;
    // An existing slot for the id is reused, so setting the same id twice overwrites its status
    // rather than taking a second slot.
    for (auto& f : s.statusFaults) {
        if (f.id == id) slot = &f;
    }
    // "off" for an id with no slot succeeds and changes nothing.
    if (value == "off") {
        if (slot) *slot = StatusFault{};
        return true;
    }
    long long status;
    if (!ParseInt(value, &status) || status < INT32_MIN || status > INT32_MAX) {
        if (error) *error = "expected a status number or off";
        return false;
    }
    // The value is checked before a free slot is taken, so a bad value leaves the table untouched.
    if (!slot) {
        for (auto& f : s.statusFaults) {
            if (f.id == 0) { slot = &f; break; }
        }
    }
    if (!slot) {
        if (error) *error = "too many interface faults";
        return false;
    }
    slot->id = uint32_t(id);
    slot->status = int32_t(status);
    return true;
}

} // namespace

void ResetState(State& s)
{
    // Only the bytes before fvsdkBlock are zeroed, so header is saved and restored around the
    // memset; fvsdkBlock is left to the module Reset call below.
    Header header = s.header;
    std::memset(static_cast<void*>(&s), 0, offsetof(State, fvsdkBlock));
    s.header = header;
    s.driverPresent = 1;
    s.driverVersion = 53141;
    std::strcpy(s.driverBranch, "r530_00");
    s.versions = DriverVersions{3, 2, 3, 4, 2, 2, 2, 3, 2, 3, 3, 1};
    s.scanDurationMs = 20000;
    s.scanFinalCallback = 1;
    // The physics random walk is xorshift, which stays at zero forever from a zero state, so the
    // seed must be non-zero.
    s.randomState = 0x2545F491u;
    // Every bus-device slot is reset, not only those below gpuCount, since a scenario may raise
    // gpus afterwards.
    for (int g = 0; g < kMaxGpus; ++g) i2c::Reset(s.i2cBlocks[g]);
    fvsdk::Reset(s.fvsdkBlock);
}

bool ApplyStateKey(State& s, const std::string& key, const std::string& value,
                   std::string* error)
{
    int gpu;
    std::string rest;
    // Order matters: bus-device keys are tried first, since "gpu0.led.kind" would otherwise reach
    // the action parser and the walk and be reported as unknown.
    if (SplitBusKey(key, &gpu, &rest)) {
        if (i2c::ApplyKey(s.i2cBlocks[gpu], rest.c_str(), value.c_str())) return true;
        if (error) *error = "bus devices refused " + key + "=" + value;
        return false;
    }
    if (key.compare(0, 6, "fvsdk.") == 0) {
        if (fvsdk::ApplyKey(s.fvsdkBlock, key.c_str(), value.c_str())) return true;
        if (error) *error = "frame-rate SDK refused " + key + "=" + value;
        return false;
    }
    // Status faults and time.ms are kept out of the walk, which only shows slots already in use
    // and does not visit nowMs.
    if (key.compare(0, 13, "fault.status.") == 0) return ApplyStatusFault(s, key, value, error);
    if (key == "time.ms") {
        long long ms;
        if (!ParseInt(value, &ms) || ms < 0) {
            if (error) *error = "bad number";
            return false;
        }
        s.nowMs = uint64_t(ms);
        return true;
    }
    bool handled = false;
    // ApplyActionKey fails only for a recognised action with a bad value; unrecognised keys come
    // back with handled false.
    if (!ApplyActionKey(s, key, value, &handled, error)) return false;
    if (handled) return true;

    Setter setter(key, value);
    VisitMachine(setter, s);
    // found false means no key of the walk matched exactly; found with ok false means the value
    // was refused and the field kept.
    if (!setter.found) {
        if (error) *error = "unknown key " + key;
        return false;
    }
    if (!setter.ok) {
        if (error) *error = key + ": " + setter.why;
        return false;
    }
    // The Setter has already stored the count, so it is clamped back to kMaxGpus before the error
    // is reported.
    if (key == "gpus" && s.gpuCount > uint32_t(kMaxGpus)) {
        s.gpuCount = kMaxGpus;
        if (error) *error = "at most " + std::to_string(kMaxGpus) + " GPUs";
        return false;
    }
    return true;
}

bool ReadStateKey(State& s, const std::string& key, std::string* value)
{
    if (key == "time.ms") {
        *value = std::to_string(s.nowMs);
        return true;
    }
    Getter getter(key);
    VisitMachine(getter, s);
    if (getter.found) {
        *value = getter.value;
        return true;
    }
    // Keys of the modules: look them up in their listing.
    std::string dump;
    int gpu;
    std::string rest;
    if (SplitBusKey(key, &gpu, &rest)) {
        DumpSink sink{&dump, ""};
        i2c::Dump(s.i2cBlocks[gpu], EmitDump, &sink);
        rest += "=";
        // Bus-device keys are not in the walk, so the module's listing is built and searched for a
        // line starting with "name=", either at position 0 or after a newline so that a longer key
        // ending in the same text does not match. For "gpu3.led.kind", block 3 is listed without a
        // prefix and "led.kind=" is sought. With no later newline, the value runs to the end.
        size_t at = dump.compare(0, rest.size(), rest) == 0 ? 0 : dump.find("\n" + rest);
        if (at == std::string::npos) return false;
        if (at) ++at;
        size_t end = dump.find('\n', at);
        *value = dump.substr(at + rest.size(), end - at - rest.size());
        return true;
    }
    if (key.compare(0, 6, "fvsdk.") == 0) {
        DumpSink sink{&dump, ""};
        fvsdk::Dump(s.fvsdkBlock, EmitDump, &sink);
        // The whole key, "fvsdk." included, is searched, so this finds lines the SDK listing
        // writes with that prefix itself; DumpState likewise adds none.
        std::string head = key + "=";
        size_t at = dump.compare(0, head.size(), head) == 0 ? 0 : dump.find("\n" + head);
        if (at == std::string::npos) return false;
        if (at) ++at;
        size_t end = dump.find('\n', at);
        *value = dump.substr(at + head.size(), end - at - head.size());
        return true;
    }
    return false;
}

std::string DumpState(State& s)
{
    Dumper d;
    VisitMachine(d, s);
    // time.ms is outside the walk, so it is added by hand after the machine keys. The SDK listing
    // follows, then each GPU's bus devices with a "gpuN." prefix up to gpuCount, all as key=value
    // lines like those the scenario parser splits at '='.
    d.Emit("time.ms", std::to_string(s.nowMs));
    std::string out = std::move(d.out);
    DumpSink sink{&out, ""};
    fvsdk::Dump(s.fvsdkBlock, EmitDump, &sink);
    for (uint32_t g = 0; g < s.gpuCount && g < uint32_t(kMaxGpus); ++g) {
        sink.prefix = "gpu" + std::to_string(g) + ".";
        i2c::Dump(s.i2cBlocks[g], EmitDump, &sink);
    }
    return out;
}

} // namespace vgpu
