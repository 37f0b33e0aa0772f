// The overclock page's values on the virtual card, through the GPU layer:
// what a refresh reads on each scenario, and the driver calls a Save sends,
// compared with the card's call log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clocks.h"
#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "oc_card_win.h"
#include "oc_model.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"

using namespace ocpage;
using Calls = std::vector<std::string>;

namespace {

class ScenarioMachine : public testsupport::OwnMachine {
public:
    ScenarioMachine() : OwnMachine(L"oc-card-test", Scenarios::kBuild, [] { ShutdownNvAPI(); }) {}
};
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new ScenarioMachine);

void SetKey(const std::string& key, const std::string& value) {
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

std::string GetKey(const std::string& key) {
    std::string value;
    EXPECT_TRUE(vgpu::GetKey(key, &value)) << key;
    return value;
}

void Start(const char* scenario) {
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
    ASSERT_GE(InitializeNvAPI(), 1u);
}

Calls CallsSinceMark() { return vgpu::LogSinceMark(vgpu::LogKind::kCalls); }

// The main window's clock-offset worker, run in place.
class InlinePanel : public Panel {
public:
    void BeginBusy() override { ++busy; }
    void ApplyClockOffset(int domain, int offsetMHz) override { SetVfDomainOffset(0, domain, offsetMHz); }
    void StoreLinked(bool value) override { linked = value ? 1 : 0; }
    int busy = 0;
    int linked = -1;
};

// The page after a refresh, with the sliders where the user put them.
struct Moves {
    int gpu, mem, volt, fps, temp, power;
};
PageState Moved(Card& card, const Moves& m) {
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    s[kGpuClk].SetPosition(m.gpu);
    s[kMemClk].SetPosition(m.mem);
    s[kGpuVolt].SetPosition(m.volt);
    s[kFrameRate].SetPosition(m.fps);
    s[kTempTarget].SetPosition(m.temp);
    s[kPwrTarget].SetPosition(m.power);
    return s;
}

// The VF points of a domain, written last point first.
Calls VfWrites(int first, int last, int offsetKHz) {
    Calls calls;
    for (int p = last; p >= first; --p)
        calls.push_back("gpu0 SetVfPointsControl point=" + std::to_string(p) + " offset_khz=" + std::to_string(offsetKHz));
    return calls;
}

} // namespace

TEST(OcPageCard, RefreshReadsEachScenario) {
    struct Case {
        const char* scenario;
        int gpuLo, gpuHi, memLo, memHi, voltLo, voltHi;
        const wchar_t* voltUnit;
        int powerLo, powerHi, tempLo, tempHi, temp;
    };
    const Case cases[] = {
        {"default", -1000, 1000, -1000, 1500, 0, 100, L"%", 50, 120, 65, 88, 83},
        {"pstates20", -200, 1000, -1000, 1000, 0, 100, L"mV", 50, 120, 60, 92, 83},
        {"legacy", -10, 10, -10, 10, 0, 100, L"%", 0, 110, 0, 88, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(c.scenario);
        GpuCard card(0);
        PageState s = InitialPageState();
        RefreshFromCard(card, false, false, &s);
        EXPECT_EQ(s[kGpuClk].minimum, c.gpuLo);
        EXPECT_EQ(s[kGpuClk].maximum, c.gpuHi);
        EXPECT_EQ(s[kMemClk].minimum, c.memLo);
        EXPECT_EQ(s[kMemClk].maximum, c.memHi);
        EXPECT_EQ(s[kGpuVolt].minimum, c.voltLo);
        EXPECT_EQ(s[kGpuVolt].maximum, c.voltHi);
        EXPECT_EQ(UnitText(s, kGpuVolt), c.voltUnit);
        EXPECT_EQ(s[kPwrTarget].minimum, c.powerLo);
        EXPECT_EQ(s[kPwrTarget].maximum, c.powerHi);
        EXPECT_EQ(s[kTempTarget].minimum, c.tempLo);
        EXPECT_EQ(s[kTempTarget].maximum, c.tempHi);
        EXPECT_EQ(s[kTempTarget].position, c.temp);
        EXPECT_EQ(ValueText(s, kFrameRate), L"MAX");
    }
}

// Save on each scenario: the set calls that reach the card, in order.
TEST(OcPageCard, SaveSendsTheGoldenCallsOfEachScenario) {
    struct Case {
        const char* scenario;
        Moves moves;
        Calls expected;
    };
    Calls vf = {"gpu0 SetVoltageBoost percent=20", "gpu0 SetPowerPoliciesStatus policy=0 target_pcm=110000",
                "gpu0 SetThermalPoliciesStatus policy=1 target_q8=21760 priority=0",
                "gpu0 DRS_SaveSettings frame_rate_limit=60"};
    for (const std::string& w : VfWrites(0, 126, 150000)) vf.push_back(w);
    for (const std::string& w : VfWrites(127, 130, 500000)) vf.push_back(w);
    const Case cases[] = {
        {"default", {150, 500, 20, 60, 85, 110}, vf},
        {"pstates20", {100, 200, 50, 1001, 83, 100},
         {"gpu0 SetPstates20 pstate=0 voltage_domain=0 delta_uv=50000",
          "gpu0 SetPstates20 pstate=0 domain=0 delta_khz=100000",
          "gpu0 SetPstates20 pstate=0 domain=4 delta_khz=200000"}},
        {"legacy", {5, -5, 30, 1001, 84, 100}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(c.scenario);
        GpuCard card(0);
        PageState s = Moved(card, c.moves);
        InlinePanel panel;
        vgpu::Mark();
        ApplySettings(card, panel, &s);
        EXPECT_EQ(CallsSinceMark(), c.expected);
        EXPECT_EQ(panel.busy, 1);
    }
}

// What a profile left on a P-states 2.0 card survives a Save of the power
// target alone.
TEST(OcPageCard, Pstates20OffsetsSurviveASaveOfThePowerTarget) {
    Start("pstates20");
    ASSERT_EQ(SetPstates20NvAPI(0, 0, 0, 100), 100);
    ASSERT_EQ(SetPstates20NvAPI(0, 4, 0, 200), 200);
    ASSERT_EQ(SetPstates20VoltageNvAPI(0, 0, 0, 50), 50);
    GpuCard card(0);
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    EXPECT_EQ(ValueText(s, kGpuClk), L"+100");
    EXPECT_EQ(ValueText(s, kMemClk), L"+200");
    EXPECT_EQ(ValueText(s, kGpuVolt), L"50");
    s[kPwrTarget].SetPosition(115);
    InlinePanel panel;
    vgpu::Mark();
    ApplySettings(card, panel, &s);
    EXPECT_EQ(CallsSinceMark(), (Calls{"gpu0 SetPowerPoliciesStatus policy=0 target_pcm=115000"}));
    EXPECT_EQ(GetPstates20NvAPI(0, 0, 0, 0), 100);
    EXPECT_EQ(GetPstates20NvAPI(0, 4, 0, 0), 200);
    EXPECT_EQ(GetPstates20VoltageNvAPI(0, 0, 0, 0), 50);
}

// The driver clears the priority with every target write; Save ends with it
// set again, and the frame-rate limit 1001 removes the driver's limit.
TEST(OcPageCard, SaveEndsWithPriorityAndRemovesTheLimitAtMax) {
    Start("default");
    SetKey("gpu0.thermal.p0.priority", "1");
    ASSERT_EQ(modify_frl(90), 1);
    GpuCard card(0);
    PageState s = InitialPageState();
    RefreshFromCard(card, true, false, &s);
    ASSERT_TRUE(s.prioritize);
    ASSERT_EQ(ValueText(s, kFrameRate), L"90");
    s[kPwrTarget].SetPosition(120);
    s[kFrameRate].SetPosition(kFrameRateNoLimit);
    InlinePanel panel;
    vgpu::Mark();
    ApplySettings(card, panel, &s);
    const Calls expected{"gpu0 SetPowerPoliciesStatus policy=0 target_pcm=120000",
                         "gpu0 SetThermalPoliciesStatus policy=1 target_q8=22528 priority=0",
                         "gpu0 SetThermalPoliciesStatus policy=1 target_q8=22528 priority=1",
                         "gpu0 DRS_SaveSettings frame_rate_limit=none"};
    EXPECT_EQ(CallsSinceMark(), expected);
    EXPECT_EQ(panel.linked, 1);
    EXPECT_EQ(GetKey("gpu0.thermal.p0.priority"), "1");
    EXPECT_EQ(dump_frl(), 0);
}

// One driver read failing at the refresh, on the virtual card: the slider
// keeps what the card held before, and a Save that moves something else sends
// none of the unread quantity (the call log shows only the moved one).
TEST(OcPageCard, FailedReadIsNeitherShownNorSent) {
    const struct {
        const char* faultId;       // interface whose calls fail
        Quantity unread;
        const char* sets;          // set calls that must not appear
    } cases[] = {
        {"23F1B133", kGpuClk, "SetVfPointsControl"},          // VF points control
        {"64B43A6A", kMemClk, "SetVfPointsControl"},          // clock domains
        {"9DF23CA1", kGpuVolt, "SetVoltageBoost"},            // voltage boost
        {"70916171", kPwrTarget, "SetPowerPoliciesStatus"},   // power status
        {"E9C425A1", kTempTarget, "SetThermalPoliciesStatus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faultId);
        Start("default");
        GpuCard card(0);
        SetVfDomainOffset(0, 0, 120);
        SetVfDomainOffset(0, 4, 500);
        card.SetPercentOV(40);
        card.SetPowerTarget(110);
        card.SetThermalTarget(85.0f);
        PageState s = InitialPageState();
        RefreshFromCard(card, false, false, &s);
        const PageState good = s;

        SetKey(std::string("fault.status.") + c.faultId, "-5");
        RefreshFromCard(card, false, false, &s);
        EXPECT_TRUE(s[c.unread].unread);
        EXPECT_EQ(s[c.unread].position, good[c.unread].position);
        // The frame-rate limit moves; the unread quantity stays where it was.
        s[kFrameRate].SetPosition(90);
        InlinePanel panel;
        vgpu::Mark();
        ApplySettings(card, panel, &s);
        SetKey(std::string("fault.status.") + c.faultId, "off");
        for (const std::string& call : CallsSinceMark())
            EXPECT_EQ(call.find(c.sets), std::string::npos) << call;
        EXPECT_EQ(clientClkControl(0, clientClkInfo(0, 0, 0, 7)), 120);
        EXPECT_EQ(clientClkControl(0, clientClkInfo(0, 4, 0, 7)), 500);
        EXPECT_EQ(getPercentOV(0), 40);
    }
}

// A card without a control answers "not supported": that is a read of
// "none", not a failure.
TEST(OcPageCard, AbsentControlsReadAsNone) {
    Start("pstates20");
    GpuCard card(0);
    EXPECT_EQ(card.PercentOV(), Read(-1));
    EXPECT_EQ(card.ClockInfo(0, 3), Read(0));
    Start("legacy");
    EXPECT_EQ(card.Pstates20(0, 3), Read(0));
    EXPECT_EQ(card.ThermalInfo(0), Read(0));
}
