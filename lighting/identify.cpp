/*
 * Works out a controller code for a GPU. Both entry points first ask the driver for its default
 * zone record: a non-zero status (panel) or a negative one (updater) sends them to the legacy
 * path, which reads the legacy controller's registers and may write its wake-up pattern once.
 * Otherwise the current controller's 16-byte identification block is read, and the letters at
 * bytes 6-10 mean a code is built from that block. Only the panel then falls back to judging the
 * zone layout.
 */
#include "identify.h"

#include "controller_code.h"
#include "controller_registers.h"
#include "zone_record.h"

#include <cstring>
#include <memory>

namespace lighting {

namespace {

bool HasLetters(const uint8_t* at) { return std::memcmp(at, kLetters, sizeof kLetters) == 0; }

int CurrentCode(const uint8_t block[16], uint8_t variantMask)
{
    // Example: low nibbles 2, 1, 0 in bytes 12-14 and byte 5 = 0x07 give 2107 with mask 0x1F but
    // 2103 with mask 0x03.
    return (block[12] & 0x0F) * 1000 + (block[13] & 0x0F) * 100 + (block[14] & 0x0F) * 10 +
           (block[5] & variantMask);
}

// Registers 0x00-0x0F of the legacy controller, one byte per read.
bool ReadLegacyRegisters(LightingHardware& hw, int gpu, uint8_t regs[16])
{
    // Any failed read aborts with false, leaving regs possibly part filled.
    for (uint8_t r = 0; r < 16; ++r)
        if (!hw.I2CRead(gpu, kLegacyAddress, r, &regs[r], 1))
            return false;
    return true;
}

// The driver's default zone record; status as the driver answers.
int ReadDefaultZones(LightingHardware& hw, int gpu, ZoneRecord& record)
{
    record.Reset(1);
    return hw.GetZoneControl(gpu, record);
}

} // namespace

int JudgeZoneLayout(const ZoneRecord& r)
{
    const uint32_t count = r.ZoneCount();
    if (count < 2)
        return kNoController;
    if (r.Mode(0) != kZoneManual)
        return kNoController;
    const uint32_t first = r.Type(0);
    if (count == 2) {
        // Two zones: RGBW first with a manual single-colour second gives 10, any other RGBW-first
        // or an RGB-first pair gives 11. Three or more zones give 11 when the first is RGBW or
        // RGB.
        if (first == kZoneRgbw)
            return r.Type(1) == kZoneSingleColour && r.Mode(1) == kZoneManual ? 10 : 11;
        return first == kZoneRgb ? 11 : kNoController;
    }
    return first == kZoneRgbw || first == kZoneRgb ? 11 : kNoController;
}

int IdentifyLegacy(LightingHardware& hw, int gpu)
{
    uint8_t regs[16];
    if (!ReadLegacyRegisters(hw, gpu, regs))
        return kNoController;
    // The wake-up goes out only when the letters are missing, as three 4-byte writes at 0x00, 0x04
    // and 0x08; a failed write stops the rest, and the second read decides either way.
    if (!HasLetters(&regs[kLegacyRegLetters])) {
        for (uint8_t at = 0; at < 12; at += 4)
            if (!hw.I2CWrite(gpu, kLegacyAddress, at, &kLegacyWakeUp[at], 4))
                break;
    }
    if (!ReadLegacyRegisters(hw, gpu, regs) || !HasLetters(&regs[kLegacyRegLetters]))
        return kNoController;
    static const char* const kVersions[] = {" 1.", "2.0", "2.1"};
    // The index of the matching prefix at register 0x0C is the code: 0, 1 or 2.
    for (int i = 0; i < 3; ++i)
        if (std::memcmp(&regs[kLegacyRegVersion], kVersions[i], std::strlen(kVersions[i])) == 0)
            return i;
    return kNoController;
}

int IdentifyController(LightingHardware& hw, int gpu)
{
    auto record = std::make_unique<ZoneRecord>();
    // Any non-zero driver status takes the legacy path here.
    if (ReadDefaultZones(hw, gpu, *record) != 0)
        return IdentifyLegacy(hw, gpu);
    uint8_t block[16] = {};
    if (!hw.I2CRead(gpu, kCurrentAddress, kRegIdentBlock, block, sizeof block))
        std::memset(block, 0, sizeof block);   // a failed read may have left part of it
    if (HasLetters(&block[6]))
        return CurrentCode(block, 0x1F);
    return JudgeZoneLayout(*record);
}

int IdentifyForUpdate(LightingHardware& hw, int gpu)
{
    auto record = std::make_unique<ZoneRecord>();
    // Only a negative status takes the legacy path; a positive one still goes on to the block
    // read, and the record is not used further.
    if (ReadDefaultZones(hw, gpu, *record) < 0)
        return IdentifyLegacy(hw, gpu);
    uint8_t block[16];
    // Each byte has its own read at 0xF0 + i; any failure gives no controller, without a
    // zone-layout fallback.
    for (uint8_t i = 0; i < 16; ++i)
        if (!hw.I2CRead(gpu, kCurrentAddress, uint8_t(kRegIdentBlock + i), &block[i], 1))
            return kNoController;
    return HasLetters(&block[6]) ? CurrentCode(block, 0x03) : kNoController;
}

} // namespace lighting
