// CRC-16/XMODEM (polynomial 0x1021, initial 0, MSB first, no final XOR), the
// check the controller's update loader applies to packets, data blocks and
// flash ranges.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vgpu::i2c {

// Continues a running CRC over more bytes; start with crc = 0.
uint16_t Crc16Xmodem(const uint8_t* data, size_t length, uint16_t crc = 0);

} // namespace vgpu::i2c
