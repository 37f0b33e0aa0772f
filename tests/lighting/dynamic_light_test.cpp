// Dynamic-lighting frames: intensity scaling, segmentation and the segment
// writes, from recorded device reads.
#include "dynamic_light_frame.h"
#include "fake_hardware.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

using test::FakeHardware;

// Builds a raw read of four bytes per lamp (red, green, blue, then intensity), repeated count
// times.
std::vector<uint8_t> Lamps(int count, uint8_t r, uint8_t g, uint8_t b, uint8_t intensity)
{
    std::vector<uint8_t> raw;
    for (int i = 0; i < count; ++i)
        raw.insert(raw.end(), {r, g, b, intensity});
    return raw;
}

TEST(LightingLightFrame, LampCountFromFeatureReport)
{
    const struct {
        uint8_t report[2];
        int lamps;
    } cases[] = {{{0x12, 0xD2}, 36}, {{0x11, 0xD2}, 25}, {{0xD2, 0x12}, 0}, {{0, 0}, 0}, {{0x13, 0xD2}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LampsForFeatureReport(c.report), c.lamps);
}

TEST(LightingLightFrame, Segmentation)
{
    // Expected lamp counts and first lamps per segment, up to three segments. 17 lamps stay in one
    // segment, 18 split 9 and 9, and 25 split 12, 12 and 1.
    struct Case {
        int lamps;
        std::vector<int> counts, firsts;
    } cases[] = {
        {36, {12, 12, 12}, {0, 12, 24}},
        {25, {12, 12, 1}, {0, 12, 24}},
        {17, {17}, {0}},
        {1, {1}, {0}},
        {18, {9, 9}, {0, 9}},
        {51, {17, 17, 17}, {0, 17, 34}},
        {35, {11, 11, 13}, {0, 11, 22}},   // no lamp is left out of the three segments
    };
    for (const Case& c : cases) {
        const auto raw = Lamps(c.lamps, 1, 2, 3, 255);
        LightFrame f;
        ASSERT_TRUE(ConvertLightFrame(raw.data(), long(raw.size()), c.lamps, f));
        std::vector<int> counts, firsts;
        for (const LightSegment& s : f.segment) {
            // A zero length marks the end of the used segments.
            if (s.length == 0)
                break;
            // Each segment carries three bytes per lamp, because intensity is folded into the RGB
            // values.
            EXPECT_EQ(s.length, 3 * s.lampCount);
            counts.push_back(s.lampCount);
            firsts.push_back(s.firstLamp);
        }
        EXPECT_EQ(counts, c.counts) << c.lamps;
        EXPECT_EQ(firsts, c.firsts) << c.lamps;
    }
}

TEST(LightingLightFrame, IntensityScalingAndSpecialReads)
{
    auto raw = Lamps(25, 255, 100, 3, 128);
    LightFrame f;
    ASSERT_TRUE(ConvertLightFrame(raw.data(), long(raw.size()), 25, f));
    // Each channel is scaled by intensity/255 and rounded down: 100·128/255 = 50.2 gives 50, and
    // 3·128/255 = 1.5 gives 1.
    EXPECT_EQ((std::vector<int>{f.segment[0].rgb[0], f.segment[0].rgb[1], f.segment[0].rgb[2]}),
              (std::vector<int>{128, 50, 1}));
    // Exactly one byte: all lamps black; nothing or a failure: nothing to send.
    ASSERT_TRUE(ConvertLightFrame(raw.data(), 1, 25, f));
    // Even a one-byte read keeps the 25-lamp layout, with the single last lamp in the third
    // segment.
    EXPECT_EQ(f.segment[2].lampCount, 1);
    for (const LightSegment& s : f.segment)
        for (int i = 0; i < s.length; ++i)
            EXPECT_EQ(s.rgb[i], 0);
    EXPECT_FALSE(ConvertLightFrame(raw.data(), 0, 25, f));
    EXPECT_FALSE(ConvertLightFrame(raw.data(), -1, 25, f));
    // A short read: the lamps it did not reach are black.
    ASSERT_TRUE(ConvertLightFrame(raw.data(), 8, 25, f));
    EXPECT_EQ(f.segment[0].rgb[3], 128);
    EXPECT_EQ(f.segment[0].rgb[6], 0);
}

TEST(LightingLightFrame, SegmentWritesStopAtAFailure)
{
    auto raw = Lamps(25, 10, 20, 30, 255);
    LightFrame f;
    ASSERT_TRUE(ConvertLightFrame(raw.data(), long(raw.size()), 25, f));
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    // Three segments each give a header write to F2 and a data write to F3, six in all. The data
    // write starts with its byte count: 37 is 1 + 12·3, and the last write is 03 followed by 10,
    // 20, 30.
    ASSERT_TRUE(SendDynamicLightFrame(hw, 0, f));
    const auto t = hw.Writes();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], "W 92 F2: 04 0E 00 0C 80");
    EXPECT_EQ(t[1].size(), std::string("W 92 F3:").size() + 3 * 37);
    // The third header gives first lamp 0x18, which is 24, and a count of 1.
    EXPECT_EQ(t[4], "W 92 F2: 04 0E 18 01 80");
    EXPECT_EQ(t[5], "W 92 F3: 03 0A 14 1E");
    hw.log.clear();
    // The log counts from 0: header, data, then the failing header. Nothing is sent after it, so
    // three entries remain.
    hw.failAt = 2;   // the second segment's header
    EXPECT_FALSE(SendDynamicLightFrame(hw, 0, f));
    EXPECT_EQ(hw.log.size(), 3u);
}

} // namespace
} // namespace lighting
