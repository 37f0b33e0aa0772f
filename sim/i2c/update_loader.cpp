// The current controller's update loader (address 0xB2): packets, data
// blocks and the flash array they program.
#include <cstring>

#include "byte_order.h"
#include "crc16.h"
#include "devices.h"
#include "firmware_image.h"

namespace vgpu::i2c {
namespace {

// A write holds the 4-byte command words plus a body whose length byte can reach 255.
constexpr size_t kMaxWrite = 4 + 255;
// A data block is 128 bytes followed by their 16-bit CRC.
constexpr size_t kBlockWriteLength = kDataBlockLength + 2;

enum class Region { None, Main, Info };

Region RegionOf(uint32_t address) {
    if (address < kMainFlashLength) return Region::Main;
    if (address >= kInfoFlashStart && address - kInfoFlashStart < kInfoFlashLength) return Region::Info;
    return Region::None;
}

// Main addresses map to pages 0-31, and the information page counts as page 32, the last entry of
// the erased table.
size_t PageOf(uint32_t address) {
    return RegionOf(address) == Region::Main ? address / kFlashPageLength
                                             : kMainFlashLength / kFlashPageLength;
}

// Both ends must lie in the same region, so a range cannot span from the main array to the
// information page.
bool InsideFlash(uint32_t first, uint32_t last) {
    return first <= last && RegionOf(first) != Region::None && RegionOf(first) == RegionOf(last);
}

// The loader never writes its own pages.
bool Writable(const BusState& bus, uint32_t first, uint32_t last) {
    // In the main array a write must start at or above the family's application start (0x1C00 for
    // family 1, 0x1000 otherwise); the information page is always writable.
    return InsideFlash(first, last) &&
           (RegionOf(first) == Region::Info || first >= ApplicationStart(bus.current.family));
}

uint16_t Erase(BusState& bus, uint32_t first, uint32_t last) {
    // Ranges must be whole pages: 0x1000-0x13FF erases one page, while 0x1000-0x1200 is refused.
    if (!Writable(bus, first, last) || first % kFlashPageLength != 0 ||
        (last + 1) % kFlashPageLength != 0)
        return kAnswerRefused;
    for (uint32_t a = first; a <= last; a += kFlashPageLength) {
        std::memset(FlashByte(bus, a), 0xFF, kFlashPageLength);
        bus.loader.erased[PageOf(a)] = 1;
    }
    return kAnswerAccepted;
}

uint16_t StartProgram(BusState& bus, uint32_t first, uint32_t last) {
    if (!Writable(bus, first, last)) return kAnswerRefused;
    // Every page the range touches must have been erased since the last ResetLoader.
    for (uint32_t page = first / kFlashPageLength; page <= last / kFlashPageLength; ++page)
        if (!bus.loader.erased[PageOf(page * kFlashPageLength)]) return kAnswerRefused;
    return kAnswerAccepted;
}

uint16_t DataBlock(BusState& bus, const uint8_t* block) {
    UpdateLoader& l = bus.loader;
    // A bad block CRC leaves phase and cursor unchanged, so the same block can be sent again.
    if (Crc16Xmodem(block, kDataBlockLength) != Load16(block + kDataBlockLength)) return kAnswerRefused;
    // A block may reach past the end of the range; the excess is not used.
    uint32_t count = l.last - l.cursor + 1;
    if (count > kDataBlockLength) count = kDataBlockLength;
    bool mismatch = false;
    // Verify only compares. Program ANDs each byte into the cell, so a cell bit already 0 where
    // the block has 1 shows as a mismatch.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* cell = FlashByte(bus, l.cursor + i);
        if (l.phase == LoaderPhase::Program) *cell &= block[i];   // flash bits only go from 1 to 0
        if (*cell != block[i]) mismatch = true;
    }
    if (mismatch) {
        l.phase = LoaderPhase::Idle;
        return kAnswerFailed;
    }
    // The block that reaches the end of the range ends the phase: range 0x1000-0x10BF takes one
    // full block, then 64 bytes of the next.
    if (count == l.last - l.cursor + 1) {
        l.phase = LoaderPhase::Idle;
    } else {
        l.cursor += count;
    }
    return kAnswerAccepted;
}

uint16_t RangeChecksum(const BusState& bus, uint16_t expected) {
    const UpdateLoader& l = bus.loader;
    uint16_t crc = 0;
    // The CRC is chained one byte at a time from first to last inclusive, and the end is tested
    // before the increment.
    for (uint32_t a = l.first;; ++a) {
        crc = Crc16Xmodem(FlashByte(bus, a), 1, crc);
        if (a == l.last) break;
    }
    return crc == expected ? kAnswerAccepted : kAnswerFailed;
}

uint16_t Packet(BusState& bus, const uint8_t* p, size_t length) {
    UpdateLoader& l = bus.loader;
    // Any packet ends a running program, verify or checksum phase, even one that is refused.
    l.phase = LoaderPhase::Idle;
    if (length < 4) return kAnswerRefused;
    const uint16_t command = Load16(p);
    // The second word must be the command's complement: 0x8101 needs 0x7EFE.
    if (static_cast<uint16_t>(~command) != Load16(p + 2)) return kAnswerRefused;
    const bool hasBody = length > 4;
    if (hasBody) {
        // The byte at offset 4 counts the body from offset 4 to the end, so it must equal length -
        // 4 and cover at least the body's own 4-byte header.
        if (static_cast<size_t>(p[4]) + 4 != length || p[4] < 4) return kAnswerRefused;
        uint8_t body[255];
        std::memcpy(body, p + 4, p[4]);
        // The CRC field is zeroed in the copy, so the CRC is taken over the body with its own
        // field as zero.
        body[2] = body[3] = 0;
        if (Crc16Xmodem(body, p[4]) != Load16(p + 6)) return kAnswerRefused;
    }
    // A body of at least 12 bytes carries the range's first and last addresses at offsets 8 and
    // 12.
    const bool hasRange = hasBody && p[4] >= 12;
    const uint32_t first = hasRange ? Load32(p + 8) : 0;
    const uint32_t last = hasRange ? Load32(p + 12) : 0;

    switch (command) {
    case kCommandCheck:
        return kAnswerAccepted;
    case kCommandLeave: {
        // Accepted only while flash holds a valid application; the firmware then starts once the
        // answer is read or the bus moves on.
        if (l.fault == LoaderFault::Leave || !ApplicationValid(bus, nullptr)) return kAnswerFailed;
        l.leaving = 1;
        return kAnswerAccepted;
    }
    case kCommandErase:
        if (!hasRange) return kAnswerRefused;
        if (l.fault == LoaderFault::Erase) return kAnswerFailed;
        return Erase(bus, first, last);
    case kCommandProgram: {
        if (!hasRange || p[5] > 1) return kAnswerRefused;
        const bool verify = p[5] == 1;
        if (l.fault == (verify ? LoaderFault::Verify : LoaderFault::Program)) return kAnswerFailed;
        // Verify needs only a range inside the flash, while program also needs writable, erased
        // pages.
        const uint16_t answer = verify ? (InsideFlash(first, last) ? kAnswerAccepted : kAnswerRefused)
                                       : StartProgram(bus, first, last);
        if (answer == kAnswerAccepted) {
            l.phase = verify ? LoaderPhase::Verify : LoaderPhase::Program;
            l.first = l.cursor = first;
            l.last = last;
        }
        return answer;
    }
    case kCommandChecksum:
        if (!hasRange || !InsideFlash(first, last)) return kAnswerRefused;
        if (l.fault == LoaderFault::Checksum) return kAnswerFailed;
        l.phase = LoaderPhase::Checksum;
        l.first = first;
        l.last = last;
        return kAnswerAccepted;
    default:
        return kAnswerRefused;
    }
}

} // namespace

uint8_t* FlashByte(BusState& bus, uint32_t address) {
    switch (RegionOf(address)) {
    case Region::Main: return bus.flash.main + address;
    case Region::Info: return bus.flash.info + (address - kInfoFlashStart);
    default: return nullptr;
    }
}

const uint8_t* FlashByte(const BusState& bus, uint32_t address) {
    return FlashByte(const_cast<BusState&>(bus), address);
}

void ResetLoader(BusState& bus) {
    UpdateLoader& l = bus.loader;
    l.phase = LoaderPhase::Idle;
    l.answer = 0;
    l.leaving = 0;
    l.first = l.last = l.cursor = 0;
    // Clearing erased means a new loader session must erase again before programming.
    std::memset(l.erased, 0, sizeof l.erased);
}

bool ApplicationValid(const BusState& bus, uint16_t* version) {
    const uint32_t start = ApplicationStart(bus.current.family);
    FirmwareInfo info{};
    // The image is parsed in place at the family's application start, with the rest of the main
    // array as the available length.
    if (!ParseFirmwareImage(bus.flash.main + start, kMainFlashLength - start, &info)) return false;
    // A parseable image built for another address or family is still rejected.
    if (info.loadAddress != start || info.family != bus.current.family) return false;
    if (version) *version = info.version;
    return true;
}

int WriteLoader(BusState& bus, const ByteStream& bytes) {
    UpdateLoader& l = bus.loader;
    const size_t length = bytes.Length();
    uint8_t buffer[kMaxWrite];
    if (length > kMaxWrite) {
        l.phase = LoaderPhase::Idle;
        l.answer = kAnswerRefused;
        return kOk;
    }
    for (size_t i = 0; i < length; ++i) buffer[i] = bytes.At(i);

    // Only a 130-byte write during program or verify is a data block. Any other write goes to
    // Packet, which ends the phase.
    if ((l.phase == LoaderPhase::Program || l.phase == LoaderPhase::Verify) && length == kBlockWriteLength) {
        l.answer = DataBlock(bus, buffer);
    } else if (l.phase == LoaderPhase::Checksum && length == 2) {
        l.phase = LoaderPhase::Idle;
        l.answer = RangeChecksum(bus, Load16(buffer));
    } else {
        l.answer = Packet(bus, buffer, length);
    }
    return kOk;
}

int ReadLoader(BusState& bus, uint8_t* data, size_t length) {
    UpdateLoader& l = bus.loader;
    uint8_t answer[4];
    Store16(answer, l.answer);
    // The answer is the status word and its complement; corruptNext flips bit 8 of the complement
    // for one read only.
    Store16(answer + 2, static_cast<uint16_t>(~l.answer ^ (l.corruptNext ? 0x0100 : 0)));
    l.corruptNext = 0;
    // Bytes past the four-byte answer read 0xFF.
    for (size_t i = 0; i < length; ++i) data[i] = i < 4 ? answer[i] : 0xFF;
    if (l.leaving) PowerCycleCurrent(bus);   // the answer is out: start the new firmware
    return kOk;
}

} // namespace vgpu::i2c
