// The current lighting controller in normal operation (address 0x92).
#include <cstring>

#include "crc16.h"
#include "devices.h"
#include "firmware_image.h"

namespace vgpu::i2c {
namespace {

// Saved-lighting record at the start of the information page:
//   0  'L' 'S'   2  registers 0x60-0x75   24  block table 0xB0-0xBF
//   40 effect length   41 effect bytes (9)   50 CRC-16 of bytes 0-49
constexpr size_t kSavedCrcOffset = 50;

// Follows the save and enter sequences in parallel, one progress counter each. A matching byte
// advances that counter. A mismatch restarts it at 1 if the byte equals the sequence's first byte,
// otherwise at 0. Reaching 8 clears the counter and reports the sequence complete.
void FeedSequence(BusState& bus, uint8_t byte) {
    CurrentController& c = bus.current;
    auto step = [byte](uint8_t& progress, const uint8_t* sequence) {
        if (byte == sequence[progress]) {
            ++progress;
        } else {
            progress = byte == sequence[0] ? 1 : 0;
        }
        if (progress < 8) return false;
        progress = 0;
        return true;
    };
    // A completed save builds the record laid out above. It stores the CRC of bytes 0-49 low byte
    // first, matching how ReadSavedLighting reads it back.
    if (step(c.saveProgress, kSaveSequence)) {
        uint8_t record[kSavedLightingLength] = {'L', 'S'};
        std::memcpy(record + 2, c.regs + kRegBreathFirst, kRegBreathLast - kRegBreathFirst + 1);
        std::memcpy(record + 24, c.regs + kRegBlockTable, kBlockTableLength);
        record[40] = c.effectLength;
        std::memcpy(record + 41, c.effect, kEffectMaxLength);
        const uint16_t crc = Crc16Xmodem(record, kSavedCrcOffset);
        record[kSavedCrcOffset] = static_cast<uint8_t>(crc);
        record[kSavedCrcOffset + 1] = static_cast<uint8_t>(crc >> 8);
        // The firmware rewrites its information page as a whole.
        std::memset(bus.flash.info, 0xFF, sizeof bus.flash.info);
        std::memcpy(bus.flash.info, record, sizeof record);
        ++c.saves;
    }
    // A silent loader still has its enter progress cleared on completion but stays in normal mode.
    // Otherwise inLoader makes WriteCurrent and ReadCurrent refuse everything from here on.
    if (step(c.enterProgress, kEnterSequence) && !bus.loader.silent) {
        c.saveProgress = 0;
        c.inLoader = 1;
        ResetLoader(bus);
    }
}

// The lamp count is the smallest of three limits: the header's count, the whole triples after the
// register and length bytes, and the length byte divided by 3. With a header count of 10, 14
// stream bytes and a length byte of 12, the count is min(10, 4, 4) = 4. Lamps past kMaxLamps are
// dropped.
void WriteSegment(CurrentController& c, const ByteStream& bytes) {
    // Header: 0x04, 0x0E, first lamp, lamp count, 0x80. Colours: byte length,
    // then red, green, blue per lamp.
    const size_t first = c.segmentHeader[2];
    size_t count = c.segmentHeader[3];
    if (bytes.Length() < 2) return;
    const size_t triples = (bytes.Length() - 2) / 3;
    if (count > triples) count = triples;
    if (count > static_cast<size_t>(bytes.At(1)) / 3) count = bytes.At(1) / 3;
    for (size_t lamp = 0; lamp < count && first + lamp < kMaxLamps; ++lamp) {
        for (size_t channel = 0; channel < 3; ++channel)
            c.lamps[(first + lamp) * 3 + channel] = bytes.At(2 + lamp * 3 + channel);
        // lampsWritten only grows, to the highest lamp index written plus 1.
        if (first + lamp + 1 > c.lampsWritten) c.lampsWritten = static_cast<uint8_t>(first + lamp + 1);
    }
}

// In the identification area, offset 5 gives the variant, 6-10 the letters, and 12-14 the model
// digits as ASCII (model 250 reads '2', '5', '0'). Every other offset there reads 0.
uint8_t ReadRegister(const CurrentController& c, uint8_t reg) {
    if (reg >= kRegIdentification) {
        const size_t i = reg - kRegIdentification;
        switch (i) {
        case 5: return static_cast<uint8_t>(c.variant & 0x1F);
        case 6: case 7: case 8: case 9: case 10: return static_cast<uint8_t>(c.letters[i - 6]);
        case 12: return static_cast<uint8_t>('0' + c.model / 100 % 10);
        case 13: return static_cast<uint8_t>('0' + c.model / 10 % 10);
        case 14: return static_cast<uint8_t>('0' + c.model % 10);
        default: return 0;
        }
    }
    // The sync register reads back the host's inhibit bit as bit 7, combined with the seven state
    // bits.
    if (reg == kRegSync) return static_cast<uint8_t>((c.syncInhibit ? 0x80 : 0) | (c.syncState & 0x7F));
    if (reg >= kRegEffect) {
        const size_t i = reg - kRegEffect;
        // Bytes past the stored effect length read as 0.
        return i < c.effectLength ? c.effect[i] : 0;
    }
    return c.regs[reg];
}

// The registers and effect are cleared first, so without a valid saved record the controller comes
// up with them all zero.
void RestoreSavedLighting(BusState& bus) {
    CurrentController& c = bus.current;
    std::memset(c.regs, 0, sizeof c.regs);
    std::memset(c.effect, 0, sizeof c.effect);
    c.effectLength = 0;
    uint8_t record[kSavedLightingLength];
    size_t length = 0;
    if (!ReadSavedLighting(bus, record, &length)) return;
    std::memcpy(c.regs + kRegBreathFirst, record + 2, kRegBreathLast - kRegBreathFirst + 1);
    std::memcpy(c.regs + kRegBlockTable, record + 24, kBlockTableLength);
    // A stored length above kEffectMaxLength is treated as an empty effect.
    c.effectLength = record[40] <= kEffectMaxLength ? record[40] : 0;
    std::memcpy(c.effect, record + 41, kEffectMaxLength);
}

} // namespace

// The record counts only when it starts with "LS" and its stored CRC, read low byte first, matches
// the CRC of bytes 0-49.
bool ReadSavedLighting(const BusState& bus, uint8_t* record, size_t* length) {
    const uint8_t* info = bus.flash.info;
    if (info[0] != 'L' || info[1] != 'S') return false;
    const uint16_t crc = static_cast<uint16_t>(info[kSavedCrcOffset] | (info[kSavedCrcOffset + 1] << 8));
    if (Crc16Xmodem(info, kSavedCrcOffset) != crc) return false;
    std::memcpy(record, info, kSavedLightingLength);
    *length = kSavedLightingLength;
    return true;
}

// The family is the model's hundreds digit (250 gives 2) and fixes where the application starts.
// The information page is erased too, so any saved lighting is lost.
void InstallFactoryFirmware(BusState& bus, uint16_t model) {
    CurrentController& c = bus.current;
    c.family = static_cast<uint8_t>(model / 100);
    c.model = model;
    // The loader's own pages hold a fixed pattern; everything else is erased.
    for (uint32_t a = 0; a < kMainFlashLength; ++a)
        bus.flash.main[a] = a < ApplicationStart(c.family) ? static_cast<uint8_t>(a * 7 + 3) : 0xFF;
    std::memset(bus.flash.info, 0xFF, sizeof bus.flash.info);
    uint8_t payload[64];
    for (size_t i = 0; i < sizeof payload; ++i) payload[i] = static_cast<uint8_t>(model + i);
    const uint32_t start = ApplicationStart(c.family);
    // The image version is the model times ten (250 gives 2500); PowerCycleCurrent divides the
    // version by 10 to get the model back.
    const std::vector<uint8_t> image = BuildFirmwareImage(
        c.family, static_cast<uint16_t>(model * 10), start, kFlashPageLength, payload, sizeof payload);
    if (!image.empty()) std::memcpy(bus.flash.main + start, image.data(), image.size());
}

// Both structures are reset before the defaults are set: variant 6, the standard letters and model
// 250. No power cycle is run here, so inLoader stays 0.
void SetUpCurrent(BusState& bus) {
    bus.current = CurrentController{};
    bus.loader = UpdateLoader{};
    bus.current.variant = 6;
    std::memcpy(bus.current.letters, kLetters, sizeof kLetters);
    InstallFactoryFirmware(bus, 250);
}

// The controller boots into normal mode only when ApplicationValid accepts the flash, and then
// takes its model from the application's version. Otherwise it stays in the loader.
void PowerCycleCurrent(BusState& bus) {
    CurrentController& c = bus.current;
    uint16_t version = 0;
    ResetLoader(bus);
    c.inLoader = ApplicationValid(bus, &version) ? 0 : 1;
    if (!c.inLoader) c.model = static_cast<uint16_t>(version / 10);
    c.pointer = 0;
    c.saveProgress = 0;
    c.enterProgress = 0;
    c.syncInhibit = 0;
    RestoreSavedLighting(bus);
}

// The first byte selects the register and the rest are data. A write with only the register byte
// just moves the read pointer.
int WriteCurrent(BusState& bus, const ByteStream& bytes) {
    CurrentController& c = bus.current;
    if (c.inLoader) return kNoAck;
    if (bytes.Length() == 0) return kOk;
    const uint8_t reg = bytes.At(0);
    const size_t dataLength = bytes.Length() - 1;
    c.pointer = reg;
    if (dataLength == 0) return kOk;   // sets the register pointer only

    switch (reg) {
    case kRegEffect:
        // An effect longer than the nine-byte buffer is refused, and the stored effect is left
        // unchanged.
        if (dataLength > kEffectMaxLength) return kNoAck;   // the command buffer holds nine bytes
        std::memset(c.effect, 0, sizeof c.effect);
        for (size_t i = 0; i < dataLength; ++i) c.effect[i] = bytes.At(1 + i);
        c.effectLength = static_cast<uint8_t>(dataLength);
        return kOk;
    case kRegSync:
        // Only the inhibit bit is the host's; the state bits are read-only.
        c.syncInhibit = (bytes.At(1) & 0x80) ? 1 : 0;
        return kOk;
    case kRegSegmentHeader:
        for (size_t i = 0; i < dataLength && i < kSegmentHeaderLength; ++i)
            c.segmentHeader[i] = bytes.At(1 + i);
        return kOk;
    case kRegSegmentColours: {
        WriteSegment(c, bytes);
        return kOk;
    }
    case kRegSequence:
        // The loop stops as soon as the enter sequence switches to the loader, so bytes after it
        // are dropped.
        for (size_t i = 0; i < dataLength && !c.inLoader; ++i) FeedSequence(bus, bytes.At(1 + i));
        return kOk;
    default:
        break;
    }
    // Plain registers auto-increment; the command and identification area
    // above 0xDF is not reached this way.
    for (size_t i = 0; i < dataLength && reg + i < kRegEffect; ++i) c.regs[reg + i] = bytes.At(1 + i);
    return kOk;
}

// Takes zero or one register byte. With none, reading starts at the pointer left by the last
// access. The pointer is a uint8_t, so it wraps from 0xFF to 0x00.
int ReadCurrent(BusState& bus, const uint8_t* reg, size_t regLength, uint8_t* data, size_t length) {
    CurrentController& c = bus.current;
    if (c.inLoader || regLength > 1) return kNoAck;
    if (regLength == 1) c.pointer = reg[0];
    for (size_t i = 0; i < length; ++i) data[i] = ReadRegister(c, c.pointer++);
    return kOk;
}

} // namespace vgpu::i2c
