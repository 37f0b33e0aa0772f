// The status page's rules without a window: pager slots per fan count,
// ranges, fan order, plotted values and label texts.
#include "status_rules.h"
#include "gadget_readings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace status;

namespace {

// The orders visible at a pager position, by slot (-1: empty slot).
std::vector<int> Visible(int position, int fanCount)
{
    std::vector<int> bySlot(kSlotCount, -1);
    for (int i = 0; i < kGraphCount; ++i) {
        const int k = SlotOf(i, position, fanCount);
        if (k >= 0) bySlot[k] = i;
    }
    return bySlot;
}

struct Captions {
    std::wstring c[kCaptionCount];
    Captions()
    {
        for (int i = 0; i < kCaptionCount; ++i) c[i] = kCaptions[i].defaultText;
    }
};

} // namespace

TEST(StatusPager, PositionsShowTwoRowsPerStep)
{
    struct Case {
        int position, fans;
        std::vector<int> slots;
    } cases[] = {
        {1, 2, {0, 1, 2, 3}},
        {2, 2, {2, 3, 4, 5}},
        {3, 2, {4, 5, 6, 7}},
        {4, 2, {6, 7, 8, -1}},      // two fans: nine graphs
        {4, 3, {6, 7, 8, 9}},
        {4, 1, {6, 7, -1, -1}},     // one fan: fan 2 and 3 never shown
        {3, 1, {4, 5, 6, 7}},
        {4, 0, {6, 7, -1, -1}},     // no fan count read: as one fan
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visible(c.position, c.fans), c.slots) << "position " << c.position << ", fans " << c.fans;
}

TEST(StatusPager, OneFanCardLosesTheLastPositionAfterAGpuChange)
{
    EXPECT_EQ(PagerMaximumAfterGpuChange(0), 3);
    EXPECT_EQ(PagerMaximumAfterGpuChange(1), 3);
    EXPECT_EQ(PagerMaximumAfterGpuChange(2), 4);
    EXPECT_EQ(PagerMaximumAfterGpuChange(3), 4);
    for (int position = 1; position <= 4; ++position) {
        EXPECT_EQ(SlotOf(kFan2, position, 1), -1);
        EXPECT_EQ(SlotOf(kFan3, position, 1), -1);
    }
}

TEST(StatusRanges, GraphicsClockRange)
{
    // Driver's P-states 2.0 range 210..3105, base 2310, boost 2610, no legacy levels.
    GraphicsClockInputs vf{210, 3105, 2310, 2610, 0, 0, 0, 0};
    EXPECT_EQ(GraphicsClockRange(vf).minimum, 0);       // the missing legacy level pulls lo to 0
    EXPECT_EQ(GraphicsClockRange(vf).maximum, 3105);
    // The boost plus the largest delta raises the top, twice the base caps it.
    GraphicsClockInputs p20{300, 2000, 1500, 1800, 0, 1000, 400, -200};
    EXPECT_EQ(GraphicsClockRange(p20).maximum, 2800);   // 1800 + 1000, below 2 x 1500 = 3000
    EXPECT_EQ(GraphicsClockRange(p20).minimum, 139);    // min(300, 400), capped at 139
    p20.base = 1000;
    EXPECT_EQ(GraphicsClockRange(p20).maximum, 2000);   // capped at 2 x base
    // No base clock: nothing to cap with, the fallback range.
    GraphicsClockInputs none{0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GraphicsClockRange(none).minimum, kNoRange.minimum);
    EXPECT_EQ(GraphicsClockRange(none).maximum, kNoRange.maximum);
}

TEST(StatusRanges, LevelsMemoryTemperaturePower)
{
    struct Case { int n, a, g; } levels[] = {{0, 0, 0}, {1, 0, 0}, {3, 2, 0}, {4, 3, 0}, {5, 4, 1}, {8, 7, 4}};
    for (const Case& c : levels) {
        EXPECT_EQ(LevelIndexesFor(c.n).a, c.a) << c.n;
        EXPECT_EQ(LevelIndexesFor(c.n).g, c.g) << c.n;
    }
    EXPECT_EQ(MemoryClockRange(405, 10501).minimum, 405);
    EXPECT_EQ(MemoryClockRange(405, 10501).maximum, 10501);
    EXPECT_EQ(MemoryClockRange(0, 10501).maximum, 9999);
    EXPECT_EQ(TemperatureRange(88).maximum, 88);
    EXPECT_EQ(TemperatureRange(24).maximum, 127);
    EXPECT_EQ(PowerRange(120).maximum, 120);
    EXPECT_EQ(PowerRange(0).maximum, 100);
    EXPECT_EQ(PowerRange(1).maximum, 1);   // min == max: the graph gets no range and skips its line
}

TEST(StatusFans, WhichFanEachGraphReads)
{
    struct Case {
        int fans;
        bool swapped;
        int ids[3];
    } cases[] = {
        {0, false, {0, -1, -1}}, {1, true, {0, -1, -1}},
        {2, false, {1, 2, -1}},  {2, true, {2, 1, -1}},
        {3, false, {1, 2, 3}},   {3, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const FanIds got = FanIdsForGraphs(c.fans, c.swapped);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got.id[k], c.ids[k]) << c.fans << " fans, swapped " << c.swapped;
    }
}

TEST(StatusValues, ClampAndVoltage)
{
    EXPECT_EQ(Clamp(0, 1, 100), 1);      // fan duty 0 is plotted as 1
    EXPECT_EQ(Clamp(130, 1, 127), 127);
    int mv = -1;
    EXPECT_TRUE(VoltagePlotted(1050, &mv));
    EXPECT_EQ(mv, 1050);
    EXPECT_TRUE(VoltagePlotted(1400, &mv));
    EXPECT_EQ(mv, 1350);
    mv = 7;
    EXPECT_FALSE(VoltagePlotted(0, &mv));
    EXPECT_FALSE(VoltagePlotted(-1, &mv));
    EXPECT_EQ(mv, 7);
}

TEST(StatusLabels, Texts)
{
    const Captions captions;
    Sample s;
    s.gpuClock = 2520; s.gpuBase = 2310; s.gpuBoost = 2610;
    s.memClock = 10501;
    s.temperature = 37;
    s.fanDuty[0] = 0; s.fanSpeed[0] = 0;
    s.fanDuty[1] = 45; s.fanSpeed[1] = 1480;
    s.voltage = 1050; s.baseVoltage = 0;
    s.power = 87; s.gpuUsage = 99; s.memUsage = 41;
    struct Case {
        int order;
        bool fahrenheit;
        const wchar_t* text;
    } cases[] = {
        {kGpuClock, false, L"GPU Clock : 2520 MHz      Base : 2310 MHz   Boost : 2610 MHz"},
        {kMemClock, false, L"Memory Clock : 10501 MHz"},   // no base and boost: current only
        {kTemperature, false, L"GPU Tempature : 37 'C"},
        {kTemperature, true, L"GPU Tempature : 99 'F"},
        {kFan1, false, L"Fan Speed : 0 %"},
        {kFan2, false, L"Fan2 Speed : 45 % / 1480 rpm"},
        {kFan3, false, L"Fan3 Speed : 0 %"},
        {kVoltage, false, L"GPU Voltage : 1.050 V"},
        {kPower, false, L"Power Usage : 87 %"},
        {kGpuUsage, false, L"GPU Usage : 99 %"},
        {kMemUsage, false, L"Memory Usage : 41 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(LabelText(c.order, s, captions.c, c.fahrenheit), c.text);

    s.temperature = 85;
    EXPECT_EQ(LabelText(kTemperature, s, captions.c, true), L"GPU Tempature : 185 'F");
    s.voltage = 875; s.baseVoltage = 1100;
    EXPECT_EQ(LabelText(kVoltage, s, captions.c, false), L"GPU Voltage : 0.875 V      Base : 1.100 V");
    s.voltage = -1;   // no source answered: no reading, never 0 V
    EXPECT_EQ(LabelText(kVoltage, s, captions.c, false), L"GPU Voltage : -- V      Base : 1.100 V");
}

// Readings whose driver read failed show "--", never 0.
TEST(StatusLabels, FailedReadsShowDashes)
{
    const Captions captions;
    Sample s;
    s.gpuClock = gadget::kNotRead; s.gpuBase = 2310; s.gpuBoost = gadget::kNotRead;
    s.memClock = 10501; s.memBase = gadget::kNotRead; s.memBoost = gadget::kNotRead;
    s.temperature = gadget::kNotRead;
    s.fanDuty[0] = gadget::kNotRead; s.fanSpeed[0] = gadget::kNotRead;
    s.fanDuty[1] = 45; s.fanSpeed[1] = gadget::kNotRead;
    s.voltage = gadget::kNotRead; s.baseVoltage = gadget::kNotRead;
    s.power = gadget::kNotRead; s.gpuUsage = -1; s.memUsage = gadget::kNotRead;
    struct Case {
        int order;
        bool fahrenheit;
        const wchar_t* text;
    } cases[] = {
        {kGpuClock, false, L"GPU Clock : -- MHz"},
        {kMemClock, false, L"Memory Clock : 10501 MHz"},
        {kTemperature, false, L"GPU Tempature : -- 'C"},
        {kTemperature, true, L"GPU Tempature : -- 'F"},
        {kFan1, false, L"Fan Speed : -- %"},
        {kFan2, false, L"Fan2 Speed : 45 %"},
        {kVoltage, false, L"GPU Voltage : -- V"},
        {kPower, false, L"Power Usage : -- %"},
        {kGpuUsage, false, L"GPU Usage : -- %"},
        {kMemUsage, false, L"Memory Usage : -- %"},
    };
    for (const Case& c : cases) EXPECT_EQ(LabelText(c.order, s, captions.c, c.fahrenheit), c.text) << c.order;
    EXPECT_FALSE(IsRead(gadget::kNotRead));
    EXPECT_TRUE(IsRead(0));
}

// A current card's memory runs at 10 501 MHz and its graphics clock above the
// boost clock: the ranges come from what the card reports, with headroom, and
// a reading above a range widens it.
TEST(StatusRanges, RangesFromTheCardsClocksHoldTheReadings)
{
    EXPECT_EQ(MemoryClockRange(0, 0, 10501).minimum, 1);
    EXPECT_EQ(MemoryClockRange(0, 0, 10501).maximum, 11813);
    EXPECT_GT(MemoryClockRange(405, 10501, 10501).maximum, 10501);
    EXPECT_EQ(MemoryClockRange(0, 0, 0).maximum, kNoRange.maximum);

    // Base 2310, boost 2610, no P-state or legacy figures: room above boost.
    GraphicsClockInputs vf{0, 0, 2310, 2610, 0, 0, 0, 0};
    EXPECT_GE(GraphicsClockRange(vf).maximum, 2610 + 2610 / 8);

    const struct {
        Range range;
        int value;
        Range held;
    } cases[] = {
        {{1, 3000}, 2500, {1, 3000}},
        {{1, 3000}, 3200, {1, 3600}},
        {{500, 3000}, 300, {300, 3000}},
        {{500, 3000}, 0, {500, 3000}},
        {{500, 3000}, gadget::kNotRead, {500, 3000}},
    };
    for (const auto& c : cases) {
        const Range r = RangeHolding(c.range, c.value);
        EXPECT_EQ(r.minimum, c.held.minimum) << c.value;
        EXPECT_EQ(r.maximum, c.held.maximum) << c.value;
    }
}

TEST(StatusLabels, OnlyTheEightComparedReadingsRewrite)
{
    Sample a;
    a.gpuClock = 2520; a.temperature = 60; a.fanDuty[0] = 40; a.voltage = 1000;
    Sample b = a;
    b.fanSpeed[0] = 1500; b.gpuBase = 2310; b.fanDuty[1] = 70; b.baseVoltage = 900;
    EXPECT_TRUE(ShownOf(a) == ShownOf(b));
    int Sample::*const compared[] = {&Sample::gpuClock, &Sample::memClock, &Sample::temperature,
                                     &Sample::voltage, &Sample::power, &Sample::gpuUsage, &Sample::memUsage};
    for (auto field : compared) {
        Sample c = a;
        c.*field += 1;
        EXPECT_FALSE(ShownOf(a) == ShownOf(c));
    }
    Sample d = a;
    d.fanDuty[0] = 41;
    EXPECT_FALSE(ShownOf(a) == ShownOf(d));
}
