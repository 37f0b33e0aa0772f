// Fans: the older cooler interface and the fan-cooler interface with its
// policies (driver fan curves) and arbiters (fan stop).
#include <algorithm>

#include "driver.h"
#include "physics.h"
#include "record_bytes.h"

namespace vgpu::nv {
namespace {

// Serves the fan records in the same version-checked byte-record style, through one of two
// interfaces chosen by g.fanInterface: the cooler calls for kFansLegacy cards, or the fan-cooler,
// policy and arbiter calls for kFansCoolers cards. Both index the same g.fans array, clipped by
// FanCount. The three multi-entry Set calls check every entry before writing any, and each Set
// call ends with SettleGpu. These constants are the policy codes reported in the cooler record and
// the selector that means every cooler.
constexpr uint32_t kManualPolicy = 1;
constexpr uint32_t kDriverPolicy = 32;   // the driver's own temperature-driven control
constexpr uint32_t kAllCoolers = 7;

// The fan count every loop uses: fanCount clipped to kMaxFans, so loops stay within the fans
// array.
uint32_t FanCount(const Gpu& g) { return std::min<uint32_t>(g.fanCount, kMaxFans); }

// Returns the first fan with that cooler id, or null; SetFanCoolersControl refuses on null.
Fan* FindCooler(Gpu& g, uint32_t coolerId)
{
    for (uint32_t f = 0; f < FanCount(g); ++f)
        if (g.fans[f].coolerId == coolerId) return &g.fans[f];
    return nullptr;
}

// The policy calls answer kNotSupported unless at least one fan has a policy.
bool AnyPolicy(const Gpu& g)
{
    for (uint32_t f = 0; f < FanCount(g); ++f)
        if (g.fans[f].policyPresent) return true;
    return false;
}

// The arbiter calls answer kNotSupported unless at least one fan has an arbiter.
bool AnyArbiter(const Gpu& g)
{
    for (uint32_t f = 0; f < FanCount(g); ++f)
        if (g.fans[f].arbiterPresent) return true;
    return false;
}

} // namespace

int32_t GetCoolerSettings(State& s, int gpu, uint32_t selector, uint8_t* r)
{
    uint32_t version;
    if (AcceptVersion(r, {{4, 0x558}, {3, 0x508}}, s.versions.coolerSettings, &version))
        return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansLegacy || g.fanCount == 0) return kNotSupported;
    if (selector != kAllCoolers && selector >= FanCount(g)) return kInvalidArgument;
    // Version 4 entries are 68 bytes apart, version 3 entries 64.
    size_t size = RecordSize(r), stride = version == 4 ? 68 : 64;
    ClearBody(r, size);
    uint32_t first = selector == kAllCoolers ? 0 : selector;
    // With three fans, selector 7 gives the range 0..3 and count 3; selector 1 gives 1..2 and
    // count 1, written into entry 0.
    uint32_t last = selector == kAllCoolers ? FanCount(g) : selector + 1;
    Wr32(r, 4, last - first);
    for (uint32_t f = first; f < last; ++f) {
        size_t at = 8 + stride * (f - first);
        const Fan& fan = g.fans[f];
        Wr32(r, at + 0, 1);                 // type: fan
        Wr32(r, at + 4, 1);                 // controller: the GPU's own
        Wr32(r, at + 8, fan.defaultMinDuty);
        Wr32(r, at + 12, fan.defaultMaxDuty);
        Wr32(r, at + 16, fan.minDuty);
        Wr32(r, at + 20, fan.maxDuty);
        Wr32(r, at + 24, fan.duty);
        // Word 28 reports the driver policy as the default; word 32 reports the one in force.
        Wr32(r, at + 28, kDriverPolicy);
        Wr32(r, at + 32, fan.manual ? kManualPolicy : kDriverPolicy);
    }
    return kOk;
}

int32_t SetCoolerLevels(State& s, int gpu, uint32_t selector, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0xA4}}, 1, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansLegacy || g.fanCount == 0) return kNotSupported;
    if (selector != kAllCoolers && selector >= FanCount(g)) return kInvalidArgument;
    // Duty is a percent at 4, refused above 100; the policy code is at 8.
    uint32_t duty = Rd32(r, 4), policy = Rd32(r, 8);
    if (duty > 100) return kInvalidArgument;
    uint32_t first = selector == kAllCoolers ? 0 : selector;
    uint32_t last = selector == kAllCoolers ? FanCount(g) : selector + 1;
    // A policy other than kManualPolicy hands the fan back to driver control, but manualDuty is
    // still updated.
    for (uint32_t f = first; f < last; ++f) {
        Fan& fan = g.fans[f];
        // The cooler holds the duty within what it accepts.
        fan.manual = policy == kManualPolicy ? 1 : 0;
        // std::max keeps the upper bound no lower than the lower one, as std::clamp requires; with
        // min 30 and max 100, a duty of 20 becomes 30.
        fan.manualDuty = std::clamp(duty, fan.minDuty, std::max(fan.minDuty, fan.maxDuty));
    }
    // The log shows the requested duty, not the clamped one.
    LogSet(s, gpu, "SetCoolerLevels cooler=" + std::to_string(selector) + " duty=" +
                       std::to_string(duty) + " policy=" + std::to_string(policy));
    SettleGpu(g);
    return kOk;
}

int32_t RestoreCoolerSettings(State& s, int gpu)
{
    Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansLegacy || g.fanCount == 0) return kNotSupported;
    // Only the manual flags are cleared; the manualDuty values stay as they were.
    for (uint32_t f = 0; f < FanCount(g); ++f) g.fans[f].manual = 0;
    LogSet(s, gpu, "RestoreCoolerSettings");
    SettleGpu(g);
    return kOk;
}

int32_t GetFanCoolersInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x62C}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers) return kNotSupported;
    ClearBody(r, 0x62C);
    Wr32(r, 4, 1);
    r[8] = uint8_t(FanCount(g));
    for (uint32_t f = 0; f < FanCount(g); ++f) {
        // Entries are 48 bytes from 44, so the 0x62C record holds exactly 32: 44 + 48*32 = 1580.
        size_t at = 44 + 48 * size_t(f);
        const Fan& fan = g.fans[f];
        Wr32(r, at + 0, fan.coolerId);
        Wr32(r, at + 4, fan.rpmLimitsValid & 1);
        Wr32(r, at + 8, fan.rpmMin);
        Wr32(r, at + 12, fan.rpmMax);
    }
    return kOk;
}

int32_t GetFanCoolersStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x6A8}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers) return kNotSupported;
    ClearBody(r, 0x6A8);
    r[4] = uint8_t(FanCount(g));
    for (uint32_t f = 0; f < FanCount(g); ++f) {
        // Entries are 52 bytes from 40, so 32 fit exactly in 0x6A8 = 1704 bytes.
        size_t at = 40 + 52 * size_t(f);
        const Fan& fan = g.fans[f];
        Wr32(r, at + 0, fan.coolerId);
        Wr32(r, at + 4, fan.rpm);
        Wr32(r, at + 8, fan.minDuty);
        Wr32(r, at + 12, fan.maxDuty);
        Wr32(r, at + 16, fan.duty);
    }
    return kOk;
}

int32_t GetFanCoolersControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x5AC}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers) return kNotSupported;
    ClearBody(r, 0x5AC);
    r[8] = uint8_t(FanCount(g));
    for (uint32_t f = 0; f < FanCount(g); ++f) {
        size_t at = 44 + 44 * size_t(f);
        const Fan& fan = g.fans[f];
        Wr32(r, at + 0, fan.coolerId);
        // A manual fan reports its requested duty, any other fan the duty it runs at.
        Wr32(r, at + 4, fan.manual ? fan.manualDuty : fan.duty);
        Wr32(r, at + 8, fan.manual & 1);
    }
    return kOk;
}

int32_t SetFanCoolersControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x5AC}}, 1, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers) return kNotSupported;
    uint32_t count = r[8];
    // At most 32 entries, the number the 0x5AC record holds: 44 + 44*32 = 1452.
    if (count == 0 || count > 32) return kInvalidArgument;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < count; ++i) {
            // Entries name fans by cooler id, not by index.
            size_t at = 44 + 44 * size_t(i);
            Fan* fan = FindCooler(g, Rd32(r, at));
            uint32_t duty = Rd32(r, at + 4), manual = Rd32(r, at + 8) & 1;
            if (!fan || duty > 100) return kInvalidArgument;
            if (pass == 1) {
                fan->manual = manual;
                // Clearing manual leaves manualDuty unchanged, though the duty field is still
                // checked against 100.
                if (manual) fan->manualDuty = std::clamp(duty, fan->minDuty, std::max(fan->minDuty, fan->maxDuty));
                LogSet(s, gpu, "SetFanCoolersControl cooler=" + std::to_string(fan->coolerId) +
                                   " duty=" + std::to_string(duty) + " manual=" + std::to_string(manual));
            }
        }
    }
    SettleGpu(g);
    return kOk;
}

// A driver without the newer policy records answers them "not supported"
// (callers fall back to the older version on -104 for these two families).
int32_t GetFanPoliciesInfo(State& s, int gpu, uint8_t* r)
{
    // The version is read before AcceptVersion so it can be compared with the driver's
    // policy-record version; a known record newer than that answers kNotSupported, not
    // kIncompatibleVersion.
    uint32_t version = RecordVersion(r);
    if (AcceptVersion(r, {{2, 0x4C}, {1, 0x3C}}, 2, nullptr)) return kIncompatibleVersion;
    if (version > s.versions.fanPolicies) return kNotSupported;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers || !AnyPolicy(g)) return kNotSupported;
    size_t size = RecordSize(r);
    ClearBody(r, size);
    Wr32(r, 4, 1);
    // Only version 1 carries per-policy bytes; version 2 gets just the word at 4.
    if (version == 1) {
        uint32_t count = 0;
        // Stops at the last 16-byte entry that fits the caller's size: 0x3C = 60 bytes fits
        // entries at 20 and 36, so at most two.
        for (uint32_t f = 0; f < FanCount(g) && 20 + 16 * f + 16 <= size; ++f) {
            r[20 + 16 * f] = uint8_t(g.fans[f].policyPresent & 1);
            ++count;
        }
        r[8] = uint8_t(count);
    }
    return kOk;
}

int32_t GetFanPoliciesControl(State& s, int gpu, uint8_t* r)
{
    uint32_t version = RecordVersion(r);
    if (AcceptVersion(r, {{2, 0xDC}, {1, 0x38}}, 2, nullptr)) return kIncompatibleVersion;
    if (version > s.versions.fanPolicyControl) return kNotSupported;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers || !AnyPolicy(g)) return kNotSupported;
    size_t size = RecordSize(r);
    // The version 2 flags word at 216 is kept across the clear and written back.
    uint32_t flags = version == 2 ? Rd32(r, 216) : 0;
    ClearBody(r, size);
    uint32_t count = 0;
    for (uint32_t f = 0; f < FanCount(g); ++f) {
        if (!g.fans[f].policyPresent) continue;
        if (version == 2) {
            // Policies are packed: the k-th fan that has a policy takes slot k at 20 + 52*k, and
            // its first byte names the fan index.
            size_t at = 20 + 52 * size_t(count);
            r[at] = uint8_t(f);
            for (int p = 0; p < 3; ++p) {
                Wr32(r, at + 4 + 12 * size_t(p), uint32_t(g.fans[f].curveTempQ8[p]));
                Wr32(r, at + 8 + 12 * size_t(p), g.fans[f].curveDutyQ16[p]);
                Wr32(r, at + 12 + 12 * size_t(p), g.fans[f].curveRpm[p]);
            }
        }
        // Version 1 gets only the count, with no slots written.
        ++count;
    }
    r[4] = uint8_t(count);
    if (version == 2) Wr32(r, 216, flags);
    return kOk;
}

int32_t SetFanPoliciesControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 0xDC}}, s.versions.fanPolicyControl, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers || !AnyPolicy(g)) return kNotSupported;
    uint32_t count = r[4];
    // Bit 0 of the flags word asks for the default curves; the record's curve values are then read
    // but not checked.
    bool defaults = Rd32(r, 216) & 1;
    // At most three slots; 20 + 3*52 = 176 stays below the flags word at 216.
    if (count == 0 || count > 3) return kInvalidArgument;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t k = 0; k < count; ++k) {
            size_t at = 20 + 52 * size_t(k);
            uint32_t index = r[at];
            if (index >= FanCount(g) || !g.fans[index].policyPresent) return kInvalidArgument;
            Fan& fan = g.fans[index];
            int32_t t[3];
            uint32_t duty[3], rpm[3];
            for (int p = 0; p < 3; ++p) {
                t[p] = RdS32(r, at + 4 + 12 * size_t(p));
                duty[p] = Rd32(r, at + 8 + 12 * size_t(p));
                rpm[p] = Rd32(r, at + 12 + 12 * size_t(p));
                // Without defaults, each duty must be at most 65536 and the temperatures must not
                // fall; raw temperatures 30, 50, 50 pass, and 50, 40, 70 are refused.
                if (!defaults && (duty[p] > 65536 || (p > 0 && t[p] < t[p - 1]))) return kInvalidArgument;
            }
            // The first pass only checks.
            if (pass == 0) continue;
            if (defaults) {
                std::copy(fan.defaultCurveTempQ8, fan.defaultCurveTempQ8 + 3, fan.curveTempQ8);
                std::copy(fan.defaultCurveDutyQ16, fan.defaultCurveDutyQ16 + 3, fan.curveDutyQ16);
                std::copy(fan.defaultCurveRpm, fan.defaultCurveRpm + 3, fan.curveRpm);
                // Marks the curve as reset, separately from the explicit curves below.
                fan.curveIsDefault = 1;
                LogSet(s, gpu, "SetFanPoliciesControl policy=" + std::to_string(index) + " defaults");
            } else {
                std::copy(t, t + 3, fan.curveTempQ8);
                std::copy(duty, duty + 3, fan.curveDutyQ16);
                std::copy(rpm, rpm + 3, fan.curveRpm);
                fan.curveIsDefault = 0;
                std::string text = "SetFanPoliciesControl policy=" + std::to_string(index) + " curve=";
                for (int p = 0; p < 3; ++p)
                    text += (p ? "," : "") + std::to_string(t[p]) + "/" + std::to_string(duty[p]) + "/" +
                            std::to_string(rpm[p]);
                LogSet(s, gpu, text);
            }
        }
    }
    SettleGpu(g);
    return kOk;
}

int32_t GetFanArbitersInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x524}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers || !AnyArbiter(g)) return kNotSupported;
    ClearBody(r, 0x524);
    r[4] = uint8_t(FanCount(g));
    for (uint32_t f = 0; f < FanCount(g); ++f) {
        // One 40-byte entry per fan from 40, holding the arbiter presence flag and the fan index.
        size_t at = 40 + 40 * size_t(f);
        r[at] = uint8_t(g.fans[f].arbiterPresent & 1);
        r[at + 4] = uint8_t(f);
    }
    return kOk;
}

int32_t GetFanArbitersControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x124}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers || !AnyArbiter(g)) return kNotSupported;
    ClearBody(r, 0x124);
    uint32_t count = 0;
    for (uint32_t f = 0; f < FanCount(g); ++f) {
        if (!g.fans[f].arbiterPresent) continue;
        // Arbiters are packed like the policies: the k-th fan with an arbiter takes the 8-byte
        // slot 36 + 8*k, with its index at +0 and fan stop at +4.
        size_t at = 36 + 8 * size_t(count++);
        r[at] = uint8_t(f);
        Wr32(r, at + 4, g.fans[f].fanStop & 1);
    }
    r[4] = uint8_t(count);
    return kOk;
}

int32_t SetFanArbitersControl(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x124}}, 1, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.fanInterface != kFansCoolers || !AnyArbiter(g)) return kNotSupported;
    uint32_t count = r[4];
    // At most three slots, each naming a fan by index; fan stop is bit 0 of the slot's word.
    if (count == 0 || count > 3) return kInvalidArgument;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t k = 0; k < count; ++k) {
            size_t at = 36 + 8 * size_t(k);
            uint32_t index = r[at];
            if (index >= FanCount(g) || !g.fans[index].arbiterPresent) return kInvalidArgument;
            if (pass == 1) {
                g.fans[index].fanStop = Rd32(r, at + 4) & 1;
                LogSet(s, gpu, "SetFanArbitersControl arbiter=" + std::to_string(index) +
                                   " fanstop=" + std::to_string(g.fans[index].fanStop));
            }
        }
    }
    SettleGpu(g);
    return kOk;
}

} // namespace vgpu::nv
