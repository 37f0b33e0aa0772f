// The fan page's rules: the panel-run curve, stored points, driver points
// and the values a driver curve is sent with.
#include <gtest/gtest.h>

#include "fan_rules.h"

using fanpage::DutyRange;
using skin::CurvePercent;

namespace {

// (0, 30) and (100, 100) are the ends the duty range 30 ... 100 gives.
const CurvePercent kInner[] = {{10, 30}, {30, 40}, {50, 60}, {70, 80}, {90, 100}};

} // namespace

TEST(FanRules, PanelCurveDutyAtTemperatures)
{
    const struct {
        int temperature, duty;
    } cases[] = {{15, 33}, {40, 50}, {5, 30}, {105, 100}, {30, 40}, {50, 60}, {0, 30}, {-20, 30}, {100, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(fanpage::PanelCurveDuty(kInner, 5, DutyRange{30, 100}, true, c.temperature), c.duty)
            << c.temperature;
}

TEST(FanRules, FailedReadsLeaveTheFanToTheDriver)
{
    // A temperature that could not be read, or a duty range that reads as
    // none (0 ... 0 from a failed read, or max below min), is never a duty.
    EXPECT_EQ(fanpage::PanelCurveDuty(kInner, 5, DutyRange{30, 100}, false, 0), fanpage::kAutomatic);
    for (DutyRange bad : {DutyRange{0, 0}, DutyRange{40, 40}, DutyRange{60, 30}})
        EXPECT_EQ(fanpage::PanelCurveDuty(kInner, 5, bad, true, 60), fanpage::kAutomatic)
            << bad.minimum << ".." << bad.maximum;
    EXPECT_EQ(fanpage::SliderRange(DutyRange{0, 0}).maximum, 100);
    EXPECT_EQ(fanpage::SliderRange(DutyRange{25, 90}).maximum, 90);
}

TEST(FanRules, StoredPointsAreClampedAndOrdered)
{
    // Speeds below the duty range rise to it; points out of order are sorted.
    const CurvePercent shuffled[] = {{70, 80}, {10, 5}, {50, 60}, {30, 40}, {90, 140}};
    EXPECT_EQ(fanpage::PanelCurveDuty(shuffled, 5, DutyRange{30, 100}, true, 15), 33);
    EXPECT_EQ(fanpage::PanelCurveDuty(shuffled, 5, DutyRange{30, 100}, true, 40), 50);

    CurvePercent points[] = {{120, 50}, {-5, 101}, {40, -3}};
    fanpage::ClampAndOrder(points, 3);
    EXPECT_EQ(points[0], (CurvePercent{0, 100}));
    EXPECT_EQ(points[1], (CurvePercent{40, 0}));
    EXPECT_EQ(points[2], (CurvePercent{100, 50}));
}

// A stored curve whose inner end points are off their limits (90 degree C
// at 30 %): the editor draws the last one at the maximum duty, so the panel
// runs it there too; the editor's points and the points run are the same.
TEST(FanRules, CurveShownIsCurveRun)
{
    const CurvePercent stored[] = {{10, 50}, {30, 40}, {50, 60}, {70, 80}, {90, 30}};
    const DutyRange duty{30, 100};
    EXPECT_EQ(fanpage::PanelCurveDuty(stored, 5, duty, true, 95), 100);
    EXPECT_EQ(fanpage::PanelCurveDuty(stored, 5, duty, true, 10), 30);

    skin::PolycurveModel editor;
    editor.SetPlot(skin::Rect{0, 0, 100, 100});
    editor.SetPointCount(7);
    editor.SetSpeedLimit(0, duty.minimum);
    editor.SetSpeedLimit(1, duty.maximum);
    editor.SetPins(fanpage::kPanelCurvePins);
    editor.SetInnerPoints(stored, 5);
    CurvePercent run[7];
    fanpage::CurvePointsToRun(stored, 5, duty.minimum, duty.maximum, fanpage::kPanelCurvePins, run);
    for (int i = 0; i < 7; ++i) {
        CurvePercent drawn;
        editor.GetPoint(i, &drawn);
        EXPECT_EQ(drawn, run[i]) << i;
    }

    // The driver curve's editor pins only its last point, to full speed.
    const CurvePercent driver[] = {{40, 20}, {60, 70}, {80, 50}};
    CurvePercent sent[5];
    fanpage::CurvePointsToRun(driver, 3, 0, 100, fanpage::kDriverCurvePins, sent);
    EXPECT_EQ(sent[1], (CurvePercent{40, 20}));
    EXPECT_EQ(sent[3], (CurvePercent{80, 100}));
}

TEST(FanRules, StoredPointText)
{
    CurvePercent p;
    ASSERT_TRUE(fanpage::DecodeStoredPoint(450006000LL, &p));   // "0450006000"
    EXPECT_EQ(p, (CurvePercent{45, 60}));
    EXPECT_EQ(fanpage::EncodeStoredPoint(p), 450006000LL);
    EXPECT_FALSE(fanpage::DecodeStoredPoint(0, &p));
    EXPECT_FALSE(fanpage::DecodeStoredPoint(-450006000LL, &p));
    ASSERT_TRUE(fanpage::DecodeStoredPoint(1500012000LL, &p));   // 150 %, 120 %
    EXPECT_EQ(p, (CurvePercent{100, 100}));
}

TEST(FanRules, DriverPointsInPercent)
{
    const struct {
        int temperature, rpm, dutyQ16, minRpm, maxRpm;
        CurvePercent expected;
    } cases[] = {
        {65, 2000, 39321, 0, 3300, {65, 60}},
        {65, 1900, 0, 800, 3000, {65, 50}},
        // No RPM range (a failed read, or the older interface): the duty fraction.
        {40, 1234, 16384, 0, 0, {40, 25}},
        {85, 0, 19660, 2000, 2000, {85, 30}},
        {130, 5000, 65536, 0, 3000, {100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fanpage::DriverPointPercent(c.temperature, c.rpm, c.dutyQ16, c.minRpm, c.maxRpm), c.expected)
            << c.temperature << " " << c.rpm;
}

TEST(FanRules, DriverCurveDutyAndRpmFromOneFraction)
{
    // The readout of 50 % on 800 ... 3000 RPM says 1900rpm; the driver gets 1900 too.
    const fanpage::DriverCurveValue v = fanpage::DriverCurveValueOf({60, 50}, DutyRange{30, 100}, 800, 3000);
    EXPECT_EQ(v.temperatureC, 60);
    EXPECT_EQ(v.duty, 65);
    EXPECT_EQ(v.rpm, 1900);
    EXPECT_EQ(skin::FormatRpmReadout(v.rpm, 60), L"1900rpm @  60'C");
}

TEST(FanRules, ModesShownFromTheStore)
{
    EXPECT_EQ(fanpage::ButtonForStoredMode(0), fanpage::kButtonAuto);
    EXPECT_EQ(fanpage::ButtonForStoredMode(1), fanpage::kButtonFixed);
    EXPECT_EQ(fanpage::ButtonForStoredMode(2), fanpage::kButtonUser);
    EXPECT_EQ(fanpage::ButtonForStoredMode(3), fanpage::kButtonUser);
    EXPECT_EQ(fanpage::ButtonForStoredMode(7), fanpage::kButtonAuto);
    EXPECT_EQ(fanpage::StoredModeForUser(true), fanpage::kModeDriverCurve);
    EXPECT_EQ(fanpage::StoredModeForUser(false), fanpage::kModePanelCurve);
}
