// Names and texts of profile values: what the registry holds must match the
// names other parts of the panel read, byte for byte.
#include "profile_values.h"

#include <gtest/gtest.h>

namespace profiles {
namespace {

// Each value name is "UserMode", then the profile number, then the column's own name. The fan
// curve-point and gadget names are built first and get the same prefix. The lighting-key count is
// asserted before indexing, so that keys 0, 31 and 50, the first, a middle and the last, stay in
// range.
TEST(ProfileValues, Names)
{
    EXPECT_EQ(ProfileValueName(2, L"CClkDelta2"), L"UserMode2CClkDelta2");
    EXPECT_EQ(ProfileValueName(6, CurvePointName(kFanColumns[1], 3)), L"UserMode6Fan2CrvPt3");
    EXPECT_EQ(ProfileValueName(1, GadgetName(8)), L"UserMode1Gadget8");
    EXPECT_STREQ(kActiveProfileName, L"UserModeActive");
    // ASSERT rather than EXPECT: a smaller table would make the index-50 lookup below go out of
    // range.
    ASSERT_EQ(ProfileLightingKeyCount(), 51);
    EXPECT_EQ(ProfileLightingKey(0), L"LedCtrlMode");
    EXPECT_EQ(ProfileLightingKey(31), L"LedCtrlColorBlockingDirectiion");
    EXPECT_EQ(ProfileLightingKey(50), L"LedCtrlDynaLight");
}

// The columns follow the fan page's order, not the fan IDs. Fan ID 2 is column 0, fan ID 1 is
// column 1 and fan ID 3 is column 2. IDs outside 1..3 give null, so a caller must check the result
// before reading a name from it.
TEST(ProfileValues, FanColumnsMapToFanIds)
{
    EXPECT_EQ(FanColumnOf(2), &kFanColumns[0]);
    EXPECT_EQ(FanColumnOf(1), &kFanColumns[1]);
    EXPECT_EQ(FanColumnOf(3), &kFanColumns[2]);
    EXPECT_EQ(FanColumnOf(0), nullptr);
    EXPECT_EQ(FanColumnOf(4), nullptr);
    EXPECT_STREQ(FanColumnOf(1)->fixedDutyName, L"FS2");
    EXPECT_STREQ(FanColumnOf(3)->modeName, L"Fan3CtrlMode");
    // The older fan interface reports no count: the first column alone.
    const int counts[][2] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}};
    // Each pair is a reported count and the columns expected. Counts below 1 give the first column
    // alone, and counts above 3 are capped at the three columns the table has.
    for (const auto& c : counts)
        EXPECT_EQ(FanColumnsPresent(c[0]), c[1]) << c[0];
}

// Only a number from 1 to 6 is taken. Null, empty, 0, 7, negatives, letters and a value past 32
// bits all fall back to profile 1. A leading space is skipped, so " 3" reads as 3.
TEST(ProfileValues, ActiveProfileText)
{
    const struct {
        const wchar_t* text;
        int active;
    } cases[] = {
        {nullptr, 1}, {L"", 1}, {L"0", 1}, {L"1", 1}, {L"4", 4}, {L"6", 6},
        {L"7", 1}, {L"-2", 1}, {L"abc", 1}, {L" 3", 3}, {L"99999999999", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveProfileFromText(c.text), c.active) << (c.text ? c.text : L"<missing>");
}

// Leading digits are read up to the first other character, so "120x" gives 120 while "x120" gives
// 0. 4294967296 is 2^32, one past what 32 bits hold, and counts as 0 rather than wrapping.
TEST(ProfileValues, UnparsableNumbersCountAsZero)
{
    EXPECT_EQ(ProfileNumberFromText(L"-125"), -125);
    EXPECT_EQ(ProfileNumberFromText(L"120x"), 120);
    EXPECT_EQ(ProfileNumberFromText(L"x120"), 0);
    EXPECT_EQ(ProfileNumberFromText(L""), 0);
    EXPECT_EQ(ProfileNumberFromText(L"4294967296"), 0);
    EXPECT_EQ(ProfileNumberFromText(nullptr), 0);
}

// Values 0 through 255 pass unchanged, and anything outside one byte becomes 0.
TEST(ProfileValues, BoostPercentNeverWrapsTheDriverByte)
{
    EXPECT_EQ(BoostPercentFromProfile(0), 0);
    EXPECT_EQ(BoostPercentFromProfile(45), 45);
    EXPECT_EQ(BoostPercentFromProfile(255), 255);
    EXPECT_EQ(BoostPercentFromProfile(256), 0);
    EXPECT_EQ(BoostPercentFromProfile(300), 0);   // would reach the card as 44
    EXPECT_EQ(BoostPercentFromProfile(-1), 0);    // would reach the card as 255
}

// Each case lists (suffix, level) pairs in order. The empty suffix is the top level itself, then
// L3D, VD and 2D, each one lower, with no pair below level 0. Top 2 gives three pairs ending with
// 2D at 0. Top 5 gives all four, ending with 2D at 2. A top of 0 or below gives only the
// unsuffixed pair at 0.
TEST(ProfileValues, LegacyLevelsBelowTheTop)
{
    const struct {
        int top;
        std::vector<std::pair<std::wstring, int>> levels;
    } cases[] = {
        {-1, {{L"", 0}}},
        {0, {{L"", 0}}},
        {1, {{L"", 1}, {L"2D", 0}}},
        {2, {{L"", 2}, {L"L3D", 1}, {L"2D", 0}}},
        {3, {{L"", 3}, {L"L3D", 2}, {L"VD", 1}, {L"2D", 0}}},
        {5, {{L"", 5}, {L"L3D", 4}, {L"VD", 3}, {L"2D", 2}}},
    };
    for (const auto& c : cases) {
        // The buffer is sized for the most pairs there can be, and only the first `count` returned
        // are compared.
        LegacyLevel out[kLegacyLevelCount];
        const int count = LegacyLevelsFor(c.top, out);
        std::vector<std::pair<std::wstring, int>> got;
        for (int i = 0; i < count; ++i)
            got.emplace_back(out[i].suffix, out[i].level);
        EXPECT_EQ(got, c.levels) << "top " << c.top;
    }
}

// The expected texts fit the first value times 10^7 plus the second times 100, zero-padded to ten
// characters. For 45 and 60: 450000000 + 6000 = "0450006000". For 500 and 0 the sum is 5000000000,
// past a signed 32-bit int, so it is held at 2147483647. For -1 and 5: -10000000 + 500 = -9999500,
// padded after the sign.
TEST(ProfileValues, CurvePointTextIsTenDigits)
{
    EXPECT_EQ(CurvePointText(45, 60), L"0450006000");
    EXPECT_EQ(CurvePointText(0, 0), L"0000000000");
    EXPECT_EQ(CurvePointText(100, 100), L"1000010000");
    // Outside the axes the text still parses as one 32-bit number.
    EXPECT_EQ(CurvePointText(500, 0), L"2147483647");
    EXPECT_EQ(CurvePointText(-1, 5), L"-009999500");
}

// The low 16 bits come first as four hex digits, then the high 16 bits. 0x278210DE gives "10DE"
// then "2782". 0x0000000A gives "000A" then "0000".
TEST(ProfileValues, PhotoListKeyIsVendorThenDevice)
{
    EXPECT_EQ(PhotoListKey(0x278210DE), L"10DE2782");
    EXPECT_EQ(PhotoListKey(0x0000000A), L"000A0000");
}

} // namespace
} // namespace profiles
