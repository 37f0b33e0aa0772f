// Before the controller table is first filled, no GPU has a controller: a
// full apply (as a profile apply at start-up does) must not reach either
// address, and a profile without a mode must not pick the legacy default.
#include "fake_hardware.h"
#include "fake_store.h"
#include "lighting_modes.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

// A current controller at 0x92 on every GPU, and a device that would answer
// at the legacy address too.
struct UnidentifiedCard {
    test::FakeHardware hw;
    test::FakeStore store;
    Controller ctl{hw};
    LightingModes modes{ctl, store, [](int) {}};

    UnidentifiedCard()
    {
        hw.gpuCount = 2;
        for (int gpu = 0; gpu < 2; ++gpu) {
            hw.AddCurrentController(gpu, 2506);
            hw.present.insert({gpu, 0x92});
            hw.present.insert({gpu, 0x10});
            hw.subsystemId[gpu] = 0xF2961569;
        }
    }
};

TEST(LightingUnidentified, EntriesHoldNoControllerYet)
{
    UnidentifiedCard card;
    EXPECT_FALSE(card.ctl.Identified());
    for (int gpu = 0; gpu < 2; ++gpu) {
        EXPECT_EQ(card.ctl.Code(gpu), kNoController);
        EXPECT_FALSE(card.ctl.HasCapability(gpu, Capability::Legacy));
        EXPECT_FALSE(card.ctl.HasCapability(gpu, Capability::AnyController));
    }
}

TEST(LightingUnidentified, FullApplyReachesNoDeviceInAnyMode)
{
    for (int mode : {kModeGpuTemperature, kModeStill, kModeRainbow, kModeNvControl, kModeBreath,
                     kModeCycle, kModeStrobe, kModeArgbSync, kModeOff, kModeColorBlocking,
                     kModeTwinkle, kModeWave, kModeWingSpread, kModeDualColor, kModeDynamicLight}) {
        UnidentifiedCard card;
        for (int gpu = 0; gpu < 2; ++gpu)
            card.store.Set(gpu, "LedCtrlMode", uint32_t(mode));
        card.modes.ApplyAllGpus(true);
        card.modes.ApplyAllGpus(false);
        EXPECT_EQ(card.hw.Writes(), std::vector<std::string>{}) << "mode " << mode;
        EXPECT_TRUE(card.hw.zoneSets.empty()) << "mode " << mode;
    }
}

TEST(LightingUnidentified, AfterRefreshTheRealControllerIsReached)
{
    UnidentifiedCard card;
    card.ctl.RefreshTable();
    EXPECT_TRUE(card.ctl.Identified());
    ASSERT_EQ(card.ctl.Code(0), 2506);
    EXPECT_EQ(card.modes.ProfileDefaultMode(0), kModeCycle);

    card.store.Set(0, "LedCtrlMode", kModeStill);
    card.hw.log.clear();
    card.modes.ApplyAllGpus(true);
    const std::vector<std::string> writes = card.hw.Writes();
    ASSERT_FALSE(writes.empty());
    for (const std::string& w : writes)
        EXPECT_NE(w.find("W 92 "), std::string::npos) << w;
}

} // namespace
} // namespace lighting
