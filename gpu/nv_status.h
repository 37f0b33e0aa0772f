// Driver status values and record version words. Portable: no Windows headers.
#pragma once

#include <cstdint>

namespace gpurec {

using NvStatus = int32_t;

constexpr NvStatus kNvOk = 0;
constexpr NvStatus kNvError = -1;
// The driver has no function for an interface ID (or the binding is not loaded).
constexpr NvStatus kNvNoImplementation = -3;
// The driver does not accept the record's version word; retry with an older one.
constexpr NvStatus kNvIncompatibleVersion = -9;
constexpr NvStatus kNvNotSupported = -104;
// The GPU is in the driver's debug mode, which refuses every overclock.
constexpr NvStatus kNvDebugMode = -217;

// A record begins with its size in bytes plus its version times 65536.
constexpr uint32_t VersionWord(uint32_t sizeBytes, uint32_t version) {
    return sizeBytes | (version << 16);
}
constexpr uint32_t VersionWordSize(uint32_t word) { return word & 0xFFFFu; }
constexpr uint32_t VersionWordVersion(uint32_t word) { return word >> 16; }

} // namespace gpurec
