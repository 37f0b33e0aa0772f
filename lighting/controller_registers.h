// Bus addresses, registers and firmware constants of the two lighting
// controllers. Portable.
#pragma once

#include <cstdint>

namespace lighting {

constexpr uint8_t kCurrentAddress = 0x92;   // 8-bit address form
constexpr uint8_t kLegacyAddress = 0x10;

// Current controller registers.
constexpr uint8_t kRegIdentBlock = 0xF0;   // 16 bytes
constexpr uint8_t kRegSync = 0xEF;
constexpr uint8_t kRegEffectCommand = 0xE0;
constexpr uint8_t kRegEffectKind = 0x60;
constexpr uint8_t kRegColourA = 0x6C;
constexpr uint8_t kRegBlockTable = 0xB0;
constexpr uint8_t kRegSegmentHeader = 0xF2;
constexpr uint8_t kRegSegmentColours = 0xF3;
constexpr uint8_t kRegSave = 0xFB;

// Legacy controller registers.
constexpr uint8_t kLegacyRegColour = 0x03;
constexpr uint8_t kLegacyRegLetters = 0x07;
constexpr uint8_t kLegacyRegVersion = 0x0C;

constexpr char kLetters[5] = {'M', 'O', 'R', 'X', 'A'};

// Effect commands at 0xE0.
constexpr uint8_t kCmdStop = 0x00;
constexpr uint8_t kCmdCycle = 0x01;
constexpr uint8_t kCmdStrobe = 0x02;   // wing spread too, told apart by byte 3
constexpr uint8_t kCmdBlocks = 0x05;
constexpr uint8_t kCmdTwinkle = 0x06;
constexpr uint8_t kCmdWave = 0x07;
constexpr uint8_t kCmdMotherboardSync = 0x80;
constexpr uint8_t kCmdDynamicLight = 0xC0;

// The legacy controller's wake-up pattern: seven lead bytes of its firmware,
// then the identification letters, written to registers 0x00-0x0B.
constexpr uint8_t kLegacyWakeUp[12] = {0x5A, 0xA5, 0x0F, 0xF0, 0x3C, 0xC3, 0x96,
                                       'M', 'O', 'R', 'X', 'A'};

// The current controller's save-to-flash sequence, one byte per write at 0xFB.
constexpr uint8_t kSaveSequence[8] = {0x53, 0x41, 0x56, 0x45, 0xC3, 0x3C, 0x96, 0x69};

} // namespace lighting
