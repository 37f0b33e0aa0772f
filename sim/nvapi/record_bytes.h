// Little-endian field access in driver records by byte offset, and the
// driver's status codes. The simulated driver reads and writes records only
// through these, so every offset in the code is the one the record layout
// gives. Portable.
#pragma once

#include <cstdint>
#include <cstring>

namespace vgpu::nv {

constexpr int32_t kOk = 0;
constexpr int32_t kError = -1;
constexpr int32_t kNotInitialized = -4;
constexpr int32_t kInvalidArgument = -5;
constexpr int32_t kDeviceNotFound = -6;
constexpr int32_t kIncompatibleVersion = -9;
constexpr int32_t kInvalidHandle = -101;
constexpr int32_t kNotSupported = -104;
constexpr int32_t kSettingNotFound = -160;
constexpr int32_t kDebugMode = -217;

inline uint32_t Rd32(const uint8_t* r, size_t at)
{
    return uint32_t(r[at]) | uint32_t(r[at + 1]) << 8 | uint32_t(r[at + 2]) << 16 |
           uint32_t(r[at + 3]) << 24;
}
inline int32_t RdS32(const uint8_t* r, size_t at) { return int32_t(Rd32(r, at)); }
inline uint16_t Rd16(const uint8_t* r, size_t at) { return uint16_t(r[at] | r[at + 1] << 8); }
inline void Wr32(uint8_t* r, size_t at, uint32_t v)
{
    r[at] = uint8_t(v);
    r[at + 1] = uint8_t(v >> 8);
    r[at + 2] = uint8_t(v >> 16);
    r[at + 3] = uint8_t(v >> 24);
}
inline void Wr16(uint8_t* r, size_t at, uint16_t v)
{
    r[at] = uint8_t(v);
    r[at + 1] = uint8_t(v >> 8);
}
inline uint64_t Rd64(const uint8_t* r, size_t at) { return Rd32(r, at) | uint64_t(Rd32(r, at + 4)) << 32; }

constexpr uint32_t VersionWord(uint32_t size, uint32_t version) { return size | version << 16; }
inline uint32_t RecordVersion(const uint8_t* r) { return Rd32(r, 0) >> 16; }
inline uint32_t RecordSize(const uint8_t* r) { return Rd32(r, 0) & 0xFFFF; }

// Clears a record after its version word.
inline void ClearBody(uint8_t* r, size_t size) { std::memset(r + 4, 0, size - 4); }

} // namespace vgpu::nv
