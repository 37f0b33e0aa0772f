// The driver's client-illumination zone control record (version 1): a fixed
// 6476-byte block, read and written by byte offset so that its layout never
// depends on a compiler's struct packing. Portable.
//
//   0   version word (size + version << 16)
//   4   flags, bit 0 = default values
//   8   zone count
//   12  64 reserved bytes
//   76  32 zone entries of 200 bytes:
//         0 type (32-bit)  4 control mode (32-bit)  8 the mode's data
//       manual RGB:          r, g, b, brightness %
//       manual RGBW:         r, g, b, w, brightness %
//       manual single colour: brightness %
//       piecewise linear RGB: 8 two end points (r, g, b, brightness %)
//                             16 cycle type (32-bit), 20 group count (8-bit),
//                             22 rise, 24 fall, 26 A, 28 B, 30 idle,
//                             32 phase offset (16-bit ms each)
#pragma once

#include <cstddef>
#include <cstdint>

namespace lighting {

enum ZoneType : uint32_t { kZoneRgb = 1, kZoneRgbw = 3, kZoneSingleColour = 4 };
enum ZoneMode : uint32_t { kZoneManual = 0, kZonePiecewiseLinear = 1 };

struct ZoneRecord {
    static constexpr size_t kLength = 6476;
    static constexpr uint32_t kVersionWord = kLength | (1u << 16);   // 0x1194C
    static constexpr int kMaxZones = 32;
    static constexpr size_t kZonesOffset = 76;
    static constexpr size_t kZoneLength = 200;
    static constexpr size_t kZoneDataOffset = 8;   // within an entry

    uint8_t bytes[kLength];

    // A zeroed record carrying its version word and the given flags.
    void Reset(uint32_t flags);

    uint32_t Version() const { return Get32(0); }
    uint32_t Flags() const { return Get32(4); }
    void SetFlags(uint32_t flags) { Set32(4, flags); }
    uint32_t ZoneCount() const { return Get32(8); }
    void SetZoneCount(uint32_t count) { Set32(8, count); }

    uint32_t Type(int zone) const { return Get32(ZoneOffset(zone)); }
    uint32_t Mode(int zone) const { return Get32(ZoneOffset(zone) + 4); }
    void SetTypeAndMode(int zone, uint32_t type, uint32_t mode);
    // Byte i of zone's mode data.
    uint8_t Data(int zone, size_t i) const { return bytes[ZoneOffset(zone) + kZoneDataOffset + i]; }
    void SetData(int zone, size_t i, uint8_t v) { bytes[ZoneOffset(zone) + kZoneDataOffset + i] = v; }
    void SetData16(int zone, size_t i, uint16_t v);
    void SetData32(int zone, size_t i, uint32_t v);

    static size_t ZoneOffset(int zone) { return kZonesOffset + size_t(zone) * kZoneLength; }
    uint32_t Get32(size_t at) const;
    void Set32(size_t at, uint32_t v);
};

static_assert(ZoneRecord::kZonesOffset + ZoneRecord::kMaxZones * ZoneRecord::kZoneLength ==
              ZoneRecord::kLength, "zone record layout");
static_assert(ZoneRecord::kVersionWord == 0x1194C, "zone record version word");

} // namespace lighting
