// The bytes the lighting controller's update loader understands: command
// packets, 128-byte data blocks with their CRC, the head block, and the
// 4-byte answer. Pure byte work, no bus and no Windows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace halvex {

// Bus addresses (8-bit form) on port 1, and the register of the enter sequence.
constexpr uint8_t kLightingPort = 1;
constexpr uint8_t kControllerAddress = 0x92;
constexpr uint8_t kLoaderAddress = 0xB2;
constexpr uint8_t kRegSequence = 0xFB;

// Written one byte per write to kRegSequence: the controller's firmware then
// runs its update loader (a constant of the controller's firmware).
constexpr uint8_t kEnterSequence[8] = {0x4C, 0x4F, 0x41, 0x44, 0xE1, 0x1E, 0x87, 0x78};

enum LoaderCommand : uint16_t {
    kCommandCheck = 0x8101,
    kCommandLeave = 0x8102,
    kCommandErase = 0x8103,
    kCommandProgram = 0x8104,   // flag 0 program, 1 verify
    kCommandChecksum = 0x8105,
};

// What one exchange with the loader gives.
enum LoaderResult : int {
    kAccepted = 0,
    kRefused = 2,
    kFailed = 3,
    kNoAnswer = 4,   // no answer, a damaged answer, or an unknown code
};

constexpr size_t kDataLength = 128;
constexpr size_t kBlockLength = kDataLength + 2;
constexpr size_t kAnswerLength = 4;
constexpr uint32_t kImageHeadLength = 40;   // the checksums cover the image from here

// CRC-16/XMODEM: polynomial 0x1021, initial 0, MSB first, no final XOR.
uint16_t Crc16Xmodem(const uint8_t* data, size_t length, uint16_t crc = 0);

struct LoaderPacket {
    uint8_t bytes[16];
    size_t length;   // bytes to write: 4 for a bare command, 16 with a range
};

// Command and its complement only.
LoaderPacket BarePacket(uint16_t command);
// Command, complement, length 12, flag, CRC of bytes 4-15, the range.
LoaderPacket RangePacket(uint16_t command, uint8_t flag, uint32_t first, uint32_t last);

struct DataBlock {
    uint8_t bytes[kBlockLength];   // 128 data bytes, then their CRC (little-endian)
};

// The next 128 bytes of data; where fewer than 128 are available the rest
// is 0xFF (erased flash).
DataBlock MakeDataBlock(const uint8_t* data, size_t available);
// The image descriptor the head step programs at start + 0x20: body CRC,
// 0x0C 0x1A, body length; zeros after it.
DataBlock MakeHeadBlock(uint16_t bodyCrc, uint32_t bodyLength);

// The result an answer stands for: a code whose complement does not match
// is kNoAnswer.
LoaderResult ReadAnswer(const uint8_t answer[kAnswerLength]);

} // namespace halvex
