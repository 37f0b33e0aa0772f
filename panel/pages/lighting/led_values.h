// The lighting page's value rules: speed sliders that run backwards, the
// temperature markers that keep A < B < C, the By NVIDIA Control preset walk,
// which settings a swatch edits, and the sliders' ranges. Portable.
#pragma once

#include "led_settings.h"
#include "zone_record.h"

#include <cstdint>

namespace ledpage {

// A slider of the page: range, first position, and whether it runs backwards
// (the stored value is minimum + maximum - position).
struct SliderDefinition {
    int id;
    const wchar_t* key;    // layout key
    int minimum, maximum, initial;
    bool inverted;
    lighting::LedKey setting;   // kLedKeyCount: none of its own
};
// The parameter sliders 12482..12500 in identifier order.
constexpr int kParameterSliderCount = 19;
extern const SliderDefinition kParameterSliders[kParameterSliderCount];
const SliderDefinition* FindParameterSlider(int id);

// Stored value of a slider position, and the position that shows a value.
int ValueOfPosition(const SliderDefinition& s, int position);
int PositionOfValue(const SliderDefinition& s, int value);

// Moves threshold k (0-2 for markers A-C) to position and pushes the others
// out of its way so that A < B < C stays within 0..100.
void MoveThreshold(int thresholds[3], int k, int position);

// By NVIDIA Control: the preset after value (1-7, never 0).
int NextPreset(uint32_t value);
// The preset a swatch shows for a stored value (0 shows as 2).
int ShownPreset(uint32_t value);

// The settings a swatch edits: Dual A edits colours A and C alike. count 0
// for the NvCtrl swatch, which walks presets instead.
struct SwatchSettings {
    lighting::LedKey key[2];
    int count;
};
SwatchSettings SettingsOfSwatch(int swatchId);

// A level of single-colour hardware as a colour word (red = green = blue).
inline uint32_t LevelColour(int level) { return uint32_t(level & 0xFF) * 0x010101u; }

// RESET on driver RGBW zones: the driver's default record into the
// settings (colour zones: LedCtrlColor and LedCtrlbrightnessPct; a
// single-colour zone: LedCtrlNVLogo).
void TakeZoneDefaults(const lighting::ZoneRecord& record, lighting::LedSettings& settings);

} // namespace ledpage
