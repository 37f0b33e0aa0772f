// The colours the panel computes itself: the GPU-temperature bands, the hue
// wheel of Rainbow and its steps, and the fixed colour tables. Portable.
#pragma once

#include <cstdint>

namespace lighting {

constexpr int kHuePositions = 1530;   // 6 segments x 255 steps

// One GPU's band colours A-D and thresholds A-C (°C).
struct TemperatureRow {
    uint32_t colour[4];
    int threshold[3];
};
TemperatureRow DefaultTemperatureRow();

// 0-3 for bands A-D: D above C, C above B, B above A, else A.
int TemperatureBand(int celsius, const TemperatureRow& row);
// The colour of a band: the level table for single-colour hardware,
// otherwise the row's colour with a zero white byte replaced by the largest
// of red, green and blue.
uint32_t BandColour(int band, const TemperatureRow& row, bool singleLevel);

// Position 0-1529 on the hue wheel (above 1529 wraps to 0, below 0 to 1529).
int WrapHuePosition(int position);
uint32_t HueColour(int position);
// Step size for a LedCtrlRainbowSpeed index. Indexes past the 20-entry
// table (a stored value may reach 31) take the last, fastest entry.
int RainbowStepSize(uint32_t speedIndex);

// By NVIDIA Control presets 0-7 and the single-colour level table.
uint32_t PresetColour(int preset);
uint32_t SingleColourLevel(int band);

} // namespace lighting
