// On the virtual card: the gadgets' stored choices per GPU and profile, and
// what the health watch reads of temperatures and tachometers.
#include "gadget_choices.h"
#include "health_watch.h"

#include "registry_sandbox.h"

#include "gpu_table.h"
#include "own_machine_win.h"
#include "settings_store.h"
#include "sim/state/vgpu_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kApp[] = L"Mirvale";

const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"gadget-card", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

void LoadMachine(const char* scenario)
{
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
    ASSERT_GT(InitializeNvAPI(), 0u) << "no GPU on the virtual card";
}

void SetKey(const std::string& key, const std::string& value)
{
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

std::wstring Text(const RegistrySandbox& box, int gpu, const wchar_t* name)
{
    wchar_t text[64] = {};
    DWORD size = sizeof text;
    if (settings::ReadGpuValue(gpu, box.Company(), kApp, name, text, &size) != 0) return L"<missing>";
    return text;
}

class GadgetChoices : public ::testing::Test {
protected:
    void SetUp() override { LoadMachine("multi"); }
    RegistrySandbox box_;
};

TEST_F(GadgetChoices, MenuChoiceIsStoredAndAllEightGoIntoTheActiveProfile)
{
    // Gadget 3 becomes "GPU USAGE" on the second GPU, profile 4 active.
    settings::WriteGpuInt(1, box_.Company(), kApp, L"Gadget5", 12);
    gadget::StoreGadgetChoice(1, 3, 9, 4, box_.Company(), kApp);
    EXPECT_EQ(Text(box_, 1, L"Gadget3"), L"9");
    EXPECT_EQ(Text(box_, 1, L"UserMode4Gadget3"), L"9");
    EXPECT_EQ(Text(box_, 1, L"UserMode4Gadget5"), L"12");
    // Choices never stored are not invented in the profile.
    EXPECT_EQ(Text(box_, 1, L"UserMode4Gadget1"), L"<missing>");
    // The first GPU, a card of the same model, keeps its own settings.
    EXPECT_EQ(Text(box_, 0, L"Gadget3"), L"<missing>");
    EXPECT_EQ(gadget::ReadGadgetChoice(1, 3, box_.Company(), kApp), 9);
    EXPECT_EQ(gadget::ReadGadgetChoice(0, 3, box_.Company(), kApp), 7);
}

TEST_F(GadgetChoices, StoredChoiceOutsideTheReadingsReadsAsDefault)
{
    struct Case {
        const wchar_t* stored;
        int gadgetNumber, reading;
    } const cases[] = {{L"19", 1, 19}, {L"20", 1, 0}, {L"-1", 2, 6}, {L"99999", 8, 10},
                       {L"fan", 4, 8}, {L"", 6, 11}, {L"0", 7, 0}};
    for (const Case& c : cases) {
        const std::wstring name = L"Gadget" + std::to_wstring(c.gadgetNumber);
        settings::WriteGpuText(0, box_.Company(), kApp, name.c_str(), c.stored);
        EXPECT_EQ(gadget::ReadGadgetChoice(0, c.gadgetNumber, box_.Company(), kApp), c.reading)
            << "\"" << std::string(c.stored, c.stored + wcslen(c.stored)) << "\"";
    }
}

TEST_F(GadgetChoices, RestoreWritesTheDefaults)
{
    for (int k = 1; k <= 8; ++k) settings::WriteGpuInt(0, box_.Company(), kApp, (L"Gadget" + std::to_wstring(k)).c_str(), 19);
    gadget::WriteDefaultGadgetChoices(0, box_.Company(), kApp);
    const wchar_t* expected[8] = {L"0", L"6", L"7", L"8", L"3", L"11", L"9", L"10"};
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(Text(box_, 0, (L"Gadget" + std::to_wstring(k)).c_str()), expected[k - 1]);
}

TEST(GpuHealthOnCard, TemperatureAndFans)
{
    LoadMachine("default");
    SetKey("gpu0.temp", "85");
    SetKey("gpu0.fan1.rpm_max", "2400");
    SetKey("gpu0.fan2.rpm_max", "0");   // a stalled fan
    health::GpuHealth h = ReadGpuHealth(0);
    EXPECT_EQ(h.temperatureC, 85);
    EXPECT_EQ(h.fans, health::FanState::kSpinning);

    SetKey("gpu0.temp", "80");
    SetKey("gpu0.fan1.rpm_max", "0");   // a stalled fan
    h = ReadGpuHealth(0);
    EXPECT_EQ(h.temperatureC, 80);
    EXPECT_EQ(h.fans, health::FanState::kStopped);
}

TEST(GpuHealthOnCard, UnreadableTachometerIsUnknown)
{
    // Fan-cooler card whose status record cannot be read.
    LoadMachine("default");
    SetKey("gpu0.temp", "80");
    SetKey("gpu0.fan1.rpm_max", "0");   // a stalled fan
    SetKey("gpu0.fan2.rpm_max", "0");   // a stalled fan
    SetKey("fault.status.35AED5E8", "-5");
    EXPECT_EQ(ReadGpuHealth(0).fans, health::FanState::kUnknown);
    SetKey("fault.status.35AED5E8", "off");
    EXPECT_EQ(ReadGpuHealth(0).fans, health::FanState::kStopped);

    // Older cooler interface without a tachometer.
    LoadMachine("legacy");
    SetKey("gpu0.tach", "0");
    EXPECT_EQ(ReadGpuHealth(0).fans, health::FanState::kUnknown);
    SetKey("gpu0.tach", "1");
    SetKey("gpu0.fan1.rpm_max", "0");   // a stalled fan
    EXPECT_EQ(ReadGpuHealth(0).fans, health::FanState::kStopped);
}

} // namespace
