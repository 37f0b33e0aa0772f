// Power and thermal targets and the frame-rate limit against the virtual card.
#include <gtest/gtest.h>

#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "nvapi_binding.h"
#include "power_thermal.h"
#include "virtual_card.h"

namespace {
// Power 50..100..120 %, temperature 65..83..91 C (thermal default 41.5 C on
// policy 0 for the rounding cases).
void PolicyCard() {
    StartMachine(1);
    Set("gpu0.power.count", 1);
    Set("gpu0.power.p0.id", 0);
    Set("gpu0.power.p0.pstate", 0);
    Set("gpu0.power.p0.min_pcm", 50000);
    Set("gpu0.power.p0.default_pcm", 100000);
    Set("gpu0.power.p0.max_pcm", 120000);
    Set("gpu0.power.p0.target_pcm", 100000);
    Set("gpu0.power.channels", 1);
    Set("gpu0.power.ch0.drawn_pcm", 87654);
    Set("gpu0.thermal.count", 2);
    Set("gpu0.thermal.p0.id", 1);
    Set("gpu0.thermal.p0.pstate", 255);
    Set("gpu0.thermal.p0.min", "65");
    Set("gpu0.thermal.p0.default", "83");
    Set("gpu0.thermal.p0.max", "91");
    Set("gpu0.thermal.p0.target", "83");
    Set("gpu0.thermal.p1.id", 0);
    Set("gpu0.thermal.p1.pstate", 0);
    Set("gpu0.thermal.p1.min", "41.5");
    Set("gpu0.thermal.p1.default", "41.5");
    Set("gpu0.thermal.p1.max", "41.5");
    ASSERT_EQ(InitializeNvAPI(), 1u);
}
} // namespace

TEST(GpuPower, PowerTargetAndReading) {
    PolicyCard();
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 1), 100);
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 2), 50);
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 3), 120);
    EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 100);
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 0, 115), 115);
    EXPECT_EQ(GetInt("gpu0.power.p0.target_pcm"), 115000);
    EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(0, 0), 87);

    // Version 1 of the information when the driver refuses version 2.
    Set("driver.ver.power_info", 1);
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 1), 100);
    float celsius = -1;
    EXPECT_EQ(GetPowerTempLink(0, 0, 1, 100.0f, &celsius), 0);   // the link reads version 2 only
}

TEST(GpuThermal, TargetsRoundingAndPriority) {
    PolicyCard();
    struct {
        int policy, pstate, kind, value;
    } cases[] = {
        {1, 0, 0, 83}, {1, 0, 1, 83}, {1, 0, 2, 65}, {1, 0, 3, 91}, {1, 7, 1, 83},   // P-state 255 answers any
        {0, 0, 2, 42}, {0, 0, 1, 41}, {0, 0, 3, 41}, {0, 3, 1, 0},                   // 41.5 C
    };
    for (auto& c : cases)
        EXPECT_EQ(ClientThermalPoliciesGetInfo(0, c.policy, c.pstate, c.kind), c.value)
            << c.policy << "/" << c.pstate << "/" << c.kind;

    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 88.7f), 88);
    EXPECT_EQ(Get("gpu0.thermal.p0.target"), "88.70");   // 22707 / 256
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 91.5f), 0);   // above the maximum
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 64.0f), 0);
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 5, 80.0f), 0);   // no such policy
    EXPECT_EQ(Get("gpu0.thermal.p0.target"), "88.70");

    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 1, 1), 1);
    EXPECT_EQ(GetInt("gpu0.thermal.p0.priority"), 1);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 5), 1);
    EXPECT_EQ(Get("gpu0.thermal.p0.target"), "88.70");           // kept
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 1, 2), 0);
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 1, 0), 1);
    EXPECT_EQ(GetInt("gpu0.thermal.p0.priority"), 0);

    // Older thermal information versions are read; the set needs version 3.
    Set("driver.ver.thermal_info", 2);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 3), 91);
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 80.0f), 0);
}

TEST(GpuThermal, PowerTemperatureLink) {
    PolicyCard();
    struct {
        float percent;
        int ok;
        float celsius;
    } cases[] = {{100, 1, 83}, {120, 1, 91}, {50, 1, 65}, {110, 1, 87}, {75, 1, 74}, {121, 0, -1}, {49, 0, -1}};
    for (auto& c : cases) {
        float celsius = -1;
        EXPECT_EQ(GetPowerTempLink(0, 0, 1, c.percent, &celsius), c.ok) << c.percent;
        EXPECT_FLOAT_EQ(celsius, c.celsius) << c.percent;
    }
}

TEST(GpuFrameRateLimit, SetReadAndRemove) {
    PolicyCard();
    EXPECT_EQ(dump_frl(), 0);
    MarkLogs();
    EXPECT_EQ(modify_frl(144), 1);
    EXPECT_EQ(dump_frl(), 144);
    EXPECT_EQ(GetInt("drs.frl.value"), 144);
    EXPECT_EQ(modify_frl(0), 1);
    EXPECT_EQ(dump_frl(), 0);
    EXPECT_EQ(GetInt("drs.frl.present"), 0);
    EXPECT_EQ(CallLog().size(), 2u);   // two saves

    // Without the setting the delete fails and nothing is saved.
    MarkLogs();
    EXPECT_EQ(modify_frl(0), 0);
    EXPECT_TRUE(CallLog().empty());
    // A negative rate is no limit the driver could keep.
    EXPECT_EQ(modify_frl(-1), 0);
    EXPECT_TRUE(CallLog().empty());
}

TEST(GpuFrameRateLimit, TheSessionIsDestroyedOnEveryPath) {
    PolicyCard();
    // The driver allows a process few open sessions: twelve failed calls
    // that each leaked one would leave none for the last call.
    const char* faults[] = {"375DBD6B", "DA8466A0", "577DD202", "FCBC7E14", "73BF8338"};
    for (const char* id : faults) {
        SCOPED_TRACE(id);
        Set(std::string("fault.status.") + id, -1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(modify_frl(60), std::string(id) == "73BF8338" ? 1 : 0);
            EXPECT_EQ(dump_frl(), 0);
        }
        Set(std::string("fault.status.") + id, "off");
        EXPECT_EQ(modify_frl(0), std::string(id) == "73BF8338" ? 1 : 0);
    }
    EXPECT_EQ(modify_frl(30), 1);
    EXPECT_EQ(dump_frl(), 30);
}
