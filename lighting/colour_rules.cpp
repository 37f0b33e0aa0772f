/*
 * Turns temperatures, hue positions, speed indexes, presets and bands into 32-bit colour words
 * (red low byte, white high byte) with no hardware access. Where a colour's white byte is derived,
 * it is the largest of red, green and blue.
 */
#include "colour_rules.h"

#include <algorithm>

namespace lighting {

namespace {

uint8_t Max3(uint32_t c)
{
    // Example: 0x00102030 gives max(0x30, 0x20, 0x10) = 0x30; the white byte is ignored.
    return uint8_t(std::max({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}));
}

uint32_t WithWhite(uint32_t rgb, uint8_t white) { return (rgb & 0xFFFFFF) | uint32_t(white) << 24; }

} // namespace

TemperatureRow DefaultTemperatureRow()
{
    return TemperatureRow{{0xFF00FF00, 0xFFFF0000, 0xFF0040FF, 0xFF0000FF}, {50, 80, 90}};
}

int TemperatureBand(int celsius, const TemperatureRow& row)
{
    // Thresholds are strict and checked from the top, so with the default row 85 °C gives band 2
    // and exactly 80 °C gives band 1.
    if (celsius > row.threshold[2])
        return 3;
    if (celsius > row.threshold[1])
        return 2;
    if (celsius > row.threshold[0])
        return 1;
    return 0;
}

uint32_t BandColour(int band, const TemperatureRow& row, bool singleLevel)
{
    if (singleLevel)
        return SingleColourLevel(band);
    const uint32_t c = row.colour[band];
    // Example: 0x00102030 becomes 0x30102030; the default row's colours already carry 0xFF white
    // and pass unchanged.
    return (c >> 24) == 0 ? WithWhite(c, Max3(c)) : c;
}

int WrapHuePosition(int position)
{
    // Out-of-range positions jump to an end rather than taking a modulo: 1530 and 3000 both give
    // 0.
    if (position > kHuePositions - 1)
        return 0;
    if (position < 0)
        return kHuePositions - 1;
    return position;
}

uint32_t HueColour(int position)
{
    const int p = WrapHuePosition(position);
    const int k = p % 255;
    int r = 0, g = 0, b = 0;
    // Example: position 300 is segment 1 with k = 45, giving red 210, green 255 and blue 0, and
    // white 255. Position 1529 falls to the default case with k = 254.
    switch (p / 255) {
    case 0: r = 255; g = k; break;          // red, green rising
    case 1: r = 255 - k; g = 255; break;    // yellow, red falling
    case 2: g = 255; b = k; break;          // green, blue rising
    case 3: g = 255 - k; b = 255; break;    // cyan, green falling
    case 4: r = k; b = 255; break;          // blue, red rising
    default: r = 255; b = 255 - k; break;   // magenta, blue falling
    }
    const uint32_t rgb = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
    return WithWhite(rgb, Max3(rgb));
}

int RainbowStepSize(uint32_t speedIndex)
{
    static const int kSteps[20] = {1,  2,  3,  5,  6,  9,  10,  15,  17,  18,
                                   30, 34, 45, 51, 85, 90, 102, 153, 170, 255};
    // Example: index 25 is clamped to 19 and gives 255.
    return kSteps[std::min<uint32_t>(speedIndex, 19)];
}

uint32_t PresetColour(int preset)
{
    static const uint32_t kPresets[8] = {0,        0x0000FF, 0x00FF00, 0x00FFFF,
                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // The mask keeps any preset in range, so 9 reads entry 1.
    return kPresets[preset & 7];
}

uint32_t SingleColourLevel(int band)
{
    static const uint32_t kLevels[4] = {0x0F0F0F0F, 0x3F3F3F3F, 0x7F7F7F7F, 0xFFFFFFFF};
    // The mask maps any band onto the four levels, so band 5 reads level 1.
    return kLevels[band & 3];
}

} // namespace lighting
