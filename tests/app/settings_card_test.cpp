// The settings store on the virtual card: the GPU keys follow the identity
// the driver reports. The machine is a state file of this process's own; the
// virtual card's nvapi64.dll is put into the prefix's system folder, where
// the GPU layer loads it from.
#include "settings_store.h"

#include "registry_sandbox.h"

#include "gpu_table.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kApp[] = L"Mirvale";

// A machine of this process's own, with the scenarios of the build.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"settings-card", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

void LoadMachine(const char* scenario)
{
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
    ASSERT_GT(InitializeNvAPI(), 0u)
        << "no GPU on the virtual card";
}

void SetKey(const std::string& key, const std::string& value)
{
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

// The PCI key a GPU of the machine should get, from the machine's own keys.
std::wstring ExpectedPciKey(int gpu)
{
    std::string device, subSystem;
    const std::string g = "gpu" + std::to_string(gpu) + ".pci.";
    EXPECT_TRUE(vgpu::GetKey(g + "device", &device));
    EXPECT_TRUE(vgpu::GetKey(g + "subsystem", &subSystem));
    const unsigned long d = std::strtoul(device.c_str(), nullptr, 0);
    const unsigned long s = std::strtoul(subSystem.c_str(), nullptr, 0);
    wchar_t name[17];
    swprintf(name, 17, L"%04lX%04lX%04lX%04lX", d & 0xFFFF, d >> 16, s & 0xFFFF, s >> 16);
    return name;
}

class SettingsOnCard : public ::testing::Test {
protected:
    std::wstring GpuPath(int gpu, int index) const
    {
        return std::wstring(kApp) + L"\\" + ExpectedPciKey(gpu) + L"\\" + std::to_wstring(index);
    }
    RegistrySandbox box;
};

TEST_F(SettingsOnCard, IdenticalCardsKeepSeparateKeysByIndex)
{
    LoadMachine("multi");   // gpu0 and gpu1 identical, gpu2 another model
    ASSERT_EQ(ExpectedPciKey(0), ExpectedPciKey(1));
    for (int gpu = 0; gpu < 3; ++gpu)
        ASSERT_EQ(settings::WriteGpuInt(gpu, box.Company(), kApp, L"FanStop", 10 + gpu), 0);
    for (int gpu = 0; gpu < 3; ++gpu) {
        SCOPED_TRACE(gpu);
        EXPECT_TRUE(box.KeyExists(GpuPath(gpu, gpu)));
        EXPECT_EQ(settings::ReadGpuInt(gpu, box.Company(), kApp, L"FanStop", -1), 10 + gpu);
    }
    // No card behind an index: nothing is read or written.
    EXPECT_EQ(settings::WriteGpuInt(3, box.Company(), kApp, L"FanStop", 1), 1);
    EXPECT_EQ(settings::ReadGpuInt(3, box.Company(), kApp, L"FanStop", -1), -1);
}

TEST_F(SettingsOnCard, CardMovedToAnotherIndexStartsFromDefaults)
{
    LoadMachine("multi");
    ASSERT_EQ(settings::WriteGpuText(2, box.Company(), kApp, L"UserMode1Photo", L"C:\\a.png"), 0);
    // The compute card now sits at index 1 (a twin of it replaces gpu1).
    SetKey("gpu1.copy_from", "2");
    ASSERT_GT(InitializeNvAPI(), 1u);
    ASSERT_EQ(ExpectedPciKey(1), ExpectedPciKey(2));
    std::wstring text = L"default";
    EXPECT_EQ(settings::ReadGpuLongText(1, box.Company(), kApp, L"UserMode1Photo", text), 1);
    EXPECT_EQ(text, L"default");
    EXPECT_EQ(settings::ReadGpuLongText(2, box.Company(), kApp, L"UserMode1Photo", text), 0);
    EXPECT_EQ(text, L"C:\\a.png");
}

TEST_F(SettingsOnCard, DriverFailureOnTheIdentityFailsTheStore)
{
    LoadMachine("default");
    SetKey("fault.status.2DDFB66E", "-5");   // GetPCIIdentifiers
    EXPECT_EQ(settings::WriteGpuInt(0, box.Company(), kApp, L"Linked", 1), 1);
    EXPECT_FALSE(box.KeyExists(std::wstring(kApp) + L"\\" + ExpectedPciKey(0)));
    SetKey("fault.status.2DDFB66E", "off");
    EXPECT_EQ(settings::WriteGpuInt(0, box.Company(), kApp, L"Linked", 1), 0);
    EXPECT_EQ(settings::ReadGpuInt(0, box.Company(), kApp, L"Linked", 0), 1);
}

} // namespace
