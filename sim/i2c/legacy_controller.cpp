// The legacy lighting controller (address 0x10): sixteen one-byte registers.
// It starts asleep and shows its letters and version only after the wake-up
// pattern has been written to registers 0x00-0x0B.
#include <cstring>

#include "devices.h"

namespace vgpu::i2c {
namespace {

constexpr size_t kRegisters = 16;
constexpr size_t kWakeLength = 12;
constexpr uint8_t kLastColourRegister = 0x06;

// The latch holds what was written to registers 0x00-0x0B while asleep, and both the seven lead
// bytes and the five letters must match.
bool WakePatternPresent(const LegacyController& c) {
    return std::memcmp(c.latch, kLegacyWakeLead, sizeof kLegacyWakeLead) == 0 &&
           std::memcmp(c.latch + sizeof kLegacyWakeLead, kLetters, sizeof kLetters) == 0;
}

// Colour registers 0x00-0x06 read back in any state. Registers 0x07-0x0B give the letters and
// 0x0C-0x0E the version only when awake. Everything else reads 0.
uint8_t ReadRegister(const LegacyController& c, uint8_t reg) {
    if (reg <= kLastColourRegister) return c.regs[reg];
    if (!c.awake) return 0;
    if (reg <= 0x0B) return static_cast<uint8_t>(c.letters[reg - 0x07]);
    if (reg <= 0x0E) return static_cast<uint8_t>(c.version[reg - 0x0C]);
    return 0;
}

} // namespace

void SetUpLegacy(BusState& bus) {
    LegacyController& c = bus.legacy;
    c = LegacyController{};
    std::memcpy(c.letters, kLetters, sizeof kLetters);
    std::memcpy(c.version, "2.1", 3);
}

int WriteLegacy(BusState& bus, const ByteStream& bytes) {
    LegacyController& c = bus.legacy;
    if (bytes.Length() == 0) return kOk;
    const uint8_t reg = bytes.At(0);
    // Data may reach exactly the last register: register 0x0E with two data bytes writes 0x0E and
    // 0x0F, but with three data bytes the write is refused.
    if (reg >= kRegisters || reg + bytes.Length() - 1 > kRegisters) return kNoAck;
    c.pointer = reg;
    for (size_t i = 1; i < bytes.Length(); ++i) {
        const size_t r = reg + i - 1;
        if (!c.awake) {
            // Asleep, the controller only listens for the wake-up pattern.
            if (r < kWakeLength) c.latch[r] = bytes.At(i);
        } else if (r <= kLastColourRegister) {
            // Once awake, only the colour registers take data, and the letters and version stay
            // read-only.
            c.regs[r] = bytes.At(i);
        }
    }
    // Checked after the whole write, so the pattern may arrive spread over several writes.
    if (!c.awake && WakePatternPresent(c)) {
        c.awake = 1;
        std::memset(c.latch, 0, sizeof c.latch);
    }
    return kOk;
}

int ReadLegacy(BusState& bus, const uint8_t* reg, size_t regLength, uint8_t* data, size_t length) {
    LegacyController& c = bus.legacy;
    // A read takes zero or one register byte; with none it continues at the pointer left by the
    // last write or read.
    if (regLength > 1 || (regLength == 1 && reg[0] >= kRegisters)) return kNoAck;
    if (regLength == 1) c.pointer = reg[0];
    for (size_t i = 0; i < length; ++i) {
        data[i] = ReadRegister(c, c.pointer);
        // The pointer wraps from 0x0F back to 0x00.
        c.pointer = static_cast<uint8_t>((c.pointer + 1) % kRegisters);
    }
    return kOk;
}

} // namespace vgpu::i2c
