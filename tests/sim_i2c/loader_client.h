// The host side of the loader protocol, written from the protocol itself so
// that the loader is driven the way the updater will drive it.
#pragma once

#include <algorithm>

#include "bus_fixture.h"
#include "crc16.h"
#include "firmware_constants.h"

namespace vgpu::i2c::test {

// Result of one loader exchange: 0 accepted, 2 refused, 3 failed, 4 anything
// else (no answer, damaged answer, unknown code).
inline int ReadAnswer(Bus& bus) {
    // ReadRaw reads four bytes with no register address first: the answer code little-endian in
    // bytes 0-1 and its bitwise complement in bytes 2-3.
    Bytes a;
    if (bus.ReadRaw(0xB2, 4, &a) != kOk) return 4;
    const uint16_t code = static_cast<uint16_t>(a[0] | a[1] << 8);
    const uint16_t complement = static_cast<uint16_t>(a[2] | a[3] << 8);
    // A complement that does not match means the answer was damaged in transit, so it counts as 4
    // like a missing answer.
    if (static_cast<uint16_t>(~code) != complement) return 4;
    return code == 0x5A01 ? 0 : code == 0x5A02 ? 2 : code == 0x5A03 ? 3 : 4;
}

// Layout: bytes 0-1 are the command little-endian, 2-3 its complement, 4 the length 12, 5 the
// flag, 6-7 the CRC, 8-11 first and 12-15 last. For example, a command 0x1234 starts 34 12 CB ED.
inline Bytes Packet(uint16_t command, uint8_t flag, uint32_t first, uint32_t last) {
    Bytes p = {static_cast<uint8_t>(command), static_cast<uint8_t>(command >> 8),
               static_cast<uint8_t>(~command), static_cast<uint8_t>(~command >> 8), 12, flag, 0, 0};
    for (uint32_t word : {first, last})
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(word >> (8 * i)));
    // The CRC covers bytes 4 to 15 while bytes 6-7 are still zero, and is then stored in them low
    // byte first.
    const uint16_t crc = Crc16Xmodem(p.data() + 4, 12);
    p[6] = static_cast<uint8_t>(crc);
    p[7] = static_cast<uint8_t>(crc >> 8);
    return p;
}

// The four-byte form has no length, flag, CRC or range; it is used for commands without arguments.
inline Bytes BarePacket(uint16_t command) {
    return {static_cast<uint8_t>(command), static_cast<uint8_t>(command >> 8),
            static_cast<uint8_t>(~command), static_cast<uint8_t>(~command >> 8)};
}

// An answer is read only at 0xB2, so a write to any other address gives 4 even when acknowledged;
// callers that write elsewhere ignore the result.
inline int Exchange(Bus& bus, const Bytes& packet, uint8_t address = 0xB2) {
    if (bus.WriteRaw(address, packet) != kOk) return 4;
    return address == 0xB2 ? ReadAnswer(bus) : 4;
}

// 128 bytes from data (padded with pad beyond its end) and their CRC.
inline Bytes Block(const uint8_t* data, size_t available, uint8_t pad = 0xFF) {
    // For example, available = 40 gives 40 data bytes and 88 pad bytes, then the two CRC bytes low
    // first: 130 bytes in all.
    Bytes b(128, pad);
    std::copy(data, data + std::min<size_t>(available, 128), b.begin());
    const uint16_t crc = Crc16Xmodem(b.data(), 128);
    b.push_back(static_cast<uint8_t>(crc));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return b;
}

inline bool EnterLoader(Bus& bus) {
    // Each sequence byte goes to register 0xFB of 0x92 as its own write; results are not checked,
    // since a card already in its loader does not acknowledge there.
    for (uint8_t b : kEnterSequence) bus.Write(0x92, 0xFB, {b});
    Exchange(bus, BarePacket(kCommandCheck), 0x92);
    // Only the check answered at 0xB2 decides whether the loader was reached.
    return Exchange(bus, BarePacket(kCommandCheck)) == 0;
}

// Program (verify = false, from image offset 0) or verify (from offset 40)
// pass over the image placed at start.
inline int SendRange(Bus& bus, const Bytes& image, uint32_t start, bool verify) {
    // Verify starts 40 bytes in, past the head area that the head step programs at start + 0x20 to
    // start + 0x27.
    const uint32_t first = verify ? start + 40 : start;
    const uint32_t last = start + static_cast<uint32_t>(image.size()) - 1;
    int result = Exchange(bus, Packet(kCommandProgram, verify ? 1 : 0, first, last));
    if (result != 0) return result;
    // Blocks go out 128 bytes at a time, and the last one is padded with 0xFF. For example, a
    // 300-byte program pass sends blocks at offsets 0, 128 and 256, the last holding 44 image
    // bytes.
    for (size_t offset = verify ? 40 : 0; offset < image.size(); offset += 128) {
        result = Exchange(bus, Block(image.data() + offset, image.size() - offset));
        if (result != 0) return result;
    }
    return 0;
}

// Stage results of a whole upgrade; -1 marks a stage not reached.
struct FlashRun {
    bool entered = false;
    int erase = -1, head = -1, program = -1, verify = -1, checksum = -1, leave = -1;
};

inline FlashRun FlashImage(Bus& bus, const Bytes& image, uint32_t start) {
    FlashRun run;
    run.entered = EnterLoader(bus);
    if (!run.entered) return run;
    run.erase = Exchange(bus, Packet(kCommandErase, 0, start, 0x7FFF));
    if (run.erase == 0) run.erase = Exchange(bus, Packet(kCommandErase, 0, 0x1FF00000, 0x1FF003FF));
    if (run.erase == 0) run.erase = Exchange(bus, BarePacket(kCommandCheck));

    // The body is everything after the first 40 bytes, so the image must be at least 40 bytes
    // long.
    const size_t bodyLength = image.size() - 40;
    const uint16_t bodyCrc = Crc16Xmodem(image.data() + 40, bodyLength);
    // The head holds the body CRC low byte first, two fixed bytes, then the body length
    // little-endian in bytes 4-7, with all later bytes zero. A body of 0x3000 bytes gives 00 30 00
    // 00 there.
    uint8_t head[128] = {static_cast<uint8_t>(bodyCrc), static_cast<uint8_t>(bodyCrc >> 8), 0x0C, 0x1A};
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(bodyLength >> (8 * i));
    // The head is programmed before the full program pass; a refusal or failure here ends the run
    // with the later stages left at -1.
    run.head = Exchange(bus, Packet(kCommandProgram, 0, start + 0x20, start + 0x27));
    if (run.head == 0) run.head = Exchange(bus, Block(head, sizeof head, 0));
    if (run.head != 0) return run;
    run.program = SendRange(bus, image, start, false);
    if (run.program != 0) return run;
    run.verify = SendRange(bus, image, start, true);
    if (run.verify != 0) return run;
    run.checksum = Exchange(bus, Packet(kCommandChecksum, 0, start + 40, start + static_cast<uint32_t>(image.size()) - 1));
    // After the checksum command, the expected body CRC goes as a bare two-byte write, low byte
    // first.
    if (run.checksum == 0) run.checksum = Exchange(bus, {static_cast<uint8_t>(bodyCrc), static_cast<uint8_t>(bodyCrc >> 8)});
    if (run.checksum != 0) return run;
    run.leave = Exchange(bus, BarePacket(kCommandLeave));
    return run;
}

} // namespace vgpu::i2c::test
