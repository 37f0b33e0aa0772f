// Fan readings and control on both fan interfaces against the virtual card.
#include <gtest/gtest.h>

#include "clocks.h"
#include "fans.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "virtual_card.h"

namespace {

// Starts one GPU with the given number of fans on the "coolers" interface, or on the older one
// when "legacy" is passed.
void CoolerCard(int fans, const std::string& fanInterface = "coolers") {
    CardOptions o;
    o.fans = fans;
    o.fanInterface = fanInterface;
    ASSERT_EQ(StartMachine(1, o), 1u);
}

int g_waits = 0;
// Installed through SetFanSettleWait in place of real sleeping. Each wait must ask for 101 ms, and
// g_waits counts them.
void CountWait(int ms) {
    EXPECT_EQ(ms, 101);
    ++g_waits;
}

// For example, Fan(2, "manual") gives "gpu0.fan2.manual".
std::string Fan(int f, const char* field) { return "gpu0.fan" + std::to_string(f) + "." + field; }

} // namespace

TEST(GpuFans, FanIdsAddressCoolersByFanCount) {
    // fan ID -> the machine fan (cooler ID) it sets, per fan count
    struct {
        int fans;
        // The table shows the rule: fan IDs up to the fan count address that cooler, and any
        // higher ID, such as 7, or 2 on one fan, addresses cooler 1.
        int cooler[4];   // for fan IDs 1, 2, 3 and 7
    } cases[] = {{1, {1, 1, 1, 1}}, {2, {1, 2, 1, 1}}, {3, {1, 2, 3, 1}}};
    const int fanIds[] = {1, 2, 3, 7};
    for (auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::to_string(c.fans) + " fans, fan ID " + std::to_string(fanIds[i]));
            CoolerCard(c.fans);
            int duty = 40 + i;
            // A manual duty is set and the call answers with the duty applied.
            EXPECT_EQ(SetFanSpeedNvAPI(0, 1, fanIds[i], duty), duty);
            for (int f = 1; f <= c.fans; ++f) {
                // Only the addressed cooler may have its manual bit set; every other fan must
                // still be automatic.
                EXPECT_EQ(GetInt(Fan(f, "manual")), f == c.cooler[i] ? 1 : 0) << "fan " << f;
                if (f == c.cooler[i]) {
                    EXPECT_EQ(GetInt(Fan(f, "manual_duty")), duty);
                }
            }
            // Mode 1 means the fan is now under a fixed duty.
            EXPECT_EQ(GetFanSpeedModeNvAPI(0, fanIds[i], 0), 1);
            // Selector 10 answers the fan count for both the speed and the mode queries.
            EXPECT_EQ(GetFanSpeedNvAPI(0, fanIds[i], 10), c.fans);
            EXPECT_EQ(GetFanSpeedModeNvAPI(0, fanIds[i], 10), c.fans);
        }
    }
}

TEST(GpuFans, CoolerReadingsAndAutomatic) {
    CoolerCard(3);
    // Fan 3's RPM limits are marked as not valid, so its limit reading must come back 0.
    Set(Fan(3, "rpm_limits"), 0);
    Set(Fan(2, "min_duty"), 35);
    // Selector 2 is the minimum duty (35 as just set) and 3 the maximum. For the tachometer, they
    // give the RPM limits 2000 and 3200.
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 2), 35);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 3), 100);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, 2), 2000);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, 3), 3200);
    EXPECT_EQ(GetTachReadingNvAPI(0, 3, 3), 0);   // limits not valid
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, 0), 0);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, 1), 0);

    // Fan 2 is set to a fixed 70 %, which the duty read then returns.
    EXPECT_EQ(SetFanSpeedNvAPI(0, 1, 2, 70), 70);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), 70);
    EXPECT_GT(GetTachReadingNvAPI(0, 2), 0);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2), GetInt(Fan(2, "rpm")));

    // Automatic: the manual bit goes, the driver's duty is read back.
    int now = SetFanSpeedNvAPI(0, 0, 2, 99);
    // In automatic mode the 99 is ignored, and the call answers the driver's current duty.
    EXPECT_EQ(GetInt(Fan(2, "manual")), 0);
    EXPECT_EQ(now, GetInt(Fan(2, "duty")));
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, 0), 0);

    // A fixed duty of 0 leaves the fan under automatic control.
    SetFanSpeedNvAPI(0, 1, 3, 0);
    // Duty 0 counts as a request for automatic control, so the manual bit stays clear.
    EXPECT_EQ(GetInt(Fan(3, "manual")), 0);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 3, 0), 0);
}

TEST(GpuFans, ReadingsFailWithTheFanCoolerInformation) {
    CoolerCard(2);
    Set("gpu0.tach", 1);
    // The fault makes the fan-cooler information read fail. Every per-fan reading, and the set,
    // then answers 0 without touching the fan.
    Set("fault.status.FB85B01E", -5);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 0), 0);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 10), 0);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1, 0), 0);
    EXPECT_EQ(SetFanSpeedNvAPI(0, 1, 1, 50), 0);
    EXPECT_EQ(GetInt(Fan(1, "manual")), 0);
    // The two-argument tachometer falls back to the card-wide reading.
    EXPECT_EQ(GetTachReadingNvAPI(0, 1), GetInt(Fan(1, "rpm")));
    // The fallback must give a real reading, not just match a zero.
    EXPECT_GT(GetTachReadingNvAPI(0, 1), 0);
}

TEST(GpuFans, OlderInterfaceWaitsForTheDutyBounded) {
    // The wait is replaced before the card starts so that no real sleeping happens in the set
    // calls below.
    SetFanSettleWait(&CountWait);
    CoolerCard(1, "legacy");
    Set(Fan(1, "min_duty"), 30);
    Set(Fan(1, "default_min_duty"), 25);
    Set(Fan(1, "max_duty"), 90);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 2), 30);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 3), 90);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 10), 0);
    // Selector 1 reads the default policy, 32, on the older interface.
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, 1), 32);   // the default policy
    EXPECT_EQ(GetTachReadingNvAPI(0, 1, 3), 0);

    struct {
        int duty, waits, reading;
    } cases[] = {{60, 0, 60}, {20, 19, 30}};   // 20 % is below what the cooler accepts
    // 60 % is accepted at once with no waits. 20 % is below the 30 % minimum, so the set polls 19
    // times at 101 ms before giving up and answers the 30 the cooler settled on.
    for (auto& c : cases) {
        g_waits = 0;
        EXPECT_EQ(SetFanSpeedNvAPI(0, 1, 1, c.duty), c.reading) << c.duty;
        EXPECT_EQ(g_waits, c.waits) << c.duty;
        EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, 0), 1);
    }
    // Going automatic returns the driver's duty, and the mode and manual bit are cleared.
    EXPECT_EQ(SetFanSpeedNvAPI(0, 0, 1, 0), GetInt(Fan(1, "duty")));
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, 0), 0);
    EXPECT_EQ(GetInt(Fan(1, "manual")), 0);

    // A driver without the version-4 record answers the older one.
    Set("driver.ver.cooler_settings", 3);
    // The maximum of 90 is still read from the version-3 record.
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 3), 90);
    SetFanSettleWait(nullptr);
}

TEST(GpuFans, DriverCurveDefaultsAndFanStop) {
    CoolerCard(2);
    // Fan f's point p gets temperature "40+20p.f" and RPM 1000f + 500p. For example, fan 2 point 2
    // gets "80.2" and 3000, and its default values differ so the test can tell them apart.
    for (int f = 1; f <= 2; ++f)
        for (int p = 0; p < 3; ++p) {
            const std::string k = "curve.p" + std::to_string(p) + ".";
            Set(Fan(f, (k + "temp").c_str()), std::to_string(40 + 20 * p) + "." + std::to_string(f));
            Set(Fan(f, (k + "rpm").c_str()), 1000 * f + 500 * p);
            Set(Fan(f, ("default_" + k + "temp").c_str()), std::to_string(30 + 20 * p));
            Set(Fan(f, ("default_" + k + "rpm").c_str()), 900 + 100 * p);
        }
    FanCurvePoint pt{};
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 2, 0, 2, &pt), 0);   // fan ID 2 is policy 1 on two fans
    EXPECT_EQ(pt.x, 80);
    EXPECT_EQ(pt.y, 3000);
    // Fan 1 point 0 is "40.1", read as 40 with 1000 RPM. The point temperature is truncated to
    // whole degrees.
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 0, 0, &pt), 0);
    EXPECT_EQ(pt.x, 40);
    EXPECT_EQ(pt.y, 1000);
    // Fan ID 0 and point 3, past the three points, both fail with 1.
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 0, 0, 0, &pt), 1);
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 0, 3, &pt), 1);

    SetFanCurveNvAPI(0, 30, 30, 1100, 60, 50, 1900, 85, 100, 3100, 1);
    // The curve set reached fan 2: 60 °C is stored as "60.00", 50 % as Q16 32768, and the user
    // curve clears is_default.
    EXPECT_EQ(Get(Fan(2, "curve.p1.temp")), "60.00");
    EXPECT_EQ(GetInt(Fan(2, "curve.p1.dutyq16")), 32768);
    EXPECT_EQ(GetInt(Fan(2, "curve.p2.rpm")), 3100);
    EXPECT_EQ(GetInt(Fan(2, "curve.is_default")), 0);

    // Resetting fan 2 to the driver's curve answers 0 and sets is_default; fan ID 0 is refused
    // with 1.
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 2), 0);
    EXPECT_EQ(GetInt(Fan(2, "curve.is_default")), 1);
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 0), 1);

    // A driver with version-1 records only: no curves.
    Set("driver.ver.fan_policy_control", 1);
    // With only version-1 control records, the curve cannot be read or reset.
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 0, 0, &pt), 1);
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 1), 1);
    Set("driver.ver.fan_policy_control", 2);
    // The policy-information record drops to version 1 while control is version 2 again.
    Set("driver.ver.fan_policies", 1);
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 0, 0, &pt), 0);   // version-1 information still usable

    // flag starts at 7 so the test can see the call overwrite it with 0.
    int flag = 7;
    EXPECT_EQ(getFanArbiterControl(0, 2, &flag), 0);
    EXPECT_EQ(flag, 0);
    // Only fan 2's fan-stop changes; fan 1 stays at 0.
    setFanArbiterControl(0, 2, 1);
    EXPECT_EQ(GetInt(Fan(2, "fanstop")), 1);
    EXPECT_EQ(GetInt(Fan(1, "fanstop")), 0);
    EXPECT_EQ(getFanArbiterControl(0, 2, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(getFanArbiterControl(0, 0, &flag), 1);
    // With fan 1's arbiter cleared, the read fails and the set has no effect.
    Set(Fan(1, "arbiter"), 0);
    EXPECT_EQ(getFanArbiterControl(0, 1, &flag), 1);
    setFanArbiterControl(0, 1, 1);
    EXPECT_EQ(GetInt(Fan(1, "fanstop")), 0);
}

TEST(GpuFans, DriverWithoutFanCoolerFunctionsUsesTheOlderInterface) {
    // The binding resolves functions once: start again on a driver that lacks them.
    ShutdownNvAPI();
    // This is set between shutdown and start so the new binding resolves without the fan-cooler
    // functions.
    Set("driver.ver.fan_coolers", 0);
    SetFanSettleWait(&CountWait);
    CoolerCard(1, "legacy");
    Set(Fan(1, "min_duty"), 30);
    Set(Fan(1, "default_min_duty"), 30);
    Set(Fan(1, "max_duty"), 90);
    Set(Fan(1, "default_max_duty"), 90);
    // On one fan, fan ID 2 addresses cooler 1, whose limits of 30 and 90 are read through the
    // older records.
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 2), 30);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 3), 90);
    // The call log is marked here, so only the two sets below are counted.
    MarkLogs();
    EXPECT_EQ(SetFanSpeedNvAPI(0, 1, 2, 60), 60);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, 0), 1);
    EXPECT_EQ(GetInt(Fan(1, "manual_duty")), 60);
    const int automaticDuty = SetFanSpeedNvAPI(0, 0, 2, 0);
    EXPECT_EQ(automaticDuty, GetInt(Fan(1, "duty")));
    EXPECT_EQ(GetInt(Fan(1, "manual")), 0);
    // Exactly two driver writes are logged, the fixed duty and then the automatic duty, and the
    // first goes through SetCoolerLevels.
    const std::vector<std::string> calls = CallLog();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("SetCoolerLevels"), std::string::npos) << calls[0];
    SetFanSettleWait(nullptr);
    // The binding is shut down and the version restored so later tests bind with the fan-cooler
    // functions again.
    ShutdownNvAPI();
    Set("driver.ver.fan_coolers", 1);
}

TEST(GpuFans, RefusedCurveIsReportedAndDriverPointsCarryTheirDuty) {
    CoolerCard(2);
    Set(Fan(2, "curve.p1.dutyq16"), 32768);
    FanCurvePoint pt{};
    // Point 1 of fan 2's driver curve reports its Q16 duty as stored.
    ASSERT_EQ(getFanPolicyControlNvAPI(0, 2, 0, 1, &pt), 0);
    EXPECT_EQ(pt.dutyQ16, 32768);

    // 0 means the curve was accepted.
    EXPECT_EQ(SetFanCurveNvAPI(0, 30, 30, 1100, 60, 50, 1900, 85, 100, 3100, 1), 0);
    Set("fault.status.C181947A", -5);
    // When the driver refuses the curve set, the call reports 1.
    EXPECT_EQ(SetFanCurveNvAPI(0, 30, 40, 1100, 60, 50, 1900, 85, 100, 3100, 1), 1);
    Set("fault.status.C181947A", "off");
    // Both fans lose their policy, and with version-1 information no entry is usable, so the set
    // fails before reaching the driver.
    Set(Fan(2, "policy"), 0);
    Set(Fan(1, "policy"), 0);
    Set("driver.ver.fan_policies", 1);   // no usable policy entry left
    EXPECT_EQ(SetFanCurveNvAPI(0, 30, 40, 1100, 60, 50, 1900, 85, 100, 3100, 1), 1);
    Set("driver.ver.fan_policies", 2);
}

TEST(GpuFans, TemperatureReadTellsFailureFromZero) {
    CoolerCard(1);
    // A real reading of 0 °C must succeed, so it cannot be confused with a failure.
    Set("gpu0.temp", 0);
    int celsius = 55;
    EXPECT_TRUE(TryReadTemperatureNvAPI(0, 0, &celsius));
    EXPECT_EQ(celsius, 0);
    Set("fault.status.E3640A56", -5);
    celsius = 55;
    EXPECT_FALSE(TryReadTemperatureNvAPI(0, 0, &celsius));
    // On failure the output is left unchanged at 55.
    EXPECT_EQ(celsius, 55);
    Set("fault.status.E3640A56", "off");
}

// The panel keeps the records that never change for a card (fan-cooler
// information, clock-domain and VF-point descriptions) once read, per GPU and
// table; the records that change are read every time, and a failed read is
// never kept.
TEST(GpuFixedRecords, ReadOncePerGpuAndTableWhileKept) {
    CoolerCard(2);
    // These fault keys cover the three records the panel keeps.
    const char* const fixedIds[] = {"FB85B01E", "64B43A6A", "507B4B59"};
    auto fixedFault = [&](const char* status) {
        for (const char* id : fixedIds) Set(std::string("fault.status.") + id, status);
    };
    // Each call reads one fan duty and one VF point, so that between them they need all three kept
    // records.
    auto readsBoth = [] {
        int duty = 0, point = 0;
        return TryGetFanSpeedNvAPI(0, 1, 0, &duty) && TryClientClkInfo(0, 0, 7, &point);
    };
    // Keeping is on before the first successful read, so that read's copies are kept.
    KeepFixedRecords(true);
    ASSERT_TRUE(readsBoth());
    fixedFault("-5");
    EXPECT_TRUE(readsBoth()) << "the kept copies answer";
    Set("fault.status.35AED5E8", -5);   // fan-cooler status: read every time
    int duty = 0;
    EXPECT_FALSE(TryGetFanSpeedNvAPI(0, 1, 0, &duty));
    Set("fault.status.35AED5E8", "off");

    // Starting the binding again makes a new table, which drops the kept copies. With the faults
    // still set, the reads fail.
    ASSERT_EQ(InitializeNvAPI(), 1u);   // a new table: read again
    EXPECT_FALSE(readsBoth());
    fixedFault("off");
    EXPECT_TRUE(readsBoth()) << "the failed reads were not kept";

    // With keeping off, the faults reach every read.
    KeepFixedRecords(false);
    fixedFault("-5");
    EXPECT_FALSE(readsBoth()) << "without keeping, each read asks the driver";
    fixedFault("off");
}
