// Identity and sensor readings.
#include <cstdio>

#include "driver.h"
#include "record_bytes.h"
#include "state_log.h"

namespace vgpu::nv {

// Accepts a record only when its version and size together match one of the known pairs and the
// version does not exceed maxVersion; callers treat any nonzero result as rejection. Example: with
// pairs {2,0x44} and {1,0x44} and maxVersion 1, a version-2 record of 0x44 bytes matches a pair
// but fails the cap, so kIncompatibleVersion comes back.
int32_t AcceptVersion(const uint8_t* r, std::initializer_list<KnownVersion> known,
                      uint32_t maxVersion, uint32_t* version)
{
    uint32_t v = RecordVersion(r), size = RecordSize(r);
    for (const KnownVersion& k : known) {
        if (k.version == v && k.size == size && v <= maxVersion) {
            if (version) *version = v;
            return kOk;
        }
    }
    return kIncompatibleVersion;
}

void LogSet(State& s, int gpu, const std::string& text)
{
    // Prefixes each entry with the GPU index, as in "gpu0 SetIllumZones", and stamps it with the
    // state's current time.
    AppendLog(s.callLog, s.nowMs, "gpu" + std::to_string(gpu) + " " + text);
}

int32_t GetArchInfo(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 16}}, 2, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    ClearBody(r, 16);
    Wr32(r, 4, g.arch);
    Wr32(r, 8, g.impl);
    Wr32(r, 12, g.archRev);
    return kOk;
}

int32_t GetThermalSettings(State& s, int gpu, uint32_t sensor, uint8_t* r)
{
    if (AcceptVersion(r, {{2, 0x44}, {1, 0x44}}, s.versions.thermalSettings, nullptr))
        return kIncompatibleVersion;
    // One sensor: the GPU's own; index 15 asks for all of them.
    if (sensor != 15 && sensor != 0) return kInvalidArgument;
    const Gpu& g = s.gpus[gpu];
    ClearBody(r, 0x44);
    Wr32(r, 4, 1);
    Wr32(r, 8 + 0, 1);                                 // controller: GPU internal
    Wr32(r, 8 + 4, uint32_t(g.tempMinC));
    Wr32(r, 8 + 8, uint32_t(g.tempMaxC));
    // tempQ8 holds 1/256-degree units and the division truncates toward zero, so 16000 becomes 62.
    Wr32(r, 8 + 12, uint32_t(g.tempQ8 / 256));         // whole degrees
    Wr32(r, 8 + 16, 1);                                // target: GPU
    return kOk;
}

int32_t GetDynamicPstatesInfoEx(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x48}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    ClearBody(r, 0x48);
    Wr32(r, 4, 1);
    for (int i = 0; i < 4; ++i) {
        // Slot i takes 8 bytes from offset 8, a present word and then the value, and is filled
        // only where bit i of usagePresentMask is set; a mask of 0b0101 fills slots 0 and 2 and
        // leaves 1 and 3 as ClearBody left them.
        if (!(g.usagePresentMask >> i & 1)) continue;
        Wr32(r, 8 + 8 * i, 1);
        Wr32(r, 12 + 8 * i, g.usage[i]);
    }
    return kOk;
}

int32_t GetAllClockFrequencies(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{3, 0x108}, {2, 0x108}, {1, 0x108}}, s.versions.clockFrequencies,
                      nullptr))
        return kIncompatibleVersion;
    // Every version carries the clock kind in the low bits of the second word.
    uint32_t type = Rd32(r, 4) & 0xF;
    if (type > 2) return kInvalidArgument;
    const Gpu& g = s.gpus[gpu];
    // The whole second word is saved before the body is cleared and written back afterwards, so
    // the caller's bits above the clock kind survive.
    uint32_t keep = Rd32(r, 4);
    ClearBody(r, 0x108);
    Wr32(r, 4, keep);
    // Kind 0 reads the current clocks, 1 the base clocks and 2 the boost clocks; larger kinds were
    // rejected above.
    const uint32_t* table = type == 0 ? g.currentKHz : type == 1 ? g.baseKHz : g.boostKHz;
    const int domains[2] = {0, 4};
    for (int d = 0; d < 2; ++d) {
        // Table entry 0 lands in domain slot 0 (offsets 8 and 12) and entry 1 in slot 4 (offsets
        // 40 and 44); a zero frequency leaves its slot's present word unset.
        if (table[d] == 0) continue;
        Wr32(r, 8 + 8 * domains[d], 1);
        Wr32(r, 12 + 8 * domains[d], table[d]);
    }
    return kOk;
}

int32_t GetVoltageRailsStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x4C}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    // A GPU with no voltage domains reports neither rails nor domains.
    if (g.voltageDomainCount == 0) return kNotSupported;
    ClearBody(r, 0x4C);
    Wr32(r, 36, g.railsField36);
    Wr32(r, 40, g.coreVoltageUV);
    return kOk;
}

int32_t GetVoltageDomainsStatus(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, 0x8C}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (g.voltageDomainCount == 0) return kNotSupported;
    ClearBody(r, 0x8C);
    // Sixteen 8-byte entries starting at offset 12 end exactly at 0x8C bytes, hence the cap; every
    // domain reports its index as ID and the same core voltage.
    uint32_t count = g.voltageDomainCount > 16 ? 16 : g.voltageDomainCount;
    Wr32(r, 8, count);
    for (uint32_t i = 0; i < count; ++i) {
        Wr32(r, 12 + 8 * i, i);
        Wr32(r, 16 + 8 * i, g.coreVoltageUV);
    }
    return kOk;
}

// Each generated getter copies one GPU field into *out without any version check; the null check
// on out and the GPU lookup are done by ValueCall before it runs.
#define VALUE_GETTER(Name, expr)                       \
    int32_t Name(State& s, int gpu, uint32_t* out)     \
    {                                                  \
        const Gpu& g = s.gpus[gpu];                    \
        *out = (expr);                                 \
        return kOk;                                    \
    }

VALUE_GETTER(GetBusType, g.busType)
VALUE_GETTER(GetPcieWidth, g.pcieLanes)
VALUE_GETTER(GetVbiosRevision, g.biosRevision)
VALUE_GETTER(GetVbiosOemRevision, g.biosOemRevision)
VALUE_GETTER(GetFrameBufferSize, g.memoryKB)
VALUE_GETTER(GetCoreCount, g.coreCount)
VALUE_GETTER(GetCurrentPstate, g.pstate)
VALUE_GETTER(GetMemoryType, g.memoryType)
VALUE_GETTER(GetShaderPipes, g.shaderPipes)
VALUE_GETTER(GetShaderSubPipes, g.shaderSubPipes)
VALUE_GETTER(GetPartitions, g.partitions)
VALUE_GETTER(GetGpuKind, g.gpuKind)

#undef VALUE_GETTER

int32_t GetTachReading(State& s, int gpu, uint32_t* out)
{
    const Gpu& g = s.gpus[gpu];
    // Only the first fan's speed is reported, and only when a tachometer and at least one fan
    // exist.
    if (!g.tachPresent || g.fanCount == 0) return kNotSupported;
    *out = g.fans[0].rpm;
    return kOk;
}

} // namespace vgpu::nv
