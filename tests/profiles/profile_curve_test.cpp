// A curve of the user's own in a profile: kept as the points' offsets beside
// the domain's one offset, put back point by point (only the points that
// differ), held back when raised after an unclean end; an old profile
// without it applies its one offset as before.
#include "profile_rig.h"

#include "profile_values.h"

#include "clocks.h"
#include "curve_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

namespace profiles::test {
namespace {

constexpr int kPoints = 127;   // the default card's graphics points

// +20 MHz up to point 89, then falling to -37 at the last point: an undervolt.
int ShapedOffset(int k) { return k < 90 ? 20 : -(k - 89); }

void ShapeCurve()
{
    for (int k = 0; k < kPoints; ++k) ASSERT_EQ(clientClkVfPointOffset(0, k, ShapedOffset(k)), 0);
}

std::vector<int> CardOffsets()
{
    std::vector<int> offsets;
    for (int k = 0; k < kPoints; ++k) offsets.push_back(clientClkControl(0, k));
    return offsets;
}

bool Recorded(const Rig& rig, const std::string& what)
{
    return std::find(rig.host.record.begin(), rig.host.record.end(), what) != rig.host.record.end();
}

} // namespace

TEST(ProfileCurve, RoundTripPointByPoint)
{
    Rig rig("default");
    ShapeCurve();
    const std::vector<int> shaped = CardOffsets();
    rig.profiles.SaveProfile(2);
    std::vector<int> saved;
    ASSERT_TRUE(curvetext::ParseOffsetsText(rig.Value(0, L"UserMode2CClkCurve"), &saved));
    EXPECT_EQ(saved, shaped);
    EXPECT_EQ(rig.Value(0, L"UserMode2CClkDelta2"), L"-37") << "the domain's offset is kept as before";

    // Every point elsewhere: all of them go back.
    SetVfDomainOffset(0, 0, 0);
    rig.Mark();
    rig.profiles.SelectProfile(2);
    EXPECT_EQ(CardOffsets(), shaped);
    EXPECT_TRUE(Recorded(rig, "ApplyCurvePoints 0 0 127 nosave"));
    EXPECT_FALSE(Recorded(rig, "ApplyClockOffset 0 0 -37 nosave"));

    // Three points elsewhere: only they are sent.
    for (int k : {3, 60, 126}) ASSERT_EQ(clientClkVfPointOffset(0, k, 5), 0);
    rig.Mark();
    rig.profiles.SelectProfile(2);
    EXPECT_EQ(CardOffsets(), shaped);
    EXPECT_TRUE(Recorded(rig, "ApplyCurvePoints 0 0 3 nosave"));
}

TEST(ProfileCurve, UniformCurveOldAndDamagedProfilesApplyTheOneOffset)
{
    Rig rig("default");
    SetVfDomainOffset(0, 0, 45);
    rig.profiles.SaveProfile(1);
    EXPECT_EQ(rig.Value(0, L"UserMode1CClkCurve"), L"") << "one offset for all points is no curve";

    ShapeCurve();
    rig.profiles.SaveProfile(2);
    for (const wchar_t* text : {L"<delete>", L"", L"gA+A"}) {
        if (std::wstring(text) == L"<delete>") rig.DeleteValue(0, L"UserMode2CClkCurve");
        else rig.SetValue(0, L"UserMode2CClkCurve", text);
        ShapeCurve();
        rig.profiles.SelectProfile(2);
        EXPECT_EQ(CardOffsets(), std::vector<int>(kPoints, -37)) << "stored curve '" << std::string(text, text + wcslen(text)) << "'";
    }
}

TEST(ProfileCurve, RaisedCurveHeldBackAfterAnUncleanEnd)
{
    Rig rig("default");
    ShapeCurve();
    rig.profiles.SaveProfile(2);
    SetVfDomainOffset(0, 0, 0);
    rig.host.offsetsHeld = true;
    rig.Mark();
    rig.profiles.SelectProfile(2);
    EXPECT_EQ(CardOffsets(), std::vector<int>(kPoints, 0)) << "no point is raised";
    EXPECT_FALSE(Recorded(rig, "ApplyCurvePoints 0 0 127 nosave"));
    std::vector<int> kept;
    ASSERT_TRUE(curvetext::ParseOffsetsText(rig.Value(0, L"UserMode2CClkCurve"), &kept));
    EXPECT_EQ(kept[0], ShapedOffset(0)) << "the profile keeps its curve for later";
    EXPECT_EQ(kept[126], ShapedOffset(126));
}

} // namespace profiles::test
