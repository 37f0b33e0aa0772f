// The fan-curve editor's maths: plot geometry, default curve, percent
// coordinates, dragging rules, pins, limits, readout, grid, and the
// evaluation of a curve at a temperature.
#include "polycurve_model.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using skin::CurvePercent;
using skin::CurvePins;
using skin::PolycurveModel;
using skin::Rect;

namespace skin {
// Google Test finds PrintTo through the type's namespace, so this overload sits in skin and makes
// a failed Rect comparison print both corners instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
// Prints a curve point as its two percents, so a failed EXPECT_EQ on points shows which coordinate
// differs.
void PrintTo(const CurvePercent& p, std::ostream* os)
{
    *os << "(" << p.temperature << " %, " << p.speed << " %)";
}
} // namespace skin

namespace {

// A 668 x 375 client at scale 1.0: plot (45, 30)-(645, 330), 600 x 300.
const Rect kClient{0, 0, 668, 375};

// Builds a model on the 668 x 375 client at scale 1.0, giving a 600 x 300 plot: 6 pixels per
// temperature percent and 3 per speed percent, with pins on both ends unless a test asks for
// others.
PolycurveModel Editor(CurvePins pins = CurvePins::kBothEnds)
{
    PolycurveModel m;
    m.SetPlot(skin::PolycurvePlotRect(kClient, 1.0));
    m.SetPins(pins);
    return m;
}

// EXPECT_TRUE flags an index GetPoint rejects, but the point is still returned, so a bad index
// shows up as a failure and the comparison after it goes on.
CurvePercent At(const PolycurveModel& m, int i)
{
    CurvePercent p;
    EXPECT_TRUE(m.GetPoint(i, &p)) << "point " << i;
    return p;
}

// Grabs point i (as a button down on it does) and drags it to (x, y).
CurvePercent Drag(PolycurveModel& m, int i, int x, int y)
{
    // Checks that a press on the point's own pixel would find it, as a button down does, before
    // selecting it and dragging it.
    const skin::CurvePixel p = m.Pixel(i);
    EXPECT_EQ(m.HitTest(p.x, p.y), i);
    m.Select(i);
    m.DragSelectedTo(x, y);
    return At(m, i);
}

TEST(PolycurveGeometry, PlotRectangleKeepsMarginsAndWholeTens)
{
    // In the 673 x 379 case the four extra rows push the plot down to 34 ... 334 and leave it 300
    // high; at scale 1280 / 1920 the margins 45 and 30 become 30 and 20.
    struct Case {
        Rect client;
        double scale;
        Rect plot;
    } const cases[] = {
        {kClient, 1.0, {45, 30, 645, 330}},
        {{0, 0, 673, 379}, 1.0, {45, 34, 645, 334}},   // spare pixels stay outside
        {{0, 0, 445, 250}, 1280 / 1920.0, {30, 20, 430, 220}},
        {{0, 0, 40, 40}, 1.0, {45, -5, 45, -5}},       // too small: empty, not inverted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skin::PolycurvePlotRect(c.client, c.scale), c.plot);
    }
}

// Points 2 to 4 climb 25 % for every 20 degrees between the pinned points at 10 % and 90 %.
TEST(PolycurveGeometry, DefaultCurveRisesBetweenTheLimits)
{
    PolycurveModel m = Editor();
    const CurvePercent expected[7] = {{0, 0}, {10, 0}, {30, 25}, {50, 50},
                                      {70, 75}, {90, 100}, {100, 100}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(At(m, i), expected[i]) << "point " << i;
        EXPECT_EQ(m.DefaultPoint(i), expected[i]) << "point " << i;
    }
    // An index past the seven points has no default and reads as (0, 0).
    EXPECT_EQ(m.DefaultPoint(7), (CurvePercent{0, 0}));

    // Limits 30 and 80 %: the curve runs between them.
    m.SetSpeedLimit(0, 30);
    // Limits of 30 % and 80 % give y = 330 - 3 * 30 = 240 and y = 330 - 3 * 80 = 90; both end
    // points move onto the limits as well.
    m.SetSpeedLimit(1, 80);
    EXPECT_EQ(m.LowestY(), 240);
    EXPECT_EQ(m.HighestY(), 90);
    EXPECT_EQ(At(m, 0), (CurvePercent{0, 30}));
    EXPECT_EQ(At(m, 1), (CurvePercent{10, 30}));
    // Point 3 at 50 % lies halfway between the limits: 30 + (80 - 30) / 2 = 55.
    EXPECT_EQ(At(m, 3), (CurvePercent{50, 55}));
    EXPECT_EQ(At(m, 5), (CurvePercent{90, 80}));
    EXPECT_EQ(At(m, 6), (CurvePercent{100, 80}));
}

TEST(PolycurveGeometry, PointCountsAndTheirDefaultCurves)
{
    PolycurveModel m = Editor();
    // A refused count leaves the curve as it was, still with seven points.
    EXPECT_FALSE(m.SetPointCount(2));
    EXPECT_FALSE(m.SetPointCount(257));
    EXPECT_EQ(m.PointCount(), 7);

    ASSERT_TRUE(m.SetPointCount(5));   // the RPM editor
    const CurvePercent five[5] = {{0, 0}, {10, 0}, {50, 50}, {90, 100}, {100, 100}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(m, i), five[i]) << "point " << i;

    // With three points the only inner point is at once the lower and the upper pinned point, and
    // it ends up at 90 / 100 %.
    ASSERT_TRUE(m.SetPointCount(3));   // the one inner point is both pinned points: the top wins
    EXPECT_EQ(At(m, 1), (CurvePercent{90, 100}));
    ASSERT_TRUE(m.SetPointCount(256));
    EXPECT_EQ(At(m, 255), (CurvePercent{100, 100}));
}

TEST(PolycurvePoints, SetAndGetInPercent)
{
    PolycurveModel m = Editor();
    // SetPoint takes percents directly and skips the neighbour checks that dragging applies.
    EXPECT_TRUE(m.SetPoint(3, 45, 60));
    EXPECT_EQ(At(m, 3), (CurvePercent{45, 60}));
    // No order check: a point may be put past its neighbours.
    EXPECT_TRUE(m.SetPoint(2, 80, 90));
    EXPECT_EQ(At(m, 2), (CurvePercent{80, 90}));
    // Outside the axes it is clamped into the plot.
    EXPECT_TRUE(m.SetPoint(4, 150, -5));
    EXPECT_EQ(At(m, 4), (CurvePercent{100, 0}));
    // Pinned points stay on their limits.
    EXPECT_TRUE(m.SetPoint(1, 20, 70));
    EXPECT_EQ(At(m, 1), (CurvePercent{20, 0}));
    EXPECT_TRUE(m.SetPoint(5, 85, 40));
    EXPECT_EQ(At(m, 5), (CurvePercent{85, 100}));

    // The ends are refused, and indices outside the curve read as (0, 0).
    const CurvePercent before0 = At(m, 0), before6 = At(m, 6);
    // The two ends are refused like indices outside the curve, and their earlier values stay in
    // place.
    EXPECT_FALSE(m.SetPoint(0, 50, 50));
    EXPECT_FALSE(m.SetPoint(6, 50, 50));
    EXPECT_FALSE(m.SetPoint(-1, 50, 50));
    EXPECT_EQ(At(m, 0), before0);
    EXPECT_EQ(At(m, 6), before6);
    CurvePercent p{7, 7};
    // A rejected index still writes (0, 0) into the caller's point.
    EXPECT_FALSE(m.GetPoint(7, &p));
    EXPECT_EQ(p, (CurvePercent{0, 0}));
    EXPECT_FALSE(m.GetPoint(-1, &p));

    // Every whole percent survives the trip through pixels, at both scales.
    for (double scale : {1.0, 1280 / 1920.0}) {
        // Without pins both coordinates are free, so every value from 0 to 100 goes through the
        // conversion to pixels and back.
        PolycurveModel r;
        r.SetPlot(skin::PolycurvePlotRect(Rect{0, 0, 668, 375}, scale));
        r.SetPins(CurvePins::kNone);
        for (int v = 0; v <= 100; ++v) {
            ASSERT_TRUE(r.SetPoint(3, v, 100 - v));
            EXPECT_EQ(At(r, 3), (CurvePercent{v, 100 - v})) << "scale " << scale;
        }
    }
}

TEST(PolycurvePoints, StoredPointsAreClampedOrderedAndPinned)
{
    PolycurveModel m = Editor();
    const CurvePercent stored[5] = {{70, 80}, {-3, 20}, {50, 140}, {30, 40}, {95, 60}};
    // The five points are sorted by temperature and clamped into 0 ... 100, and the pins are then
    // applied: (-3, 20) becomes point 1 at (0, 0), (50, 140) becomes (50, 100) and (95, 60) is
    // raised to full speed.
    ASSERT_TRUE(m.SetInnerPoints(stored, 5));
    const CurvePercent expected[5] = {{0, 0}, {30, 40}, {50, 100}, {70, 80}, {95, 100}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(m, i + 1), expected[i]) << "inner point " << i + 1;

    // The RPM editor keeps its last inner point at full speed.
    PolycurveModel rpm = Editor(CurvePins::kTopEnd);
    // With only the top pinned, point 1 keeps the 0 % it was given, and the last inner point is
    // raised from 0 % to 100 %.
    ASSERT_TRUE(rpm.SetPointCount(5));
    const CurvePercent low[3] = {{30, 0}, {60, 0}, {90, 0}};
    ASSERT_TRUE(rpm.SetInnerPoints(low, 3));
    EXPECT_EQ(At(rpm, 1), (CurvePercent{30, 0}));
    EXPECT_EQ(At(rpm, 3), (CurvePercent{90, 100}));

    // Another count is refused and changes nothing.
    EXPECT_FALSE(rpm.SetInnerPoints(stored, 5));
    EXPECT_FALSE(rpm.SetInnerPoints(nullptr, 3));
    EXPECT_EQ(At(rpm, 2), (CurvePercent{60, 0}));
}

TEST(PolycurvePoints, SpeedLimitDiscardsTheUsersPoints)
{
    PolycurveModel m = Editor();
    m.SetPoint(3, 45, 60);
    // Changing a limit puts the default curve back, so the earlier (45, 60) is lost and point 1
    // moves onto the new lower limit of 20 %.
    m.SetSpeedLimit(0, 20);
    EXPECT_EQ(At(m, 3), m.DefaultPoint(3));
    EXPECT_EQ(At(m, 1), (CurvePercent{10, 20}));
    // 250 % is capped at 100 %, so the highest y is the plot's top edge, 30.
    m.SetSpeedLimit(1, 250);   // clamped to 100 %
    EXPECT_EQ(m.HighestY(), 30);
}

struct DragCase {
    const char* what;
    CurvePins pins;
    int point;
    // Pixel coordinates of the client, which may lie outside the plot.
    int x, y;            // where the pointer goes
    CurvePercent result;
};

// Each neighbour is a bound: x = 100 would be about 9 %, but point 2 at 30 % stops it at 31; x =
// 600 stops at 69, one below point 4. Y goes beyond the neighbours' speeds only as far as those
// speeds, 25 and 75.
TEST(PolycurveDragging, NeighboursLimitsAndPins)
{
    // Default curve: points 1-5 at 10/0, 30/25, 50/50, 70/75, 90/100 %;
    // x = 45 + 6 * percent, y = 330 - 3 * percent.
    const DragCase cases[] = {
        {"free move", CurvePins::kBothEnds, 3, 45 + 6 * 45, 330 - 3 * 40, {45, 40}},
        {"against the left neighbour", CurvePins::kBothEnds, 3, 100, 180, {31, 50}},
        {"against the right neighbour", CurvePins::kBothEnds, 3, 600, 180, {69, 50}},
        {"above the right neighbour", CurvePins::kBothEnds, 3, 315, 0, {45, 75}},
        {"below the left neighbour", CurvePins::kBothEnds, 3, 315, 400, {45, 25}},
        {"outside the plot on the left", CurvePins::kBothEnds, 2, -50, 255, {11, 25}},
        {"outside the plot on the right", CurvePins::kBothEnds, 4, 900, 105, {89, 75}},
        {"pinned second point stays on the lower limit", CurvePins::kBothEnds, 1, 105 + 30, 30, {15, 0}},
        {"pinned last-but-one stays on the upper limit", CurvePins::kBothEnds, 5, 500, 330, {75, 100}},
        {"top pin: second point moves up", CurvePins::kTopEnd, 1, 105, 300, {10, 10}},
        {"top pin: last-but-one stays at full speed", CurvePins::kTopEnd, 5, 585, 330, {90, 100}},
        {"no pins: last-but-one falls to its left neighbour", CurvePins::kNone, 5, 585, 330, {90, 75}},
    };
    // Each case starts from a fresh default curve, so no case depends on the moves made before it.
    for (const DragCase& c : cases) {
        PolycurveModel m = Editor(c.pins);
        EXPECT_EQ(Drag(m, c.point, c.x, c.y), c.result) << c.what;
        // A drag of any kind never moves the end points.
        EXPECT_EQ(At(m, 0), (CurvePercent{0, 0})) << c.what;
        EXPECT_EQ(At(m, 6), (CurvePercent{100, 100})) << c.what;
    }
}

TEST(PolycurveDragging, InnerPointsStayBetweenTheSpeedLimits)
{
    PolycurveModel m = Editor(CurvePins::kNone);
    m.SetSpeedLimit(0, 30);   // y 240
    m.SetSpeedLimit(1, 80);   // y 90
    // Even without pins, an inner point dragged to the plot's bottom stops at 30 % and one dragged
    // above the top stops at 80 %.
    EXPECT_EQ(Drag(m, 2, 225, 330).speed, 30);
    EXPECT_EQ(Drag(m, 5, 585, 0).speed, 80);
}

TEST(PolycurveDragging, EndsCannotBeGrabbedAndHitSquaresAreHalfOpen)
{
    PolycurveModel m = Editor();
    const skin::CurvePixel first = m.Pixel(0), last = m.Pixel(6), p3 = m.Pixel(3);
    // The end points can't be hit even on their own pixels, so a press there starts no drag.
    EXPECT_EQ(m.HitTest(first.x, first.y), -1);
    EXPECT_EQ(m.HitTest(last.x, last.y), -1);
    // The hit square runs from 3 pixels before the centre to 2 after it: p - 3 and p + 2 hit, p +
    // 3 misses.
    EXPECT_EQ(m.HitTest(p3.x - 3, p3.y - 3), 3);
    EXPECT_EQ(m.HitTest(p3.x + 2, p3.y + 2), 3);
    EXPECT_EQ(m.HitTest(p3.x + 3, p3.y), -1);
    EXPECT_EQ(m.HitTest(p3.x, p3.y + 3), -1);
    // Nothing is selected until a point is hovered: a drag moves nothing.
    EXPECT_EQ(m.Selected(), 0);
    EXPECT_FALSE(m.DragSelectedTo(300, 100));
    EXPECT_FALSE(m.Hover(10, 10));
    // Hover reports true only when the selection changes, which is why a second hover on point 3
    // returns false.
    EXPECT_TRUE(m.Hover(p3.x, p3.y));
    EXPECT_FALSE(m.Hover(p3.x + 1, p3.y));   // already selected
    EXPECT_EQ(m.Selected(), 3);
}

TEST(PolycurveDragging, RandomDragsKeepEveryInvariant)
{
    for (CurvePins pins : {CurvePins::kBothEnds, CurvePins::kTopEnd, CurvePins::kNone}) {
        for (double scale : {1.0, 1280 / 1920.0}) {
            PolycurveModel m;
            m.SetPlot(skin::PolycurvePlotRect(kClient, scale));
            m.SetPins(pins);
            m.SetSpeedLimit(0, 25);
            m.SetSpeedLimit(1, 90);
            const int n = m.PointCount();
            const skin::CurvePixel first = m.Pixel(0), last = m.Pixel(n - 1);
            // The fixed seed makes the 3000 drags the same on every run, so a failing step number
            // can be reproduced.
            std::mt19937 random(1234);
            // The ranges reach 50 pixels past every side of the client, so clamping to the plot
            // gets exercised as well.
            std::uniform_int_distribution<int> point(1, n - 2), x(-50, 750), y(-50, 420);
            for (int step = 0; step < 3000; ++step) {
                m.Select(point(random));
                m.DragSelectedTo(x(random), y(random));
                ASSERT_EQ(m.Pixel(0), first);
                ASSERT_EQ(m.Pixel(n - 1), last);
                for (int i = 1; i < n; ++i) {
                    const CurvePercent a = At(m, i - 1), b = At(m, i);
                    // After every drag, temperatures go up by at least 1 % from point to point and
                    // speeds never go down.
                    ASSERT_GE(b.temperature, a.temperature + 1) << "step " << step << " point " << i;
                    ASSERT_GE(b.speed, a.speed) << "step " << step << " point " << i;
                }
                for (int i = 1; i <= n - 2; ++i) {
                    ASSERT_LE(m.Pixel(i).y, m.LowestY());
                    ASSERT_GE(m.Pixel(i).y, m.HighestY());
                }
                // Under kBothEnds point 1 stays on the lowest y, and under any pinning the last
                // inner point stays on the highest.
                if (pins == CurvePins::kBothEnds) {
                    ASSERT_EQ(m.Pixel(1).y, m.LowestY());
                }
                if (pins != CurvePins::kNone) {
                    ASSERT_EQ(m.Pixel(n - 2).y, m.HighestY());
                }
            }
        }
    }
}

TEST(PolycurveReadout, ShownOnlyOnceAPointIsSelected)
{
    PolycurveModel m = Editor();
    // The readout stays empty until a point is selected.
    EXPECT_EQ(m.Readout(false), L"");
    const skin::CurvePixel p3 = m.Pixel(3);
    m.Hover(p3.x, p3.y);
    EXPECT_EQ(m.Readout(false), L" 50% @  50'C");

    // RPM: Y axis 800 ... 3000, speed 50 % reads 1900rpm.
    ASSERT_TRUE(m.SetAxisRange(0, 800, 3000, 220));
    EXPECT_EQ(m.Readout(true), L"1900rpm @  50'C");
    EXPECT_EQ(skin::AxisValueAt(800, 3000, 50), 1900);
    EXPECT_EQ(skin::AxisValueAt(800, 3000, 33), 1526);
    // Both numbers are padded to three characters, so 100 gets no padding and five-digit rpm
    // values are printed in full.
    EXPECT_EQ(skin::FormatRpmReadout(12345, 100), L"12345rpm @ 100'C");

    // A new point count forgets the selection.
    m.SetPointCount(5);
    EXPECT_EQ(m.Readout(false), L"");
}

// A Fahrenheit panel reads its own scale on the temperature axis and in the
// readout; the points themselves stay in degree C.
TEST(PolycurveReadout, FahrenheitTicksAndReadout)
{
    PolycurveModel m = Editor();
    const skin::CurvePixel p3 = m.Pixel(3);
    m.Hover(p3.x, p3.y);
    // Only the labels are converted: 50 °C reads 50 * 9 / 5 + 32 = 122 °F, while the stored point
    // stays at 50.
    m.SetFahrenheit(true);
    EXPECT_EQ(m.Readout(false), L" 50% @ 122'F");
    const struct {
        int k, celsius, shown;
    } ticks[] = {{0, 0, 32}, {1, 10, 50}, {5, 50, 122}, {10, 100, 212}};
    for (const auto& t : ticks) {
        EXPECT_EQ(m.XTickValue(t.k), t.celsius);
        EXPECT_EQ(m.XTickLabel(t.k), t.shown) << t.k;
    }
    EXPECT_EQ(At(m, 3).temperature, 50);
    m.SetFahrenheit(false);
    EXPECT_EQ(m.XTickLabel(10), 100);
    EXPECT_EQ(m.Readout(false), L" 50% @  50'C");
}

TEST(PolycurveGrid, LinesAndTickLabelsFollowTheAxes)
{
    PolycurveModel m = Editor();
    const std::vector<int> columns = m.VerticalGridLines(), rows = m.HorizontalGridLines();
    // Ten divisions on each axis: columns every 60 pixels from 45 to 645 and rows every 30 from 30
    // to 330.
    ASSERT_EQ(columns.size(), 11u);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(columns.front(), 45);
    EXPECT_EQ(columns.back(), 645);
    EXPECT_EQ(rows.front(), 30);
    EXPECT_EQ(rows.back(), 330);
    EXPECT_EQ(m.XTickValue(3), 30);
    // The Y ticks are counted from the top, so tick 0 is 100 % and tick 10 is 0 %.
    EXPECT_EQ(m.YTickValue(0), 100);
    EXPECT_EQ(m.YTickValue(10), 0);
    EXPECT_EQ(skin::FormatTickLabel(5), L"  5");

    // Ranges that are not ranges are ignored; a step wider than its range
    // gives one division.
    EXPECT_FALSE(m.SetAxisRange(1, 50, 50, 10));
    EXPECT_FALSE(m.SetAxisRange(1, 0, 100, 0));
    // A step of 500 on a range of 100 gives a single division, with lines only at the two plot
    // edges.
    EXPECT_TRUE(m.SetAxisRange(1, 0, 100, 500));
    EXPECT_EQ(m.VerticalGridLines(), (std::vector<int>{45, 645}));
    EXPECT_EQ(m.XTickValue(1), 100);
    EXPECT_TRUE(m.SetAxisRange(0, 800, 3000, 220));
    // 2200 / 220 gives ten divisions, so 11 rows; counted from the top, tick 1 is 3000 - 220 =
    // 2780.
    EXPECT_EQ(m.YTickValue(1), 2780);
    EXPECT_EQ(m.HorizontalGridLines().size(), 11u);
}

TEST(PolycurveEvaluate, SpeedAtATemperature)
{
    const CurvePercent curve[7] = {{0, 30}, {10, 30}, {30, 40}, {50, 60},
                                   {70, 80}, {90, 100}, {100, 100}};
    struct Case {
        int temperature, speed;
    } const cases[] = {
        {15, 33},    // 32.5 rounded up
        {40, 50},
        {5, 30},
        {105, 100},  // above the curve: the last point
        {-10, 30},   // below: the first point
        {0, 30},
        {30, 40},    // at a point: that point's speed
        {50, 60},
        {90, 100},
        {31, 41},
        {69, 79},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skin::EvaluateCurve(curve, 7, c.temperature), c.speed) << "T = " << c.temperature;

    // Two points at one temperature: the higher speed there.
    const CurvePercent step[4] = {{0, 20}, {40, 20}, {40, 70}, {100, 90}};
    EXPECT_EQ(skin::EvaluateCurve(step, 4, 40), 70);
    EXPECT_EQ(skin::EvaluateCurve(step, 4, 39), 20);
    // 70 + 20 * 1 / 60 is about 70.3 and gives 71, so any fraction rounds up.
    EXPECT_EQ(skin::EvaluateCurve(step, 4, 41), 71);
    // With no points the result is 0; with one point it is that point's speed at any temperature.
    EXPECT_EQ(skin::EvaluateCurve(curve, 0, 50), 0);
    EXPECT_EQ(skin::EvaluateCurve(curve, 1, 50), 30);
}

} // namespace
