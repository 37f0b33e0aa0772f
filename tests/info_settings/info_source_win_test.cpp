// The information page's rows read through the GPU layer from the virtual
// card's scenarios: what each generation of card and driver shows.
#include "info_rows.h"
#include "info_source_win.h"

#include "gpu_table.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Registers a global environment that builds the virtual card's scenarios and is given a callback
// that shuts the GPU layer down, then checks the rows the information page fills from that card.
// Each test loads a named scenario, overrides single keys, and reads the row texts back through a
// GpuInfoSource for one card index. The fixture keeps one InfoTexts across the refreshes of a
// test, seeded in SetUp with the default captions, so a row a refresh leaves alone keeps its
// earlier text. TearDown shuts the layer down again, so each test starts from its own load.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"info-source", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

class InfoOnTheCard : public ::testing::Test {
protected:
    void Load(const char* scenario)
    {
        // The layer is shut down before the scenario is swapped, and initialization must then
        // return at least 1, or the test stops here.
        ShutdownNvAPI();
        std::string error;
        ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
        ASSERT_GE(InitializeNvAPI(), 1u);
    }
    void Set(const std::string& key, const std::string& value)
    {
        std::string error;
        ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << error;
    }
    // Refreshes into the member texts and returns a copy; because the member keeps the result, a
    // later refresh starts from it, which the BIOS test relies on.
    info::InfoTexts Refreshed(int gpu = 0)
    {
        GpuInfoSource source(gpu);
        info::RefreshInfoTexts(source, L"11.13", texts);
        return texts;
    }
    // Every row starts with its default caption, so the tests can see a card kind replace a
    // caption.
    void SetUp() override
    {
        std::wstring captions[info::kInfoRowCount];
        for (int row = 0; row < info::kInfoRowCount; ++row)
            captions[row] = info::kInfoRows[row].captionDefault;
        texts = info::InitialInfoTexts(captions);
    }
    void TearDown() override { ShutdownNvAPI(); }
    info::InfoTexts texts;
};

TEST_F(InfoOnTheCard, ACurrentCardOnTheVfCurve)
{
    Load("default");
    // The subsystem value 0x1E8110B0 is expected as "10B0 - 1E81": the low 16 bits first, then the
    // high 16 bits.
    Set("gpu0.pci.subsystem", "0x1E8110B0");
    const info::InfoTexts t = Refreshed();
    EXPECT_EQ(t.value[info::kRowGpuName], L": NVIDIA GeForce RTX 4070 Ti");
    EXPECT_EQ(t.value[info::kRowDeviceId], L": 10DE - 2782");
    EXPECT_EQ(t.value[info::kRowSubsystemId], L": 10B0 - 1E81 (Dravenor)");
    EXPECT_EQ(t.value[info::kRowDriverVersion], L": 531.41");
    EXPECT_EQ(t.value[info::kRowCudaCores], L": 7680");
    EXPECT_EQ(t.value[info::kRowGpuBaseClock], L": 2310 MHz");
    EXPECT_EQ(t.value[info::kRowGpuBoostClock], L": 2610 MHz");
    // The memory row shows the clock and twice it as the data rate: 10501 gives 21002.
    EXPECT_EQ(t.value[info::kRowMemBaseClock], L": 10501 MHz (21002 MHz data rate)");
    EXPECT_EQ(t.value[info::kRowMemBitWidth], L": 192-bit");
    EXPECT_EQ(t.value[info::kRowMemSize], L": 12288 MB");
    EXPECT_EQ(t.value[info::kRowMemType], L": GDDR6X");
    EXPECT_EQ(t.value[info::kRowBiosVersion], L": 95.04.1F.00.3B");
    EXPECT_EQ(t.value[info::kRowBusType], L": PCI Express x16");
    // The OS row depends on the host, so only its prefix is checked.
    EXPECT_EQ(t.value[info::kRowOsVersion].rfind(L": Microsoft ", 0), 0u);
}

// The oldest record version still carries the kind of clock asked for:
// base and boost are the driver's base and boost, not the current clock.
TEST_F(InfoOnTheCard, AnOldDriverShowsBaseAndBoostClocks)
{
    Load("olddriver");
    const info::InfoTexts t = Refreshed();
    EXPECT_EQ(t.caption[info::kRowGpuBaseClock], L"Graphic base clock");
    EXPECT_EQ(t.value[info::kRowGpuBaseClock], L": 2310 MHz");
    EXPECT_EQ(t.value[info::kRowGpuBoostClock], L": 2610 MHz");
    EXPECT_EQ(t.value[info::kRowMemBoostClock], L": 10501 MHz (21002 MHz data rate)");
    EXPECT_EQ(t.value[info::kRowDriverVersion], L": 385.00");
}

// The overclock in force is part of the base and boost clocks.
TEST_F(InfoOnTheCard, TheVfCurveOffsetIsAddedToTheClocks)
{
    Load("default");
    // The expected values show 105 MHz added to both graphics clocks (2310 to 2415, 2610 to 2715)
    // and 500 MHz to the memory clock (10501 to 11001, data rate 22002).
    for (int point = 0; point <= 126; ++point)
        Set("gpu0.vf.p" + std::to_string(point) + ".offset_khz", "105000");
    for (int point = 127; point <= 130; ++point)
        Set("gpu0.vf.p" + std::to_string(point) + ".offset_khz", "500000");
    const info::InfoTexts t = Refreshed();
    EXPECT_EQ(t.value[info::kRowGpuBaseClock], L": 2415 MHz");
    EXPECT_EQ(t.value[info::kRowGpuBoostClock], L": 2715 MHz");
    EXPECT_EQ(t.value[info::kRowMemBaseClock], L": 11001 MHz (22002 MHz data rate)");
}

TEST_F(InfoOnTheCard, ALegacyCardShowsItsLevelClocks)
{
    Load("legacy");
    // With every base and boost clock zeroed, the clock rows take other captions.
    Set("gpu0.clock.graphics.base_khz", "0");
    Set("gpu0.clock.graphics.boost_khz", "0");
    Set("gpu0.clock.memory.base_khz", "0");
    Set("gpu0.clock.memory.boost_khz", "0");
    const info::InfoTexts t = Refreshed();
    EXPECT_EQ(t.caption[info::kRowGpuBaseClock], L"Grahics clock");
    EXPECT_EQ(t.caption[info::kRowGpuBoostClock], L"Grahics default clock");
    EXPECT_EQ(t.caption[info::kRowMemBaseClock], L"Memory clock");
    EXPECT_EQ(t.value[info::kRowMemBitWidth], L": 256-bit");
    EXPECT_EQ(t.value[info::kRowGpuName], L": NVIDIA GeForce GTX 680");
}

// A second card whose BIOS cannot be read keeps the first card's BIOS text.
TEST_F(InfoOnTheCard, SwitchingToACardWithoutBiosKeepsThePreviousText)
{
    Load("multi");
    // Revision 0x90047900 with OEM 0x01 is expected as "90.04.79.00.01": the revision's four
    // bytes, high first, then the OEM byte.
    Set("gpu0.vbios.revision", "0x90047900");
    Set("gpu0.vbios.oem", "0x01");
    Refreshed(0);
    EXPECT_EQ(texts.value[info::kRowBiosVersion], L": 90.04.79.00.01");
    Set("fault.status.ACC3DA0A", "-1");
    Refreshed(1);
    // The member texts are checked, since they hold what the second refresh left in place.
    EXPECT_EQ(texts.value[info::kRowBiosVersion], L": 90.04.79.00.01");
}

} // namespace
