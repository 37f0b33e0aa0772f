// The settings page's value rules: stored values to boxes and slider
// positions, clicks to stored values.
#include "setting_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace setting;

// Checks the settings page's value rules as pure functions: the temperature warning boxes and
// their stored value, the clock meter mode box, the typed refresh interval, and the size and font
// sliders. Each rule is tested both ways, from a stored value to what the page shows and from a
// click or slider position back to a stored value, including values outside the range. Boxes
// builds a WarnBoxes from its four flags so that each case fits on one line.
WarnBoxes Boxes(bool warn, bool t75, bool t85, bool shown)
{
    WarnBoxes b;
    b.warn = warn;
    b.t75 = t75;
    b.t85 = t85;
    b.subShown = shown;
    return b;
}

TEST(WarnBoxes, StoredValuesToBoxesAndBack)
{
    // Stored 1 checks only t85 and stored 2 only t75; values outside 0 to 3 (4, -1) show all boxes
    // off and store back as 0.
    struct { int stored; WarnBoxes boxes; int storedAgain; } cases[] = {
        {0, Boxes(false, false, false, false), 0},
        {1, Boxes(true, false, true, true), 1},    // bit 0: no 85 degree warning
        {2, Boxes(true, true, false, true), 2},    // bit 1: no 75 degree, fans stopped
        {3, Boxes(true, true, true, true), 3},
        {4, Boxes(false, false, false, false), 0},
        {-1, Boxes(false, false, false, false), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WarnBoxesFromSetting(c.stored), c.boxes) << c.stored;
        EXPECT_EQ(WarnMsgFromBoxes(c.boxes), c.storedAgain) << c.stored;
    }
}

TEST(WarnBoxes, ClicksFollowTheTriState)
{
    // Checking the warning box alone checks both sub-options: "3".
    WarnBoxes b = AfterWarnClick(kCheckWarnMsg, Boxes(true, false, false, false));
    EXPECT_EQ(b, Boxes(true, true, true, true));
    EXPECT_EQ(WarnMsgFromBoxes(b), 3);

    // Unchecking one sub-option, then the other: "1", then the box goes off: "0".
    b.t75 = false;
    // Clearing one sub-option keeps the warning box on with the other: t85 alone stores 1.
    b = AfterWarnClick(kCheckWarnT75, b);
    EXPECT_EQ(b, Boxes(true, false, true, true));
    EXPECT_EQ(WarnMsgFromBoxes(b), 1);
    b.t85 = false;
    // Clearing the last sub-option turns the warning box off and hides the sub-options.
    b = AfterWarnClick(kCheckWarnT85, b);
    EXPECT_EQ(b, Boxes(false, false, false, false));
    EXPECT_EQ(WarnMsgFromBoxes(b), 0);

    // Unchecking the warning box hides the sub-options and stores "0",
    // whatever they hold.
    b = AfterWarnClick(kCheckWarnMsg, Boxes(false, true, false, true));
    EXPECT_FALSE(b.subShown);
    EXPECT_EQ(WarnMsgFromBoxes(b), 0);

    // With t75 still checked, the warning box stays on and stores 2.
    b = AfterWarnClick(kCheckWarnT85, Boxes(true, true, false, true));
    EXPECT_EQ(WarnMsgFromBoxes(b), 2);
}

TEST(MeterMode, BoxesAndStoredModes)
{
    EXPECT_EQ(MeterModeBox(2), kCheckBoostClock);
    EXPECT_EQ(MeterModeBox(1), kCheckCurrentClock);
    // Any mode other than 1 and 2 shows the base clock box.
    for (int other : {0, 3, -1, 99})
        EXPECT_EQ(MeterModeBox(other), kCheckBaseClock) << other;
    for (int box : {kCheckCurrentClock, kCheckBaseClock, kCheckBoostClock})
        EXPECT_EQ(MeterModeBox(MeterModeFromBox(box)), box);
}

TEST(Interval, TypedTextToSecondsInUse)
{
    // The interval in use is clamped to 1 to 99: null, empty, non-numeric, zero and negative text
    // give 1; a leading space or trailing letters still read the digits (" 7" is 7, "5s" is 5); a
    // 12-digit overflow gives 99.
    struct { const wchar_t* text; int seconds; } cases[] = {
        {L"0", 1}, {L"", 1}, {L"x", 1}, {nullptr, 1}, {L"-5", 1}, {L"1", 1}, {L"3", 3},
        {L"99", 99}, {L"100", 99}, {L"123456789012", 99}, {L" 7", 7}, {L"5s", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntervalInUse(c.text), c.seconds) << (c.text ? c.text : L"(null)");
}

TEST(SizeSliders, PositionsOfStoredValues)
{
    // The five sizes 1024, 1280, 1366, 1600 and 1920 sit at positions 0 to 4; any other stored
    // value (1440, 0, -1) shows at position 4.
    struct { int shrink, position; } sizes[] = {
        {1024, 0}, {1280, 1}, {1366, 2}, {1600, 3}, {1920, 4}, {1440, 4}, {0, 4}, {-1, 4},
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(ShrinkSliderPosition(c.shrink), c.position) << c.shrink;
    }
    for (int position = 0; position < kShrinkChoiceCount; ++position)
        EXPECT_EQ(ShrinkSliderPosition(ShrinkFromSliderPosition(position)), position);
    EXPECT_EQ(ShrinkFromSliderPosition(2), 1366);
    // Positions out of range clamp to the ends: 9 gives 1920 and -3 gives 1024.
    EXPECT_EQ(ShrinkFromSliderPosition(9), 1920);
    EXPECT_EQ(ShrinkFromSliderPosition(-3), 1024);

    // Offsets 0 to 8 are their own positions; 9 and -1 both show at 8.
    struct { int offset, position; } fonts[] = {{0, 0}, {2, 2}, {3, 3}, {5, 5}, {8, 8}, {9, 8}, {-1, 8}};
    for (const auto& c : fonts)
        EXPECT_EQ(FontSliderPosition(c.offset), c.position) << c.offset;
    EXPECT_EQ(FontOffsetFromSliderPosition(2), 2);
}

} // namespace
