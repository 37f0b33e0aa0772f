// GPU-temperature bands, the hue wheel and the rainbow steps.
#include "colour_rules.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

TEST(LightingTemperatureBands, AtTheThresholds)
{
    const TemperatureRow row = DefaultTemperatureRow();   // 50 / 80 / 90
    // A band includes its upper threshold: 50 is still band 0 and 51 starts band 1. Anything below
    // the range stays in band 0, and anything above 90 is band 3.
    const std::pair<int, int> cases[] = {{-5, 0}, {50, 0}, {51, 1}, {80, 1}, {81, 2}, {90, 2}, {91, 3}, {120, 3}};
    for (auto [celsius, band] : cases)
        EXPECT_EQ(TemperatureBand(celsius, row), band) << celsius;
}

TEST(LightingTemperatureBands, ColourWhiteByteAndLevels)
{
    TemperatureRow row = DefaultTemperatureRow();
    row.colour[1] = 0x000040FF;   // red FF, green 40, white 0 -> white FF
    row.colour[2] = 0x12000040;   // its own white byte is kept
    EXPECT_EQ(BandColour(1, row, false), 0xFF0040FFu);
    EXPECT_EQ(BandColour(2, row, false), 0x12000040u);
    // An unchanged default entry comes back as stored.
    EXPECT_EQ(BandColour(0, row, false), 0xFF00FF00u);
    // With the flag set, the row's colours are ignored and each band gets one fixed level in all
    // four bytes.
    const uint32_t levels[4] = {0x0F0F0F0F, 0x3F3F3F3F, 0x7F7F7F7F, 0xFFFFFFFF};
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(BandColour(band, row, true), levels[band]);
}

TEST(LightingRainbow, HueWheelSegments)
{
    // The low byte stays FF while the next byte rises with the position: 100 gives 0x64. Between
    // 255 and 510 the low byte falls, so 300 gives 0xD2, that is 255 − 45. For out-of-range input,
    // −1 gives the same colour as 1529, and both 1530 and 5000 give the same colour as 0.
    const std::pair<int, uint32_t> cases[] = {
        {0, 0xFF0000FF},      {100, 0xFF0064FF},  {255, 0xFF00FFFF}, {300, 0xFF00FFD2},
        {510, 0xFF00FF00},    {765, 0xFFFFFF00},  {1020, 0xFFFF0000}, {1275, 0xFFFF00FF},
        {1529, 0xFF0100FF},   {1530, 0xFF0000FF}, {-1, 0xFF0100FF},   {5000, 0xFF0000FF},
    };
    for (auto [p, colour] : cases)
        EXPECT_EQ(HueColour(p), colour) << p;
    EXPECT_EQ(HueColour(127) >> 24, 0xFFu);   // white is the largest channel
}

TEST(LightingRainbow, StepsAndWrap)
{
    EXPECT_EQ(WrapHuePosition(1525 + 10), 0);   // not 5
    // Going below zero lands on the last position, 1529, not on 1527.
    EXPECT_EQ(WrapHuePosition(-3), 1529);
    // Table examples: index 0 gives 1, index 6 gives 10, index 13 gives 51 and index 19 gives 255.
    EXPECT_EQ(RainbowStepSize(6), 10);
    EXPECT_EQ(RainbowStepSize(13), 51);
    EXPECT_EQ(RainbowStepSize(0), 1);
    EXPECT_EQ(RainbowStepSize(19), 255);
    for (uint32_t index = 20; index <= 31; ++index)
        EXPECT_EQ(RainbowStepSize(index), 255) << index;   // past the table: the fastest step
    // With step 10, a full turn of 1530 takes 153 ticks, and position 0 must be reached only on
    // the last tick.
    int p = 0;
    for (int tick = 0; tick < 153; ++tick) {
        p = WrapHuePosition(p + RainbowStepSize(6));
        if (tick < 152) {
            EXPECT_NE(p, 0) << tick;
        }
    }
    EXPECT_EQ(p, 0);
    EXPECT_EQ(HueColour(p) & 0xFFFFFF, 0x0000FFu);
    // Every table step divides the wheel evenly, so stepping never overshoots the end. The snap to
    // 0 then always happens exactly at a full turn.
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(kHuePositions % RainbowStepSize(i), 0) << i;
}

TEST(LightingColourTables, PresetsAndLevels)
{
    // Each bit of the index turns one byte fully on. For example, 5 has bits 0 and 2 set and gives
    // 0xFF00FF.
    const uint32_t presets[8] = {0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PresetColour(i), presets[i]);
}

} // namespace
} // namespace lighting
