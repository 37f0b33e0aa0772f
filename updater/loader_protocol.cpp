/*
 * Builds the byte forms the loader understands: little-endian 16- and 32-bit fields, the
 * CRC-16/XMODEM that seals range packets and data blocks, and the decoding of a 4-byte answer.
 * Every packet starts with a command followed by its bitwise complement. An answer is believed
 * only when the same pair checks out, so a damaged read becomes kNoAnswer rather than a wrong
 * result.
 */
#include "loader_protocol.h"

#include <cstring>

namespace halvex {
namespace {

void Store16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Store32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t Load16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

void SealBlock(DataBlock& block) { Store16(block.bytes + kDataLength, Crc16Xmodem(block.bytes, kDataLength)); }

} // namespace

// The crc argument lets a caller carry the value across several pieces. Starting from 0, the
// standard check string "123456789" gives 0x31C3.
uint16_t Crc16Xmodem(const uint8_t* data, size_t length, uint16_t crc)
{
    for (size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

LoaderPacket BarePacket(uint16_t command)
{
    LoaderPacket packet = {};
    Store16(packet.bytes, command);
    // For example, kCommandCheck 0x8101 gives the bytes 01 81 FE 7E.
    Store16(packet.bytes + 2, static_cast<uint16_t>(~command));
    packet.length = 4;
    return packet;
}

LoaderPacket RangePacket(uint16_t command, uint8_t flag, uint32_t first, uint32_t last)
{
    LoaderPacket packet = BarePacket(command);
    packet.length = 16;
    packet.bytes[4] = 12;   // bytes from offset 4 to the end
    packet.bytes[5] = flag;
    Store32(packet.bytes + 8, first);
    Store32(packet.bytes + 12, last);
    // The CRC is computed last, while bytes 6-7 are still zero from BarePacket. Computing it
    // before the range is stored would leave the range out of it.
    Store16(packet.bytes + 6, Crc16Xmodem(packet.bytes + 4, 12));   // computed with its own field 0
    return packet;
}

DataBlock MakeDataBlock(const uint8_t* data, size_t available)
{
    DataBlock block;
    const size_t count = available < kDataLength ? available : kDataLength;
    // Padding with 0xFF before the copy means the CRC covers the padding too. A 300-byte body
    // gives blocks of 128 and 128, then 44 data bytes followed by 84 bytes of 0xFF. With available
    // 0 no copy is made, so data may be null.
    std::memset(block.bytes, 0xFF, kDataLength);
    if (count)
        std::memcpy(block.bytes, data, count);
    SealBlock(block);
    return block;
}

DataBlock MakeHeadBlock(uint16_t bodyCrc, uint32_t bodyLength)
{
    DataBlock block = {};
    Store16(block.bytes, bodyCrc);
    block.bytes[2] = 0x0C;
    block.bytes[3] = 0x1A;
    Store32(block.bytes + 4, bodyLength);
    SealBlock(block);
    return block;
}

LoaderResult ReadAnswer(const uint8_t answer[kAnswerLength])
{
    const uint16_t code = Load16(answer);
    // For example, bytes 01 5A FE A5 load as 0x5A01 and 0xA5FE. These match as complements, so the
    // answer is kAccepted.
    if (static_cast<uint16_t>(~code) != Load16(answer + 2))
        return kNoAnswer;
    switch (code) {
    case 0x5A01: return kAccepted;
    case 0x5A02: return kRefused;
    case 0x5A03: return kFailed;
    default: return kNoAnswer;
    }
}

} // namespace halvex
