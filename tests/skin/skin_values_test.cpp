// Value syntaxes and geometry rules of the skin, as tables of cases.
#include "skin_values.h"

#include <gtest/gtest.h>

using skin::Rect;

namespace skin {
// Google Test finds PrintTo through argument-dependent lookup in namespace skin, so a failed
// comparison of Rect values prints their corners.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
} // namespace skin

namespace {

struct ScaleCase {
    int margin, shrink;
    double scale;
};

TEST(SkinScale, ShrinkAndMarginGiveTheScale)
{
    // Margin is normalised first, and shrink is then capped or replaced against it, giving scale =
    // shrink / 1920. For example, margin 1000 with shrink 1024 is above the margin and falls back
    // to 1280 / 1920.
    const ScaleCase cases[] = {
        {0, 1920, 1.0},        // no Margin: 1920 allowed
        {2560, 2560, 1.0},     // capped
        {0, 2000, 1280 / 1920.0},   // above Margin: 1280
        {0, 0, 1280 / 1920.0},
        {0, -5, 1280 / 1920.0},
        {0, 1600, 1600 / 1920.0},
        {1366, 1366, 1366 / 1920.0},
        {1000, 1024, 1280 / 1920.0},   // above a small Margin
    };
    for (const ScaleCase& c : cases) {
        const int margin = skin::NormaliseMargin(c.margin);
        EXPECT_DOUBLE_EQ(skin::ScaleFromShrink(skin::NormaliseShrink(c.shrink, margin)), c.scale)
            << "margin " << c.margin << " shrink " << c.shrink;
    }
}

TEST(SkinScale, CoordinatesRoundPicturesTruncateFontsAddOffset)
{
    const double s = 1024 / 1920.0;   // 0.5333
    // Coordinates round: 269 × 0.5333 = 143.47 gives 143 and 466 gives 248.53, which becomes 249.
    // Lengths truncate: 100 gives 53.33, which becomes 53, and 51 gives 27.2, which becomes 27.
    // Likewise 500 × 0.8333 = 416.67 rounds to 417.
    EXPECT_EQ(skin::ScaleCoord(269, s), 143);
    EXPECT_EQ(skin::ScaleCoord(466, s), 249);
    EXPECT_EQ(skin::ScaleLength(100, s), 53);
    EXPECT_EQ(skin::ScaleLength(51, s), 27);
    EXPECT_EQ(skin::ScaleCoord(300, 1600 / 1920.0), 250);
    EXPECT_EQ(skin::ScaleCoord(500, 1600 / 1920.0), 417);
    EXPECT_EQ(skin::ScaleLength(1920, 1280 / 1920.0), 1280);
    EXPECT_EQ(skin::ScaleLength(1080, 1280 / 1920.0), 720);
    // 45 × 2/3 = 30, and the offset of 3 is added after scaling, giving 33.
    EXPECT_EQ(skin::ScaleFont(45, 1280 / 1920.0, 0), 30);
    EXPECT_EQ(skin::ScaleFont(45, 1280 / 1920.0, 3), 33);
    // 144 / 96 = 1.5; at 72 DPI the factor stays 1.0 rather than dropping below it.
    EXPECT_DOUBLE_EQ(skin::DpiFactorFromDpi(144), 1.5);
    EXPECT_DOUBLE_EQ(skin::DpiFactorFromDpi(72), 1.0);
}

struct PointCase {
    const wchar_t* value;
    int x, y;
};

TEST(SkinValues, PointsReadTheCWay)
{
    // Each number is the digits after an optional sign, up to the first other character. Anything
    // non-numeric separates numbers, text before digits reads as 0, and a value too large
    // saturates at INT_MAX.
    const PointCase cases[] = {
        {L"269, 466", 269, 466},
        {L"12abc, 7", 12, 7},
        {L"12abc 7", 12, 7},
        {L"  -5,\t+8\n", -5, 8},
        {L"30", 30, 0},          // missing y
        {L"", 0, 0},
        {L"abc, 9", 0, 9},       // no digits: 0
        {L"1, 2, 300, 400", 1, 2},   // further numbers ignored
        {L"1,,,2", 1, 2},        // separators collapse
        {L"99999999999, 1", 2147483647, 1},   // saturates instead of overflowing
    };
    for (const PointCase& c : cases) {
        int x = -1, y = -1;
        skin::ParsePoint(c.value, &x, &y);
        EXPECT_EQ(x, c.x) << "'" << std::wstring(c.value).size() << "' case x";
        EXPECT_EQ(y, c.y);
    }
}

struct RectCase {
    const wchar_t* value;
    Rect rect;
};

TEST(SkinValues, RectanglesAreCornersWithOnePixelDefaults)
{
    // A missing right is left + 1 and a missing bottom is top + 1, so "7" gives 7, 0, 8, 1.
    const RectCase cases[] = {
        {L"10, 20, 30, 40", {10, 20, 30, 40}},
        {L"10, 20", {10, 20, 11, 21}},
        {L"10, 20, 30", {10, 20, 30, 21}},
        {L"", {0, 0, 1, 1}},
        {L"7", {7, 0, 8, 1}},
    };
    for (const RectCase& c : cases) EXPECT_EQ(skin::ParseRect(c.value), c.rect);
    // Corners scale with rounding: 1000 × 0.5333 = 533.33 gives 533 and 1001 gives 533.87, which
    // becomes 534.
    EXPECT_EQ(skin::ScaleRect(skin::ParseRect(L"269, 466, 1000, 1001"), 1024 / 1920.0),
              (Rect{143, 249, 533, 534}));
}

TEST(SkinValues, ColourListsFillSevenWithBlack)
{
    struct Case {
        const wchar_t* value;
        uint32_t colours[7];
    } const cases[] = {
        {L"FFFFFF", {0xFFFFFF, 0, 0, 0, 0, 0, 0}},
        {L"0000FF, 00ff00 0xFF0000", {0xFF, 0xFF00, 0xFF0000, 0, 0, 0, 0}},
        {L"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7}},   // an eighth is ignored
        {L"zz, 12", {0, 0x12, 0, 0, 0, 0, 0}},
        {L"", {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint32_t colours[7];
        skin::ParseColours(c.value, colours);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(colours[i], c.colours[i]) << "entry " << i;
    }
}

TEST(SkinValues, VerticalAlignmentForcesSingleLine)
{
    struct Case {
        const wchar_t* value;
        unsigned flags;
    } const cases[] = {
        {L"5", 0x25}, {L"37", 0x25}, {L"0", 0}, {L"1", 1}, {L"8", 0x28}, {L"4", 0x24},
        {L"0x24", 0},   // decimal only: "0x24" reads as 0
    };
    for (const Case& c : cases) EXPECT_EQ(skin::ParseTextFormat(c.value), c.flags);
}

TEST(SkinGeometry, CheckBoxSquareFollowsTheDpi)
{
    // At 96 DPI the box is 13 pixels square at the scaled point. At 1.5 it becomes 19 (13 × 1.5 =
    // 19.5 truncated), keeping the right edge at 113 and spreading 47 to 66 vertically.
    EXPECT_EQ(skin::CheckBoxRect(100, 50, 1.0, 1.5), (Rect{94, 47, 113, 66}));
    EXPECT_EQ(skin::CheckBoxRect(100, 50, 1.0, 1.0), (Rect{100, 50, 113, 63}));
    // 300 and 90 at 2/3 give 200 and 60, while the square stays 13 because the DPI factor is 1.
    EXPECT_EQ(skin::CheckBoxRect(300, 90, 1280 / 1920.0, 1.0), (Rect{200, 60, 213, 73}));
}

struct FitCase {
    int pw, ph, boxW, boxH;
    Rect dest;
};

TEST(SkinGeometry, FittedPicturesKeepTheirShape)
{
    // The picture is scaled to touch the box on one axis and centred on the other. For example,
    // 300 × 200 in 201 × 201 is 134 high, and its 67 spare pixels split 33 above and 34 below. For
    // 1600 × 900 in 300 × 200 the height is 169, with 15 above.
    const FitCase cases[] = {
        {400, 300, 200, 200, {0, 25, 200, 175}},   // landscape: 200 x 150 at (0, 25)
        {300, 400, 200, 200, {25, 0, 175, 200}},   // portrait: 150 x 200 at (25, 0)
        {500, 500, 200, 200, {0, 0, 200, 200}},    // square
        {300, 200, 201, 201, {0, 33, 201, 167}},   // odd spare pixel below
        {1600, 900, 300, 200, {0, 15, 300, 184}},  // wide photo in a wide box
        {600, 800, 300, 200, {75, 0, 225, 200}},   // tall photo in a wide box
        {0, 0, 200, 200, {0, 0, 200, 200}},        // no picture
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(skin::FitPicture(c.pw, c.ph, c.boxW, c.boxH), c.dest)
            << c.pw << "x" << c.ph << " in " << c.boxW << "x" << c.boxH;
}

TEST(SkinButtons, StateChoiceWithPressedOverEverything)
{
    using namespace skin;
    struct Case {
        bool hover, checked, pressed, disabled, hasU;
        int picture;
    } const cases[] = {
        {false, false, false, false, false, kNormal},
        {true, false, false, false, false, kHover},
        {false, true, false, false, false, kCheckedNormal},
        {true, true, false, false, false, kCheckedHover},
        {true, false, true, false, false, kPressed},
        {true, true, true, false, false, kCheckedPressed},
        {false, false, true, true, true, kPressed},          // pressed wins over disabled
        {true, false, false, true, true, kDisabled},         // disabled wins over hover
        {false, false, false, true, false, kNormal},         // no U picture: normal look
        {false, true, false, true, false, kCheckedNormal},   // ... or checked look
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseButtonPicture(c.hover, c.checked, c.pressed, c.disabled, c.hasU), c.picture)
            << c.hover << c.checked << c.pressed << c.disabled << c.hasU;
    // Each picture index maps to a fixed suffix letter.
    EXPECT_STREQ(ButtonPictureSuffix(kCheckedHover), L"TH");
    EXPECT_STREQ(ButtonPictureSuffix(kDisabled), L"U");
}

TEST(SkinSlider, ThumbIsACircleCentredOnTheThumbRectangle)
{
    // In each case shown, the square takes the rectangle's width and is centred on its vertical
    // middle: 20 wide around y = 5 spans -5 to 15.
    EXPECT_EQ(skin::ThumbSquare(Rect{0, 0, 20, 10}), (Rect{0, -5, 20, 15}));    // vertical, 20 x 10
    EXPECT_EQ(skin::ThumbSquare(Rect{40, 2, 51, 23}), (Rect{40, 7, 51, 18}));   // horizontal 11 x 21
    EXPECT_EQ(skin::ThumbSquare(Rect{5, 5, 15, 15}), (Rect{5, 5, 15, 15}));
}

TEST(SkinSlider, ChannelAndRestFollowThePosition)
{
    // Horizontal: item rectangle 8..208 x 10..14 gives top + 2, same bottom.
    const Rect horizontal = skin::ChannelRect(Rect{8, 10, 208, 14});
    EXPECT_EQ(horizontal, (Rect{8, 12, 208, 14}));
    EXPECT_EQ(skin::RestRect(horizontal, 0, 0, 100), horizontal);              // minimum: all rest
    EXPECT_EQ(skin::RestRect(horizontal, 100, 0, 100).Width(), 0);             // maximum: no rest
    // 25 of 0..100 across the 200-pixel channel puts the rest's left at 8 + 50 = 58; -10 in
    // -20..20 is the same quarter.
    EXPECT_EQ(skin::RestRect(horizontal, 25, 0, 100).left, 58);
    EXPECT_EQ(skin::RestRect(horizontal, -10, -20, 20).left, 58);              // negative range
    EXPECT_EQ(skin::RestRect(horizontal, 5, 5, 5), horizontal);                // empty range: no division
    // Vertical: taller than wide, widened by one on each side; the rest runs downwards.
    const Rect vertical = skin::ChannelRect(Rect{10, 8, 14, 208});
    EXPECT_EQ(vertical, (Rect{9, 11, 15, 207}));
    const Rect rest = skin::RestRect(vertical, 50, 0, 100);
    EXPECT_EQ(rest.left, vertical.left);
    // 50 of 100 over the 196-pixel vertical channel is 98 pixels down from its top at 11.
    EXPECT_EQ(rest.top, 11 + 98);
    EXPECT_EQ(rest.bottom, vertical.bottom);
}

} // namespace
