// Constants of the lighting controllers' own firmware: bus addresses, the
// byte sequences the firmware listens for, and the update loader's flash
// layout and protocol words. Defined here once; sim/i2c/README.md documents
// them for the programs that drive the controllers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vgpu::i2c {

// The bus port the lighting devices sit on, and their 8-bit addresses.
constexpr uint8_t kLightingPort = 1;
constexpr uint8_t kCurrentAddress = 0x92;
constexpr uint8_t kLoaderAddress = 0xB2;
constexpr uint8_t kLegacyAddress = 0x10;

// Identification letters of both controllers.
constexpr char kLetters[5] = {'M', 'O', 'R', 'X', 'A'};

// Written one byte per write to register 0xFB of the current controller:
// stores the present lighting in the controller's flash.
constexpr uint8_t kSaveSequence[8] = {0x53, 0x41, 0x56, 0x45, 0xC3, 0x3C, 0x96, 0x69};
// The same register, different bytes: switches the controller to its update
// loader at 0xB2.
constexpr uint8_t kEnterSequence[8] = {0x4C, 0x4F, 0x41, 0x44, 0xE1, 0x1E, 0x87, 0x78};
// Registers 0x00-0x06 of the legacy controller; followed by the letters in
// 0x07-0x0B they wake it up.
constexpr uint8_t kLegacyWakeLead[7] = {0x5A, 0xA5, 0x0F, 0xF0, 0x3C, 0xC3, 0x96};

// Register map of the current controller.
constexpr uint8_t kRegEffectKind = 0x60;
constexpr uint8_t kRegBreathFirst = 0x60;
constexpr uint8_t kRegBreathLast = 0x75;
constexpr uint8_t kRegColourA = 0x6C;
constexpr uint8_t kRegColourB = 0x70;
constexpr uint8_t kRegBlockTable = 0xB0;
constexpr size_t kBlockTableLength = 16;
constexpr uint8_t kRegEffect = 0xE0;
constexpr size_t kEffectMaxLength = 9;
constexpr uint8_t kRegSync = 0xEF;
constexpr uint8_t kRegIdentification = 0xF0;
constexpr uint8_t kRegSegmentHeader = 0xF2;
constexpr size_t kSegmentHeaderLength = 5;
constexpr uint8_t kRegSegmentColours = 0xF3;
constexpr uint8_t kRegSequence = 0xFB;
constexpr size_t kMaxLamps = 51;

// Flash of the current controller: a 32 KiB main array whose first pages hold
// the loader itself, and one 1 KiB information page (saved lighting).
constexpr uint32_t kFlashPageLength = 0x400;
constexpr uint32_t kMainFlashLength = 0x8000;
constexpr uint32_t kInfoFlashStart = 0x1FF00000;
constexpr uint32_t kInfoFlashLength = 0x400;
constexpr size_t kFlashPages = (kMainFlashLength + kInfoFlashLength) / kFlashPageLength;

// Where the application begins: family 1 controllers carry a larger loader.
constexpr uint32_t ApplicationStart(int family) { return family == 1 ? 0x1C00u : 0x1000u; }

// Loader packets and answers.
constexpr uint16_t kCommandCheck = 0x8101;
constexpr uint16_t kCommandLeave = 0x8102;
constexpr uint16_t kCommandErase = 0x8103;
constexpr uint16_t kCommandProgram = 0x8104;
constexpr uint16_t kCommandChecksum = 0x8105;
constexpr uint16_t kAnswerAccepted = 0x5A01;
constexpr uint16_t kAnswerRefused = 0x5A02;   // bad packet, CRC or range; not allowed now
constexpr uint16_t kAnswerFailed = 0x5A03;    // ran and failed: mismatch on program, verify or checksum
constexpr size_t kDataBlockLength = 128;

} // namespace vgpu::i2c
