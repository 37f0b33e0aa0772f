// The video BIOS image of a virtual card, generated from its few settings so
// that a saved copy can be compared byte for byte. Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "machine_state.h"

namespace vgpu {

// "BIOS-P/N@<part number>" and a terminating zero lie within the first 4096
// bytes (none when the part number is empty); the rest is pseudo-random.
std::vector<uint8_t> BuildRom(const Bios& bios);

} // namespace vgpu
