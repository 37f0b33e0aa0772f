// The lighting settings of one GPU: the exact value names (the doubled "ii"
// of the direction keys included), their load defaults, reset values and
// load masks, and the working copy that holds them. Portable.
#pragma once

#include "gpu_value_store.h"

#include <cstdint>

namespace lighting {

enum LedKey {
    // The 51 keys that a profile copies, in the profiles' order.
    kLedMode, kLedColor, kLedNVLogo, kLedBrightnessPct, kLedRainbowBright, kLedNVColor,
    kLedBreathColor, kLedBreathColorB, kLedBreathSpeed, kLedCycleSpeed, kLedCycleDirection,
    kLedStrobeColor, kLedStrobeSpeed, kLedStrobeDirection,
    kLedGpuTempColorA, kLedGpuTempColorB, kLedGpuTempColorC, kLedGpuTempColorD,
    kLedGpuTemperatureA, kLedGpuTemperatureB, kLedGpuTemperatureC,
    kLedGpuBlockColorA, kLedGpuBlockColorB, kLedGpuBlockColorC, kLedGpuBlockColorD,
    kLedBlockAmountA, kLedBlockAmountB, kLedBlockAmountC, kLedBlockAmountD,
    kLedBlockAmount, kLedBlockFlow, kLedBlockDirection, kLedBlockSpeed,
    kLedTwinkleColorA, kLedTwinkleColorB, kLedTwinkleSpeed,
    kLedWaveDirection, kLedWaveSpeed,
    kLedWingSpreadColorA, kLedWingSpreadDirection, kLedWingSpreadSpeed,
    kLedDualColorA, kLedDualColorB, kLedDualColorC, kLedDualColorD,
    kLedDualAmountA, kLedDualAmountB, kLedDualAmountC, kLedDualAmountD,
    kLedAutoARGB, kLedDynaLight,
    // Not part of a profile.
    kLedRainbowSpeed, kLedARGBSync,
    kLedKeyCount
};

constexpr int kProfileLedKeyCount = kLedRainbowSpeed;   // 51

enum class ResetRule {
    Value,        // takes resetValue
    Unchanged,    // keeps what the working copy holds
    ButtonState,  // read from the page's toggle button
    ModeDefault,  // 5 with an effect engine, else 0
};

struct LedKeyInfo {
    const char* name;
    uint32_t loadDefault;
    ResetRule reset;
    uint32_t resetValue;
    bool colour;        // written unsigned ("%lu")
};

const LedKeyInfo& KeyInfo(LedKey key);

// Lighting modes (values of LedCtrlMode).
enum LedMode {
    kModeGpuTemperature = 0, kModeStill = 1, kModeRainbow = 2, kModeNvControl = 3,
    kModeBreath = 4, kModeCycle = 5, kModeStrobe = 6, kModeArgbSync = 7, kModeOff = 9,
    kModeColorBlocking = 10, kModeTwinkle = 11, kModeWave = 12, kModeWingSpread = 13,
    kModeDualColor = 14, kModeDynamicLight = 16,
};

struct LedSettings {
    uint32_t value[kLedKeyCount];

    uint32_t& operator[](LedKey key) { return value[key]; }
    uint32_t operator[](LedKey key) const { return value[key]; }

    void SetLoadDefaults();
};

// Reads every key of a GPU; missing keys take their load defaults, and the
// load masks apply (brightness & 0x7F, rainbow speed & 0x1F, preset & 7 with
// 0 read as 2). present, when given, has kLedKeyCount entries and tells
// which keys were stored.
void LoadGpuLedSettings(GpuValueStore& store, int gpu, LedSettings& out, bool* present = nullptr);
// Writes every key.
void SaveGpuLedSettings(GpuValueStore& store, int gpu, const LedSettings& in);
// The load mask of one key applied to a raw stored value.
uint32_t MaskLoadedValue(LedKey key, uint32_t raw);

} // namespace lighting
