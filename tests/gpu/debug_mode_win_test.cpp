// The debug-mode refusal (-217) on the virtual card's "debug" machine: every
// set call of the overclock page and of the profiles tells the user once per
// apply, counts as failed and leaves the card as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "clocks.h"
#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "own_machine_win.h"
#include "power_thermal.h"
#include "sim/state/vgpu_state.h"

namespace {

class ScenarioMachine : public testsupport::OwnMachine {
public:
    ScenarioMachine() : OwnMachine(L"gpu-debug-test", Scenarios::kBuild, [] { ShutdownNvAPI(); }) {}
};
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new ScenarioMachine);

int g_boxes = 0;
void CountBox(const wchar_t*, const wchar_t*) { ++g_boxes; }

void SetKey(const std::string& key, const std::string& value) {
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

// The scenario, with the driver in debug mode, bound and listed.
void StartDebugMachine(const char* scenario) {
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
    SetKey("gpu0.debug", "1");
    ASSERT_EQ(InitializeNvAPI(), 1u);
}

struct Case {
    const char* name;
    const char* scenario;
    const char* refusedId;           // an interface answering -217; "" = the debug machine refuses
    std::function<bool()> setFails;
};

} // namespace

TEST(GpuDebugMode, EverySetCallOfAnApplyWarnsOnce) {
    const Case cases[] = {
        {"voltage boost", "debug", "", [] { return modify_pctov(0, 20) == -1; }},
        {"VF point", "debug", "", [] { return clientClkVfPointOffset(0, 3, 50) == 1; }},
        {"legacy clock", "legacy", "", [] { return SetClockNvAPI(0, 0, 2, 1100) == 0; }},
        {"P-states 2.0 clock", "pstates20", "", [] { return SetPstates20NvAPI(0, 0, 0, 100) == 0; }},
        {"base voltage", "pstates20", "", [] { return SetPstates20VoltageNvAPI(0, 0, 0, 25) == 0; }},
        {"over-voltage", "pstates20", "", [] { return SetPstates20VoltageMaxNvAPI(0, 0, 50) == 0; }},
        // Drivers refuse the policies too when they refuse an overclock.
        {"power target", "debug", "AD95F5ED", [] { return ClientPowerPoliciesSetStatusNvAPI(0, 0, 110) == 0; }},
        {"temperature target", "debug", "34C0B13D", [] { return ClientThermalPoliciesSetStatus(0, 1, 80.0f) == 0; }},
        {"priority", "debug", "34C0B13D", [] { return ClientThermalPoliciesSetPrioritize(0, 1, 1) == 0; }},
        {"frame-rate limit", "debug", "577DD202", [] { return modify_frl(60) == 0; }},
    };
    SetDebugModeBox(&CountBox);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDebugMachine(c.scenario);
        if (*c.refusedId)
            SetKey(std::string("fault.status.") + c.refusedId, "-217");
        vgpu::Mark();
        ArmDebugModeWarning(1);
        g_boxes = 0;
        EXPECT_TRUE(c.setFails());
        EXPECT_TRUE(c.setFails());
        EXPECT_EQ(g_boxes, 1) << "one warning per apply";
        EXPECT_TRUE(vgpu::LogSinceMark(vgpu::LogKind::kCalls).empty()) << "the card changed";
        // The next apply may warn again.
        ArmDebugModeWarning(1);
        EXPECT_TRUE(c.setFails());
        EXPECT_EQ(g_boxes, 2);
    }
    SetDebugModeBox(nullptr);
}

TEST(GpuDebugMode, OtherRefusalsStaySilent) {
    SetDebugModeBox(&CountBox);
    StartDebugMachine("debug");
    SetKey("gpu0.debug", "0");
    SetKey("gpu0.boost.present", "0");
    ArmDebugModeWarning(1);
    g_boxes = 0;
    EXPECT_EQ(modify_pctov(0, 20), -1);                       // no boost control: -104
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 99.0f), 0); // out of range: refused before the driver
    SetKey("fault.status.AD95F5ED", "-5");
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 0, 110), 0);
    EXPECT_EQ(g_boxes, 0);
    SetDebugModeBox(nullptr);
}
