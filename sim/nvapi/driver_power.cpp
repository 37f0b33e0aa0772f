// Power policies, power topology and thermal policies.
#include <algorithm>

#include "driver.h"
#include "record_bytes.h"

namespace vgpu::nv {
namespace {

// Scans no further than both powerPolicyCount and kMaxPolicies; with duplicate IDs the first match
// is returned, and an unknown ID gives null.
PowerPolicy* FindPower(Gpu& g, uint32_t id)
{
    for (uint32_t i = 0; i < g.powerPolicyCount && i < uint32_t(kMaxPolicies); ++i)
        if (g.power[i].policyId == id) return &g.power[i];
    return nullptr;
}

// Same bounds and first-match rule as FindPower, over the thermal policies.
ThermalPolicy* FindThermal(Gpu& g, uint32_t id)
{
    for (uint32_t i = 0; i < g.thermalPolicyCount && i < uint32_t(kMaxPolicies); ++i)
        if (g.thermal[i].policyId == id) return &g.thermal[i];
    return nullptr;
}

} // namespace

int32_t GetPowerPoliciesInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 0x8C8}, {1, 0xB8}}, s.versions.powerInfo, nullptr))
        return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.powerPolicyCount == 0) return kNotSupported;
    // The body is cleared to the caller's declared size, which the accepted pairs limit to 0x8C8
    // or 0xB8.
    size_t size = RecordSize(r);
    ClearBody(r, size);
    uint32_t count = std::min<uint32_t>(g.powerPolicyCount, kMaxPolicies);
    r[4] = 1;
    r[5] = uint8_t(count);
    // Entries are 560 bytes from offset 8, and one is written only if its fields up to offset 44
    // fit: a 0xB8 (184-byte) record takes only entry 0, since 8+560+44 exceeds it, while a 0x8C8
    // one takes up to four; byte 5 still carries the full count.
    for (uint32_t i = 0; i < count && 8 + 560 * i + 44 <= size; ++i) {
        size_t at = 8 + 560 * size_t(i);
        const PowerPolicy& e = g.power[i];
        Wr32(r, at + 0, e.policyId);
        Wr32(r, at + 8, e.pstateId);
        Wr32(r, at + 16, e.minPcm);
        Wr32(r, at + 28, e.defaultPcm);
        Wr32(r, at + 40, e.maxPcm);
    }
    return kOk;
}

int32_t GetPowerPoliciesStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 0x558}}, 2, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.powerPolicyCount == 0) return kNotSupported;
    // The caller names the entries it wants (count and IDs); none: all of them.
    uint32_t count = r[4];
    if (count > 4) return kInvalidArgument;
    uint32_t ids[4] = {};
    // The requested IDs are read before the body is cleared below, because the answer is written
    // into the same 340-byte entries.
    for (uint32_t i = 0; i < count; ++i) ids[i] = Rd32(r, 8 + 340 * size_t(i));
    if (count == 0) {
        count = std::min<uint32_t>(g.powerPolicyCount, kMaxPolicies);
        for (uint32_t i = 0; i < count; ++i) ids[i] = g.power[i].policyId;
    }
    // Four 340-byte entries from offset 8 fill exactly 0x558 bytes, which is why the request count
    // is capped at 4.
    ClearBody(r, 0x558);
    r[4] = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = 8 + 340 * size_t(i);
        Wr32(r, at, ids[i]);
        PowerPolicy* e = FindPower(g, ids[i]);
        // An unknown ID ends the reply with kInvalidArgument, leaving the earlier entries already
        // written.
        if (!e) return kInvalidArgument;
        Wr32(r, at + 8, e->flags);
        Wr32(r, at + 12, e->targetPcm);
    }
    return kOk;
}

int32_t SetPowerPoliciesStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 0x558}}, 2, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.powerPolicyCount == 0) return kNotSupported;
    uint32_t count = r[4];
    // Unlike the getter, an empty request is rejected instead of meaning all policies.
    if (count == 0 || count > 4) return kInvalidArgument;
    // Pass 0 checks every entry's ID and range and pass 1 applies them, so one bad entry anywhere
    // leaves all policies unchanged; a target of 120000 against a maxPcm of 100000 in entry 2
    // rejects the request before entry 0 is touched.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < count; ++i) {
            size_t at = 8 + 340 * size_t(i);
            PowerPolicy* e = FindPower(g, Rd32(r, at));
            uint32_t target = Rd32(r, at + 12);
            // Targets must lie within the policy's [minPcm, maxPcm]; a repeated ID is applied
            // twice, and the later entry wins.
            if (!e || target < e->minPcm || target > e->maxPcm) return kInvalidArgument;
            if (pass == 1) {
                e->targetPcm = target;
                // Only bit 0 of the caller's flags is kept.
                e->flags = Rd32(r, at + 8) & 1;
                LogSet(s, gpu, "SetPowerPoliciesStatus policy=" + std::to_string(e->policyId) +
                                   " target_pcm=" + std::to_string(target));
            }
        }
    }
    return kOk;
}

int32_t GetPowerTopologyInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x18}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.powerChannelCount == 0) return kNotSupported;
    ClearBody(r, 0x18);
    uint32_t count = std::min<uint32_t>(g.powerChannelCount, kMaxPolicies);
    r[4] = 1;
    r[5] = uint8_t(count);
    // Channel i is described by its own index; the 0x18-byte record has room for four 4-byte slots
    // from offset 8.
    for (uint32_t i = 0; i < count; ++i) Wr32(r, 8 + 4 * size_t(i), i);
    return kOk;
}

int32_t GetPowerTopologyStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x48}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.powerChannelCount == 0) return kNotSupported;
    uint32_t count = r[4];
    if (count > 4) return kInvalidArgument;
    uint32_t ids[4] = {};
    // Entries are 16 bytes from offset 8, and four end exactly at 0x48; the ID sits at +0 and the
    // drawn power at +8.
    for (uint32_t i = 0; i < count; ++i) ids[i] = Rd32(r, 8 + 16 * size_t(i));
    if (count == 0) {
        count = std::min<uint32_t>(g.powerChannelCount, kMaxPolicies);
        for (uint32_t i = 0; i < count; ++i) ids[i] = i;
    }
    ClearBody(r, 0x48);
    r[4] = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A channel ID is an index into powerDrawnPcm, so it must be below both the channel count
        // and kMaxPolicies.
        if (ids[i] >= g.powerChannelCount || ids[i] >= uint32_t(kMaxPolicies)) return kInvalidArgument;
        Wr32(r, 8 + 16 * size_t(i), ids[i]);
        Wr32(r, 8 + 16 * size_t(i) + 8, g.powerDrawnPcm[ids[i]]);
    }
    return kOk;
}

int32_t GetThermalPoliciesInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{3, 0x578}, {2, 0x68}, {1, 0x58}}, s.versions.thermalInfo, nullptr))
        return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.thermalPolicyCount == 0) return kNotSupported;
    size_t size = RecordSize(r);
    ClearBody(r, size);
    uint32_t count = std::min<uint32_t>(g.thermalPolicyCount, kMaxPolicies);
    r[4] = 1;
    r[5] = uint8_t(count);
    // Entries are 348 bytes from offset 8 and need 28 bytes each: 0x58- and 0x68-byte records hold
    // only entry 0, and a 0x578-byte one holds up to four.
    for (uint32_t i = 0; i < count && 8 + 348 * i + 28 <= size; ++i) {
        size_t at = 8 + 348 * size_t(i);
        const ThermalPolicy& e = g.thermal[i];
        Wr32(r, at + 0, e.policyId);
        Wr32(r, at + 8, e.pstateId);
        // The Q8 limits are signed and are stored as their 32-bit two's-complement bits.
        Wr32(r, at + 12, uint32_t(e.minQ8));
        Wr32(r, at + 16, uint32_t(e.defaultQ8));
        Wr32(r, at + 20, uint32_t(e.maxQ8));
        r[at + 24] = uint8_t(e.flag & 1);
    }
    return kOk;
}

int32_t GetThermalPoliciesStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{3, 0x548}}, 3, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.thermalPolicyCount == 0) return kNotSupported;
    uint32_t count = r[4];
    if (count > 4) return kInvalidArgument;
    uint32_t ids[4] = {};
    // This uses the same request-or-all protocol as GetPowerPoliciesStatus, with 336-byte entries;
    // four of them end exactly at 0x548.
    for (uint32_t i = 0; i < count; ++i) ids[i] = Rd32(r, 8 + 336 * size_t(i));
    if (count == 0) {
        count = std::min<uint32_t>(g.thermalPolicyCount, kMaxPolicies);
        for (uint32_t i = 0; i < count; ++i) ids[i] = g.thermal[i].policyId;
    }
    ClearBody(r, 0x548);
    r[4] = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = 8 + 336 * size_t(i);
        ThermalPolicy* e = FindThermal(g, ids[i]);
        if (!e) return kInvalidArgument;
        Wr32(r, at, ids[i]);
        Wr32(r, at + 8, uint32_t(e->targetQ8));
        // Only bit 0 of the priority is reported, in the byte after the target.
        r[at + 12] = uint8_t(e->priority & 1);
    }
    return kOk;
}

int32_t SetThermalPoliciesStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{3, 0x548}}, 3, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (g.thermalPolicyCount == 0) return kNotSupported;
    uint32_t count = r[4];
    if (count == 0 || count > 4) return kInvalidArgument;
    // Validation and writing happen in two passes, as in SetPowerPoliciesStatus, so a rejected
    // entry changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < count; ++i) {
            size_t at = 8 + 336 * size_t(i);
            ThermalPolicy* e = FindThermal(g, Rd32(r, at));
            // The target is read as signed so that negative Q8 values compare correctly against
            // minQ8 and maxQ8.
            int32_t target = RdS32(r, at + 8);
            if (!e || target < e->minQ8 || target > e->maxQ8) return kInvalidArgument;
            if (pass == 1) {
                e->targetQ8 = target;
                e->priority = r[at + 12] & 1;
                LogSet(s, gpu, "SetThermalPoliciesStatus policy=" + std::to_string(e->policyId) +
                                   " target_q8=" + std::to_string(target) +
                                   " priority=" + std::to_string(e->priority));
            }
        }
    }
    return kOk;
}

} // namespace vgpu::nv
