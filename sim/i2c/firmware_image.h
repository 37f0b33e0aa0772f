// The current controller's firmware image: what the updater carries and the
// loader writes into flash unchanged. Layout (all words little-endian):
//   0x00  8 x 32-bit   vector table: stack top, reset entry, six handlers
//   0x20  16-bit       CRC-16/XMODEM of the body (bytes 0x28 to the end)
//   0x22  0x0C 0x1A    descriptor marker
//   0x24  32-bit       body length (image length - 40)
//   0x28  "MXFW"       body: firmware record magic
//   0x2C  32-bit       load address (the application start of its family)
//   0x30  16-bit       version, controller-code form: 2500 shows as 2.5 and
//                      makes the identification block report model "250"
//   0x32  8-bit        controller family (version / 1000)
//   0x33  8-bit        0
//   0x34  32-bit       image length
//   0x38  ...          payload, then 0xFF up to the image length
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vgpu::i2c {

constexpr size_t kImageHeadLength = 40;
constexpr size_t kImageRecordLength = 16;
constexpr size_t kImagePayloadOffset = kImageHeadLength + kImageRecordLength;
constexpr size_t kImageMaxLength = 0x7000;

struct FirmwareInfo {
    uint32_t loadAddress;
    uint32_t length;        // whole image, head included
    uint16_t version;       // e.g. 2500
    uint8_t family;         // e.g. 2
    uint16_t bodyCrc;
};

// Builds an image of imageLength bytes carrying the payload. Returns an empty
// vector when the arguments cannot make a valid image (version outside
// 1000-9999, family not version / 1000, payload too long for the length).
std::vector<uint8_t> BuildFirmwareImage(uint8_t family, uint16_t version, uint32_t loadAddress,
                                        size_t imageLength, const uint8_t* payload,
                                        size_t payloadLength);

// Checks an image (or the flash bytes it was written to) and reads its
// record. `length` is how many bytes are available; the image may be
// shorter. Returns false for anything that would not boot.
bool ParseFirmwareImage(const uint8_t* image, size_t length, FirmwareInfo* info);

} // namespace vgpu::i2c
