/*
 * Holds the lighting page's value rules as free functions over plain data. kParameterSliders
 * describes every parameter slider in identifier order, and FindParameterSlider indexes it by
 * identifier. ValueOfPosition and PositionOfValue convert between slider positions and stored
 * values, flipping the inverted speed sliders. MoveThreshold keeps the three temperature markers
 * ordered, NextPreset and ShownPreset walk the By NVIDIA Control presets, SettingsOfSwatch maps a
 * swatch to the settings it edits, and TakeZoneDefaults copies a driver zone record into
 * LedSettings.
 */
#include "led_values.h"

#include "controller.h"
#include "led_ids.h"

#include <algorithm>

namespace ledpage {

using namespace lighting;

// Rows must stay in identifier order 12482..12500, because FindParameterSlider indexes the table
// by id - kFirstParameterSlider. Keys are used as layout keys exactly as spelled.
const SliderDefinition kParameterSliders[kParameterSliderCount] = {
    {kSliderLedBright, L"SliderLedBright", 0, 255, 127, false, kLedKeyCount},
    {kSliderBreathBright, L"SliderBreathBright", 0, 255, 127, false, kLedKeyCount},
    {kSliderBreathSpeed, L"SliderBreathSpeed", 10, 4900, 2800, true, kLedBreathSpeed},
    {kSliderCycleDirection, L"SliderCycleDirectiion", 0, 1, 0, false, kLedCycleDirection},
    {kSliderCycleSpeed, L"SliderCycleSpeed", 0, 15, 4, true, kLedCycleSpeed},
    {kSliderStrobeDirection, L"SliderStrobeDirectiion", 0, 1, 0, false, kLedStrobeDirection},
    {kSliderStrobeSpeed, L"SliderStrobeSpeed", 0, 7, 4, true, kLedStrobeSpeed},
    {kSliderBlockAmount, L"SliderColorBlockingAmount", 1, 4, 4, false, kLedKeyCount},
    {kSliderBlockFlow, L"SliderColorBlockingFlow", 0, 1, 0, false, kLedBlockFlow},
    {kSliderBlockDirection, L"SliderColorBlockingDirectiion", 0, 1, 0, false, kLedBlockDirection},
    {kSliderBlockSpeed, L"SliderColorBlockingSpeed", 0, 15, 11, true, kLedBlockSpeed},
    {kSliderTwinkleSpeed, L"SliderTwinkleSpeed", 0, 200, 135, true, kLedTwinkleSpeed},
    {kSliderWaveDirection, L"SliderWaveDirectiion", 0, 1, 0, false, kLedWaveDirection},
    {kSliderWaveSpeed, L"SliderWaveSpeed", 0, 15, 11, true, kLedWaveSpeed},
    {kSliderWingDirection, L"SliderWingSpreadDirectiion", 0, 1, 0, false, kLedWingSpreadDirection},
    {kSliderWingSpeed, L"SliderWingSpreadSpeed", 0, 15, 11, true, kLedWingSpreadSpeed},
    {kSliderGpuTemperature, L"SliderGpuTemperature", 0, 100, 50, false, kLedKeyCount},
    {kSliderRainbowBright, L"SliderRainbowBright", 0, 100, 100, false, kLedRainbowBright},
    {kSliderRainbowSpeed, L"SliderRainbowSpeed", 0, 13, 6, false, kLedRainbowSpeed},
};

// For example, 12495 gives row 13, the wave speed slider; identifiers outside the range give
// nullptr.
const SliderDefinition* FindParameterSlider(int id)
{
    if (id < kFirstParameterSlider || id > kLastParameterSlider) return nullptr;
    return &kParameterSliders[id - kFirstParameterSlider];
}

// The position is clamped first, then inverted sliders are flipped. For example, breath speed
// (10..4900) at position 1000 stores 4910 - 1000 = 3910, and position 5000 clamps to 4900 and
// stores 10.
int ValueOfPosition(const SliderDefinition& s, int position)
{
    position = std::clamp(position, s.minimum, s.maximum);
    return s.inverted ? s.minimum + s.maximum - position : position;
}

int PositionOfValue(const SliderDefinition& s, int value)
{
    // The mapping is its own inverse; a stored value outside the range shows at its end.
    return ValueOfPosition(s, value);
}

// Out-of-range k is ignored. Clamping to k..k+98 leaves room for the other markers: A ends up in
// 0..98, B in 1..99 and C in 2..100.
void MoveThreshold(int t[3], int k, int position)
{
    if (k < 0 || k > 2) return;
    t[k] = std::clamp(position, k, k + 98);
    // Markers after k are pushed up and then markers before k are pushed down. For example,
    // {30,50,70} with B moved to 80 becomes {30,80,81}, and C moved to 5 gives {3,4,5}.
    for (int j = k; j <= 1; ++j)
        if (t[j] >= t[j + 1]) t[j + 1] = t[j] + 1;
    for (int i = k; i >= 1; --i)
        if (t[i - 1] >= t[i]) t[i - 1] = t[i] - 1;
}

// Takes the low three bits plus one and skips 0, so 3 gives 4 and 7 gives 1.
int NextPreset(uint32_t value)
{
    const int next = int((value + 1) & 7);
    return next == 0 ? 1 : next;
}

// Only the low three bits count, so 0 and 8 both show as preset 2.
int ShownPreset(uint32_t value)
{
    const int preset = int(value & 7);
    return preset == 0 ? 2 : preset;
}

// Dual A returns two keys so that colours A and C change together. Unlisted swatches, By NVIDIA
// Control among them, return count 0 with kLedKeyCount.
SwatchSettings SettingsOfSwatch(int id)
{
    switch (id) {
    case kSwatchStill: return {{kLedColor}, 1};
    case kSwatchBreath: return {{kLedBreathColor}, 1};
    case kSwatchBreathB: return {{kLedBreathColorB}, 1};
    case kSwatchStrobe: return {{kLedStrobeColor}, 1};
    case kSwatchTwinkleA: return {{kLedTwinkleColorA}, 1};
    case kSwatchTwinkleB: return {{kLedTwinkleColorB}, 1};
    case kSwatchWingA: return {{kLedWingSpreadColorA}, 1};
    case kSwatchDualA: return {{kLedDualColorA, kLedDualColorC}, 2};
    case kSwatchDualB: return {{kLedDualColorB}, 1};
    default: break;
    }
    // The four bands and the four blocks are reached by adding the offset to the A key, which
    // relies on consecutive LedKey values.
    if (id >= kSwatchGpuTempA && id < kSwatchGpuTempA + 4)
        return {{LedKey(kLedGpuTempColorA + (id - kSwatchGpuTempA))}, 1};
    if (id >= kSwatchBlockA && id < kSwatchBlockA + 4)
        return {{LedKey(kLedGpuBlockColorA + (id - kSwatchBlockA))}, 1};
    return {{kLedKeyCount}, 0};
}

// At most kMaxZones zones are read. Every colour zone writes the same two keys, so the last colour
// zone wins. RGB zones take colour from data 0..2 and brightness from data 3; RGBW zones take
// colour from data 0..3 and brightness from data 4. Other zone types are skipped.
void TakeZoneDefaults(const ZoneRecord& record, LedSettings& settings)
{
    const int count = int(std::min<uint32_t>(record.ZoneCount(), ZoneRecord::kMaxZones));
    for (int z = 0; z < count; ++z) {
        switch (record.Type(z)) {
        case kZoneRgb:
            settings[kLedColor] = MakeColour(record.Data(z, 0), record.Data(z, 1), record.Data(z, 2));
            settings[kLedBrightnessPct] = record.Data(z, 3);
            break;
        case kZoneRgbw:
            settings[kLedColor] =
                MakeColour(record.Data(z, 0), record.Data(z, 1), record.Data(z, 2), record.Data(z, 3));
            settings[kLedBrightnessPct] = record.Data(z, 4);
            break;
        case kZoneSingleColour:
            settings[kLedNVLogo] = record.Data(z, 0);
            break;
        default:
            break;
        }
    }
}

} // namespace ledpage
