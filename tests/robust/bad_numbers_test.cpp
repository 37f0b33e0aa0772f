// Numbers at and beyond the ends of their range, as a hand-edited skin or
// registry holds them: the faults the fuzz targets found, one case each.
#include "fan_rules.h"
#include "gpu_value_store.h"
#include "history_trace.h"
#include "polycurve_model.h"
#include "skin_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using skin::Rect;

TEST(SkinNumbers, ExtremeLayoutNumbersStayInRange)
{
    // A rectangle with only a left and top at the end of the range.
    EXPECT_EQ(skin::ParseRect(L"2147483647, 2147483647"),
              (Rect{INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
    EXPECT_EQ((Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}).Width(), INT_MAX);
    EXPECT_EQ((Rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN}).Height(), INT_MIN);

    // Fonts: an "Offset" of any size.
    EXPECT_EQ(skin::ScaleFont(25, 1.0, INT_MAX), INT_MAX);
    EXPECT_EQ(skin::ScaleFont(25, 1.0, INT_MIN), INT_MIN + 25);
    EXPECT_EQ(skin::ScaleFont(25, 1280 / 1920.0, 2), 19);
}

TEST(SkinNumbers, ScaledCoordinatesAreHeldToWindowCoordinates)
{
    const struct {
        int v;
        double s;
        int scaled;
    } cases[] = {
        {269, 1024 / 1920.0, 143},    // the normal rule is unchanged
        {32767, 1.0, 32767},
        {49151, 1280 / 1920.0, 32767},
        {49152, 1280 / 1920.0, 32767},
        {INT_MAX, 1.0, 32767},
        {-32768, 1.0, -32767},        // truncated toward zero, as always
        {INT_MIN, 1.0, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(skin::ScaleCoord(c.v, c.s), c.scaled);
    }
    EXPECT_EQ(skin::ScaleRect(skin::ParseRect(L"0, 0, 2147483647, 2147483647"), 1.0),
              (Rect{0, 0, 32767, 32767}));
    // The check box keeps its size at the far edge.
    const Rect box = skin::CheckBoxRect(INT_MAX, INT_MIN, 1.0, 2.0);
    EXPECT_EQ(box.Width(), 26);
    EXPECT_EQ(box.Height(), 26);
}

TEST(SkinNumbers, ControlGeometryOfTheLargestRectangleDoesNotOverflow)
{
    const Rect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const Rect channel = skin::ChannelRect(huge);
    EXPECT_EQ(channel.right, INT_MAX);
    EXPECT_EQ(skin::RestRect(channel, INT_MAX, INT_MIN, INT_MAX).left, channel.left + INT_MAX);
    EXPECT_EQ(skin::ThumbSquare(Rect{0, INT_MIN, 10, INT_MAX}).top, INT_MIN + (INT_MAX - 10) / 2);

    // The largest window the skin can ask for carries a fan-curve editor
    // with the most points.
    skin::PolycurveModel curve;
    curve.SetPlot(skin::PolycurvePlotRect(skin::ScaleRect(huge, 1.0), 1.0));
    ASSERT_TRUE(curve.SetPointCount(skin::kMaxCurvePoints));
    skin::CurvePercent last;
    ASSERT_TRUE(curve.GetPoint(skin::kMaxCurvePoints - 2, &last));
    EXPECT_NEAR(last.temperature, 90, 1);
}

TEST(HistoryRange, RangeFromTheLowestIntPlotsItsValues)
{
    skin::HistoryTrace trace;
    trace.SetRange(INT_MIN, 0);
    ASSERT_TRUE(trace.HasRange());
    trace.AddValue(INT_MIN);
    trace.AddValue(0);
    const Rect client{0, 0, 300, 100};
    const skin::HistoryTrace::TickPlan plan = trace.Tick(client);
    ASSERT_TRUE(plan.hasSegment);
    EXPECT_EQ(plan.segment.y1, 50);   // the average, half way up
}

// "%d" and "%lu" write 32-bit numbers; a stored number outside both would
// wrap into another colour or mode.
TEST(StoredNumbers, LightingValuesOutsideThirtyTwoBitsReadAsMissing)
{
    lighting::MemoryGpuValueStore store;
    const struct {
        const char* text;
        bool read;
        uint32_t value;
    } cases[] = {
        {"4294967295", true, 0xFFFFFFFFu}, {"-1", true, 0xFFFFFFFFu},
        {"-2147483648", true, 0x80000000u}, {"16777215", true, 0xFFFFFFu},
        {"4294967296", false, 0},           {"-2147483649", false, 0},
        {"99999999999999999999", false, 0}, {"colour", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store.values[{0, "LedCtrlColor"}] = c.text;
        uint32_t value = 7;
        EXPECT_EQ(lighting::ReadGpuNumber(store, 0, "LedCtrlColor", value), c.read);
        EXPECT_EQ(value, c.read ? c.value : 7u);
    }
}

TEST(StoredNumbers, CurvePointBeyondThirtyTwoBitsIsNoPoint)
{
    skin::CurvePercent p;
    EXPECT_FALSE(fanpage::DecodeStoredPoint(4294967296LL, &p));   // would read 100 %, 100 %
    EXPECT_FALSE(fanpage::DecodeStoredPoint(9999999999LL, &p));
    ASSERT_TRUE(fanpage::DecodeStoredPoint(2147483647LL, &p));
    EXPECT_EQ(p.temperature, 100);
    ASSERT_TRUE(fanpage::DecodeStoredPoint(1000010000LL, &p));
    EXPECT_EQ(p, (skin::CurvePercent{100, 100}));
}

} // namespace
