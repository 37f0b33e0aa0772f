// The curve editor's rules: drags (one point, Shift, Ctrl), keys, "Flatten
// above", the card's offset range, a curve that never falls, Undo and Reset;
// the profile's text of the offsets; the graph's way from pixels to points.
#include <gtest/gtest.h>

#include <cwchar>

#include "curve_text.h"
#include "vf_curve_edit.h"
#include "vf_curve_geometry.h"

using namespace vfcurve;
using curvetext::OffsetsText;
using curvetext::ParseOffsetsText;

namespace {

// Six points, 100 MHz apart from 1000 MHz, offsets -200..+150.
Curve SmallCurve(std::vector<int> offsets = {0, 0, 0, 0, 0, 0})
{
    Curve c;
    c.voltageUV = {700000, 750000, 800000, 850000, 900000, 950000};
    c.baseMHz = {1000, 1100, 1200, 1300, 1400, 1500};
    c.offsetMHz = offsets;
    c.minOffsetMHz = -200;
    c.maxOffsetMHz = 150;
    return c;
}

Editor Loaded(const Curve& c)
{
    Editor e;
    e.Load(c);
    return e;
}

struct DragCase {
    const char* what;
    std::vector<int> start;
    int point;
    int targetMHz;
    DragMode mode;
    std::vector<int> expected;
};

} // namespace

TEST(VfCurveRules, DragsMoveTheRightPointsWithinRangeAndNeverLetTheCurveFall)
{
    const DragCase cases[] = {
        {"one point up", {0, 0, 0, 0, 0, 0}, 2, 1250, DragMode::kPoint, {0, 0, 50, 0, 0, 0}},
        {"one point down, still above its neighbour", {0, 0, 0, 0, 0, 0}, 2, 1150, DragMode::kPoint,
         {0, 0, -50, 0, 0, 0}},
        {"below its left neighbour takes its frequency", {0, 0, 0, 0, 0, 0}, 2, 1000, DragMode::kPoint,
         {0, 0, -100, 0, 0, 0}},
        {"above its right neighbours lifts them", {0, 0, 0, 0, 0, 0}, 2, 1350, DragMode::kPoint,
         {0, 0, 150, 50, 0, 0}},
        {"up to the range's top only", {0, 0, 0, 0, 0, 0}, 0, 1900, DragMode::kPoint, {150, 50, 0, 0, 0, 0}},
        {"down to the range's bottom only", {0, 0, 0, 0, 0, 0}, 0, 100, DragMode::kPoint, {-200, 0, 0, 0, 0, 0}},
        {"Shift moves every point by the same amount", {0, 10, 20, 0, 0, 0}, 3, 1260, DragMode::kAll,
         {-40, -30, -20, -40, -40, -40}},
        {"Shift clamps each point on its own", {100, 0, 0, 0, 0, 140}, 1, 1150, DragMode::kAll,
         {150, 50, 50, 50, 50, 150}},
        {"Ctrl moves the grabbed point and those right of it", {0, 0, 0, 0, 0, 0}, 3, 1330, DragMode::kRight,
         {0, 0, 0, 30, 30, 30}},
        {"Ctrl down: the grabbed point stops at its left neighbour", {0, 0, 0, 0, 0, 0}, 3, 1100,
         DragMode::kRight, {0, 0, 0, -100, -200, -200}},
    };
    for (const DragCase& c : cases) {
        Editor e = Loaded(SmallCurve(c.start));
        e.BeginDrag(c.point);
        e.DragTo(c.targetMHz + 77, c.mode);   // an earlier move of the same drag leaves no trace
        e.DragTo(c.targetMHz, c.mode);
        e.EndDrag();
        EXPECT_EQ(e.Edited().offsetMHz, c.expected) << c.what;
        for (int k = 1; k < e.Edited().Count(); ++k)
            EXPECT_GE(e.Edited().FrequencyMHz(k), e.Edited().FrequencyMHz(k - 1)) << c.what << " point " << k;
    }
}

TEST(VfCurveRules, KeysMovePointsByStepsAndEachStepUndoes)
{
    Editor e = Loaded(SmallCurve());
    e.MoveBy(4, +1);
    e.MoveBy(4, +10);
    e.MoveBy(5, -10);
    EXPECT_EQ(e.Edited().offsetMHz, (std::vector<int>{0, 0, 0, 0, 11, -10}));
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.Edited().offsetMHz, (std::vector<int>{0, 0, 0, 0, 11, 0}));
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.Edited().offsetMHz, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(e.Undo());
    // A key at the range's end changes nothing and leaves no step behind.
    Editor top = Loaded(SmallCurve({0, 0, 0, 0, 0, 150}));
    top.MoveBy(5, +10);
    EXPECT_FALSE(top.CanUndo());
}

TEST(VfCurveRules, FlattenAboveGivesEveryHigherPointTheChosenFrequency)
{
    Editor e = Loaded(SmallCurve({0, 0, 30, 0, 0, 0}));
    e.FlattenAbove(2);   // 1230 MHz from point 2 on
    EXPECT_EQ(e.Edited().offsetMHz, (std::vector<int>{0, 0, 30, -70, -170, -200}))
        << "the last point cannot go below its range: it stays higher";
    EXPECT_EQ(e.Changed(), (std::vector<PointOffset>{{3, -70}, {4, -170}, {5, -200}}));
    ASSERT_TRUE(e.Undo());
    EXPECT_TRUE(e.Changed().empty());
    // At the last point there is nothing above: no step to undo.
    e.FlattenAbove(5);
    EXPECT_FALSE(e.CanUndo());
}

TEST(VfCurveRules, ResetUndoAndWhatCountsAsChanged)
{
    Editor e = Loaded(SmallCurve({10, 10, 20, 20, 20, 20}));
    EXPECT_TRUE(e.Card().IsCustom());
    EXPECT_TRUE(e.Card().RaisesAnyPoint());
    e.Reset();
    EXPECT_FALSE(e.Edited().IsCustom());
    EXPECT_EQ(e.Changed().size(), 6u);
    ASSERT_TRUE(e.Undo());
    EXPECT_TRUE(e.Changed().empty());
    // A drag that ends where it began leaves nothing to undo.
    e.BeginDrag(1);
    e.DragTo(1300, DragMode::kPoint);
    e.DragTo(1110, DragMode::kPoint);
    e.EndDrag();
    EXPECT_FALSE(e.CanUndo());
    // A uniform curve is not a custom one, whatever its offset.
    EXPECT_FALSE(SmallCurve({-25, -25, -25, -25, -25, -25}).IsCustom());
    EXPECT_FALSE(SmallCurve({-25, -25, -25, -25, -25, -25}).RaisesAnyPoint());
}

TEST(VfCurveRules, OffsetsTextRoundTripsFitsTheStoreAndRefusesDamage)
{
    std::wstring text;
    ASSERT_TRUE(OffsetsText({0, -15, 120, -1000, 7}, &text));
    EXPECT_EQ(text, L"gAfxh4QYgH");
    std::vector<int> back;
    ASSERT_TRUE(ParseOffsetsText(text, &back));
    EXPECT_EQ(back, (std::vector<int>{0, -15, 120, -1000, 7}));

    // A whole curve at the ends of the range fits a profile copy (258 characters).
    std::vector<int> whole(kMaxPoints);
    for (int k = 0; k < kMaxPoints; ++k) whole[k] = k % 2 ? curvetext::kMaxOffsetMHz : curvetext::kMinOffsetMHz;
    ASSERT_TRUE(OffsetsText(whole, &text));
    EXPECT_LE(text.size(), 258u);
    ASSERT_TRUE(ParseOffsetsText(text, &back));
    EXPECT_EQ(back, whole);

    // What cannot be stored is refused, the text left as it was.
    text = L"kept";
    EXPECT_FALSE(OffsetsText({curvetext::kMaxOffsetMHz + 1}, &text));
    EXPECT_FALSE(OffsetsText({curvetext::kMinOffsetMHz - 1}, &text));
    whole.push_back(0);
    EXPECT_FALSE(OffsetsText(whole, &text));
    EXPECT_EQ(text, L"kept");

    const wchar_t* damaged[] = {L"", L"gAf", L"gA f", L"gA+A", L"gA=="};
    for (const wchar_t* bad : damaged) {
        std::vector<int> untouched = {42};
        EXPECT_FALSE(ParseOffsetsText(bad, &untouched)) << "'" << std::string(bad, bad + wcslen(bad)) << "'";
        EXPECT_EQ(untouched, std::vector<int>{42});
    }
    EXPECT_FALSE(ParseOffsetsText(std::wstring(2 * (kMaxPoints + 1), L'g'), &back)) << "more points than a curve has";
}

TEST(VfCurveGeometry, PixelsAndPointsMapBothWays)
{
    const PlotRect plot = PlotForClient(800, 500, 1.0);
    const FrequencyScale scale = ScaleForCurve(SmallCurve());
    EXPECT_EQ(scale.lowMHz % kGridStepMHz, 0);
    EXPECT_LE(scale.lowMHz, 1000 - 200);
    EXPECT_GE(scale.highMHz, 1500 + 150);
    for (int mhz : {scale.lowMHz, 1234, scale.highMHz})
        EXPECT_NEAR(FrequencyAtY(plot, scale, FrequencyY(plot, scale, mhz)), mhz,
                    (scale.highMHz - scale.lowMHz) / plot.Height() + 1);
    EXPECT_EQ(FrequencyY(plot, scale, scale.lowMHz), plot.bottom);
    EXPECT_EQ(FrequencyY(plot, scale, scale.highMHz), plot.top);
    for (int k = 0; k < 127; ++k) EXPECT_EQ(PointAtX(plot, PointX(plot, k, 127), 127), k);
    EXPECT_EQ(PointAtX(plot, plot.left - 50, 127), 0);
    EXPECT_EQ(PointAtX(plot, plot.right + 50, 127), 126);
}
