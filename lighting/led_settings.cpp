/*
 * Holds the per-key table and the load and save of one GPU's settings: each key is read through
 * ReadGpuNumber, takes its load default when missing, and is masked; saving writes each key as
 * unsigned or signed text according to its colour flag. KeyInfo and both loops index the table by
 * key number, so its rows must stay in LedKey order, and the stored names must stay exactly as
 * written.
 */
#include "led_settings.h"

namespace lighting {

namespace {

using R = ResetRule;

// Indexed by LedKey.
const LedKeyInfo kKeys[kLedKeyCount] = {
    {"LedCtrlMode", 9, R::ModeDefault, 0, false},
    {"LedCtrlColor", 0x00C845, R::Value, 0x00C845, true},
    {"LedCtrlNVLogo", 100, R::Value, 100, false},
    {"LedCtrlbrightnessPct", 100, R::Value, 100, false},
    {"LedCtrlRainbowBright", 100, R::Unchanged, 0, false},
    {"LedCtrlNVColor", 2, R::Value, 0, false},
    {"LedCtrlBreathColor", 0x00C845, R::Value, 0x00C845, true},
    {"LedCtrlBreathColorB", 0, R::Value, 0, true},
    {"LedCtrlBreathSpeed", 255, R::Value, 2800, false},
    {"LedCtrlCycleSpeed", 4, R::Value, 4, false},
    {"LedCtrlCycleDirection", 0, R::Value, 0, false},
    {"LedCtrlStrobeColor", 0x00C845, R::Value, 0x00C845, true},
    {"LedCtrlStrobeSpeed", 4, R::Value, 4, false},
    {"LedCtrlStrobeDirection", 0, R::Value, 0, false},
    {"LedCtrlGpuTempColorA", 0xFF00FF00, R::Value, 0xFF00FF00, true},
    {"LedCtrlGpuTempColorB", 0xFFFF0000, R::Value, 0xFFFF0000, true},
    {"LedCtrlGpuTempColorC", 0xFF0040FF, R::Value, 0xFF0040FF, true},
    {"LedCtrlGpuTempColorD", 0xFF0000FF, R::Value, 0xFF0000FF, true},
    {"LedCtrlGpuTemperatureA", 50, R::Value, 50, false},
    {"LedCtrlGpuTemperatureB", 80, R::Value, 80, false},
    {"LedCtrlGpuTemperatureC", 90, R::Value, 90, false},
    {"LedCtrlGpuBlockColorA", 0x00C8F8, R::Value, 0x00C8F8, true},
    {"LedCtrlGpuBlockColorB", 0xC60000, R::Value, 0xC60000, true},
    {"LedCtrlGpuBlockColorC", 0x00C8F8, R::Value, 0x00C8F8, true},
    {"LedCtrlGpuBlockColorD", 0xC60000, R::Value, 0xC60000, true},
    {"LedCtrlColorBlockingAmountA", 5, R::Value, 5, false},
    {"LedCtrlColorBlockingAmountB", 5, R::Value, 5, false},
    {"LedCtrlColorBlockingAmountC", 5, R::Value, 5, false},
    {"LedCtrlColorBlockingAmountD", 5, R::Value, 5, false},
    {"LedCtrlColorBlockingAmount", 5, R::Value, 4, false},
    {"LedCtrlColorBlockingFlow", 1, R::Value, 0, false},
    {"LedCtrlColorBlockingDirectiion", 0, R::Value, 0, false},
    {"LedCtrlColorBlockingSpeed", 24, R::Value, 11, false},
    {"LedCtrlTwinkleColorA", 0xF0F0F0, R::Value, 0xF0F0F0, true},
    {"LedCtrlTwinkleColorB", 0, R::Value, 0, true},
    {"LedCtrlTwinkleSpeed", 99, R::Value, 135, false},
    {"LedCtrlWaveDirectiion", 0, R::Value, 0, false},
    {"LedCtrlWaveSpeed", 4, R::Value, 11, false},
    {"LedCtrlWingSpreadColorA", 0xF0F0F0, R::Value, 0xF0F0F0, true},
    {"LedCtrlWingSpreadDirectiion", 0, R::Value, 0, false},
    {"LedCtrlWingSpreadSpeed", 4, R::Value, 11, false},
    {"LedCtrlDualColorA", 0x4500C8, R::Value, 0x4500C8, true},
    {"LedCtrlDualColorB", 0xC80045, R::Value, 0xC80045, true},
    {"LedCtrlDualColorC", 0x4500C8, R::Value, 0x4500C8, true},
    {"LedCtrlDualColorD", 0, R::Value, 0, true},
    {"LedCtrlDualAmountA", 4, R::Value, 4, false},
    {"LedCtrlDualAmountB", 12, R::Value, 12, false},
    {"LedCtrlDualAmountC", 4, R::Value, 4, false},
    {"LedCtrlDualAmountD", 0, R::Value, 0, false},
    {"LedCtrlAutoARGB", 1, R::Unchanged, 0, false},
    {"LedCtrlDynaLight", 0, R::ButtonState, 0, false},
    {"LedCtrlRainbowSpeed", 6, R::Unchanged, 0, false},
    {"LedCtrlARGBSync", 0, R::ButtonState, 0, false},
};

} // namespace

// No range check: key must be below kLedKeyCount.
const LedKeyInfo& KeyInfo(LedKey key) { return kKeys[key]; }

void LedSettings::SetLoadDefaults()
{
    // Only the load defaults; reset values are applied by ResetLedSettings.
    for (int k = 0; k < kLedKeyCount; ++k)
        value[k] = kKeys[k].loadDefault;
}

uint32_t MaskLoadedValue(LedKey key, uint32_t raw)
{
    switch (key) {
    case kLedBrightnessPct:
    // Seven bits are kept: a stored 200 loads as 72.
    case kLedRainbowBright: return raw & 0x7F;
    // Five bits are kept: 0x25 loads as 5.
    case kLedRainbowSpeed: return raw & 0x1F;
    // Three bits are kept and 0 becomes 2: stored 8 loads as 2, 11 loads as 3.
    case kLedNVColor: return (raw & 7) == 0 ? 2 : raw & 7;
    default: return raw;
    }
}

void LoadGpuLedSettings(GpuValueStore& store, int gpu, LedSettings& out, bool* present)
{
    for (int k = 0; k < kLedKeyCount; ++k) {
        uint32_t raw;
        const bool stored = ReadGpuNumber(store, gpu, kKeys[k].name, raw);
        if (!stored)
            raw = kKeys[k].loadDefault;
        out.value[k] = MaskLoadedValue(LedKey(k), raw);
        if (present)
            present[k] = stored;
    }
}

void SaveGpuLedSettings(GpuValueStore& store, int gpu, const LedSettings& in)
{
    for (int k = 0; k < kLedKeyCount; ++k) {
        // Colour keys are written unsigned so values such as 0xFF00FF00 keep all 32 bits; the
        // others are written as int32_t, and ReadGpuNumber reads a written -1 back as 0xFFFFFFFF.
        // Write failures are ignored.
        if (kKeys[k].colour)
            store.WriteGpuUInt(gpu, kKeys[k].name, in.value[k]);
        else
            store.WriteGpuInt(gpu, kKeys[k].name, int32_t(in.value[k]));
    }
}

} // namespace lighting
