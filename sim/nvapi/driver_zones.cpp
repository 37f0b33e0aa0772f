// Lighting zones that the driver runs itself.
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "record_bytes.h"

namespace vgpu::nv {
namespace {

constexpr size_t kZonesBytes = 6476, kZonesAt = 76;

} // namespace

int32_t GetIllumZones(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, kZonesBytes}}, 1, nullptr)) return kIncompatibleVersion;
    const Gpu& g = s.gpus[gpu];
    if (!g.zonesPresent) return kNotSupported;
    bool defaults = Rd32(r, 4) & 1;
    ClearBody(r, kZonesBytes);
    Wr32(r, 4, defaults ? 1 : 0);
    uint32_t count = g.zones.count > uint32_t(kMaxZones) ? kMaxZones : g.zones.count;
    Wr32(r, 8, count);
    for (uint32_t z = 0; z < count; ++z)
        std::memcpy(r + kZonesAt + kZoneEntryBytes * z, defaults ? g.zones.defaults[z] : g.zones.current[z],
                    kZoneEntryBytes);
    return kOk;
}

int32_t SetIllumZones(State& s, int gpu, uint8_t* r)
{
    if (AcceptVersion(r, {{1, kZonesBytes}}, 1, nullptr)) return kIncompatibleVersion;
    Gpu& g = s.gpus[gpu];
    if (!g.zonesPresent) return kNotSupported;
    uint32_t count = Rd32(r, 8);
    if (count > g.zones.count) return kInvalidArgument;   // no zones: nothing to set
    // Each entry must describe the zone that is there (its type) in a mode
    // that the type has: manual, or piecewise linear for RGB zones.
    for (uint32_t z = 0; z < count; ++z) {
        const uint8_t* e = r + kZonesAt + kZoneEntryBytes * z;
        uint32_t type = Rd32(e, 0), mode = Rd32(e, 4);
        if (type != Rd32(g.zones.defaults[z], 0) || mode > 1 || (mode == 1 && type != 1))
            return kInvalidArgument;
    }
    bool defaults = Rd32(r, 4) & 1;
    std::string text = defaults ? "SetIllumZones defaults" : "SetIllumZones";
    for (uint32_t z = 0; z < count; ++z) {
        const uint8_t* e = r + kZonesAt + kZoneEntryBytes * z;
        // Setting the driver's default values restores its own lighting.
        std::memcpy(g.zones.current[z], defaults ? g.zones.defaults[z] : e, kZoneEntryBytes);
        char buf[80];
        const uint8_t* c = g.zones.current[z];
        std::snprintf(buf, sizeof buf, " zone%u=type%u/mode%u/%02X %02X %02X %02X %02X", unsigned(z),
                      unsigned(Rd32(c, 0)), unsigned(Rd32(c, 4)), c[8], c[9], c[10], c[11], c[12]);
        text += buf;
    }
    LogSet(s, gpu, text);
    return kOk;
}

} // namespace vgpu::nv
