// The driver going away while the panel runs: the controller table is filled
// again (the lighting page does that whenever it shows) while nothing
// answers. The GPUs keep the controllers found before, so the lighting tick
// reaches them again once the driver is back; a first identification
// without the driver still finds nothing.
#include "fake_hardware.h"
#include "fake_store.h"
#include "lighting_modes.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

struct AwayCard {
    test::FakeHardware hw;
    test::FakeStore store;
    Controller ctl{hw};
    LightingModes modes{ctl, store, [](int) {}};

    AwayCard()
    {
        hw.gpuCount = 2;
        hw.AddCurrentController(0, 2506);
        hw.AddCurrentController(1, 1802);
        hw.subsystemId[0] = hw.subsystemId[1] = 0xF2961569;
    }
    void DriverAway(bool away)
    {
        hw.driverAnswers = !away;
        hw.failIf = away ? [](const test::Transfer&) { return true; } : std::function<bool(const test::Transfer&)>();
    }
};

TEST(LightingDriverAway, RefreshWithoutTheDriverKeepsTheControllers)
{
    AwayCard card;
    card.ctl.RefreshTable();
    ASSERT_EQ(card.ctl.Code(0), 2506);
    ASSERT_EQ(card.ctl.Code(1), 1802);

    card.DriverAway(true);
    card.ctl.RefreshTable();
    EXPECT_EQ(card.ctl.Code(0), 2506);
    EXPECT_EQ(card.ctl.Code(1), 1802);
    EXPECT_EQ(card.ctl.Entry(0).pciSubsystemId, 0xF2961569u);

    // Back: the tick of a panel-run mode reaches the controller again.
    card.DriverAway(false);
    card.store.Set(0, "LedCtrlMode", kModeRainbow);
    card.hw.log.clear();
    card.modes.ApplyAllGpus(false);
    ASSERT_FALSE(card.hw.Writes().empty());
    for (const std::string& w : card.hw.Writes())
        EXPECT_NE(w.find("W 92 "), std::string::npos) << w;
}

TEST(LightingDriverAway, ControllerGoneWhileTheDriverAnswersIsSeen)
{
    AwayCard card;
    card.ctl.RefreshTable();
    card.hw.present.clear();   // the driver answers, the bus has no controller
    card.ctl.RefreshTable();
    EXPECT_EQ(card.ctl.Code(0), kNoController);
}

TEST(LightingDriverAway, FirstIdentificationWithoutTheDriverFindsNothing)
{
    AwayCard card;
    card.DriverAway(true);
    card.ctl.RefreshTable();
    EXPECT_TRUE(card.ctl.Identified());
    EXPECT_EQ(card.ctl.Code(0), kNoController);
    EXPECT_EQ(card.ctl.Entry(0).pciSubsystemId, 0u);
}

} // namespace
} // namespace lighting
