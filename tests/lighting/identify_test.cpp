// Identification of every controller kind into its code, by the panel and by
// the firmware updater, with the transfers it makes.
#include "fake_hardware.h"
#include "identify.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

using test::FakeHardware;
using Trace = std::vector<std::string>;

TEST(LightingIdentify, CurrentControllerCodeFromItsBlock)
{
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    EXPECT_EQ(IdentifyController(hw, 0), 2506);
    EXPECT_EQ(hw.Trace(), (Trace{"R 92 F0: 00 00 00 00 00 06 4D 4F 52 58 41 00 32 35 30 00"}));
    // Only bits 0-4 of byte 5 are the variant.
    hw.Registers(0, 0x92)[0xF5] = 0x21;
    EXPECT_EQ(IdentifyController(hw, 0), 2501);
}

TEST(LightingIdentify, DriverZoneLayouts)
{
    const uint32_t M = kZoneManual, P = kZonePiecewiseLinear;
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> zones;
        int code;
    } cases[] = {
        {{{kZoneRgbw, M}, {kZoneSingleColour, M}}, 10},
        {{{kZoneRgbw, M}, {kZoneSingleColour, P}}, 11},
        {{{kZoneRgbw, M}, {kZoneRgb, M}}, 11},
        {{{kZoneRgb, M}, {kZoneSingleColour, M}}, 11},
        {{{kZoneRgbw, P}, {kZoneSingleColour, M}}, -1},
        {{{kZoneSingleColour, M}, {kZoneRgb, M}}, -1},
        {{{kZoneRgbw, M}}, -1},
        {{}, -1},
        {{{kZoneRgb, M}, {kZoneRgb, M}, {kZoneSingleColour, M}}, 11},
        {{{kZoneRgbw, M}, {kZoneRgb, M}, {kZoneRgb, M}}, 11},
        {{{kZoneRgb, P}, {kZoneRgb, M}, {kZoneRgb, M}}, -1},
        {{{kZoneSingleColour, M}, {kZoneRgb, M}, {kZoneRgb, M}}, -1},
    };
    for (const Case& c : cases) {
        FakeHardware hw;
        hw.SetZones(0, c.zones);   // nothing at 0x92: the block read fails
        EXPECT_EQ(IdentifyController(hw, 0), c.code) << c.zones.size() << " zones";
        EXPECT_EQ(hw.Trace(), (Trace{"R 92 F0: FAIL"}));
    }
}

TEST(LightingIdentify, LegacyControllerVersions)
{
    struct Case {
        const char* version;
        int code;
    } cases[] = {{" 1.", 0}, {"2.0", 1}, {"2.1", 2}, {"2.2", -1}, {"1.0", -1}};
    for (const Case& c : cases) {
        FakeHardware hw;   // the zone call fails: legacy path
        hw.AddLegacyController(0, c.version, true);
        EXPECT_EQ(IdentifyController(hw, 0), c.code) << c.version;
        EXPECT_EQ(hw.log.size(), 32u) << "two passes of sixteen one-byte reads";
    }
}

TEST(LightingIdentify, LegacyWakeUpWritesThePatternAndReadsAgain)
{
    FakeHardware hw;
    hw.AddLegacyController(0, "2.1", false);
    EXPECT_EQ(IdentifyController(hw, 0), 2);
    const Trace writes = hw.Writes();
    EXPECT_EQ(writes, (Trace{"W 10 00: 5A A5 0F F0", "W 10 04: 3C C3 96 4D", "W 10 08: 4F 52 58 41"}));
    EXPECT_EQ(hw.log.size(), 16u + 3u + 16u);
}

TEST(LightingIdentify, LegacyThatStaysAsleepOrFailsIsNone)
{
    {
        FakeHardware hw;
        hw.AddLegacyController(0, "2.1", false);
        hw.readOnly.insert({0, 0x10});   // takes the wake-up but never shows the letters
        EXPECT_EQ(IdentifyController(hw, 0), -1);
    }
    {
        FakeHardware hw;
        hw.AddLegacyController(0, "2.1", false);
        hw.failAt = 17;   // the second wake-up write: the third is not tried
        EXPECT_EQ(IdentifyController(hw, 0), -1);
        EXPECT_EQ(hw.Writes().size(), 2u);
    }
    {
        FakeHardware hw;
        hw.AddLegacyController(0, "2.1", true);
        hw.failAt = 5;   // any failed register read
        EXPECT_EQ(IdentifyController(hw, 0), -1);
        EXPECT_EQ(hw.log.size(), 6u);
    }
    {
        FakeHardware hw;   // nothing at all
        EXPECT_EQ(IdentifyController(hw, 0), -1);
    }
}

TEST(LightingIdentify, ForUpdateReadsByteByByteAndUsesTwoVariantBits)
{
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    EXPECT_EQ(IdentifyForUpdate(hw, 0), 2502);
    ASSERT_EQ(hw.log.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(hw.log[i].reg, 0xF0 + i);
        EXPECT_EQ(hw.log[i].data.size(), 1u);
    }
    hw.failAt = int(hw.log.size()) + 3;
    EXPECT_EQ(IdentifyForUpdate(hw, 0), -1);

    // Driver zones are not a controller for the updater.
    FakeHardware zones;
    zones.SetZones(0, {{kZoneRgbw, kZoneManual}, {kZoneSingleColour, kZoneManual}});
    EXPECT_EQ(IdentifyForUpdate(zones, 0), -1);

    // A positive driver status counts as success for the updater only.
    FakeHardware positive;
    positive.AddCurrentController(0, 1800);
    positive.AddLegacyController(0, "2.0", true);
    positive.zoneGetStatus[0] = 5;
    EXPECT_EQ(IdentifyForUpdate(positive, 0), 1800);
    EXPECT_EQ(IdentifyController(positive, 0), 1);
}

} // namespace
} // namespace lighting
