// The panel curve's hysteresis and spin-down delay: temperature traces, one
// step every 5 s as the panel's timer runs them, with the duty each step sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fan_hysteresis.h"
#include "fan_rules.h"

namespace {

// A fan that may stop: duty range 0 ... 100, stopped up to 40 degree C,
// 30 % at 50, 40 % at 60, 60 % at 70, full at 90 (rises rounded up).
const skin::CurvePercent kInner[] = {{40, 0}, {50, 30}, {60, 40}, {70, 60}, {90, 100}};

int Curve(int temperatureC)
{
    return fanpage::PanelCurveDuty(kInner, 5, fanpage::DutyRange{0, 100}, true, temperatureC);
}

struct Trace {
    const char* what;
    fanmodes::HoldSettings settings;   // hysteresis degree C, delay s
    std::vector<int> temperatures;     // one every 5 s
    std::vector<int> duties;           // what each step sets
};

std::vector<int> RunTrace(fanmodes::HoldSettings settings, const std::vector<int>& temperatures)
{
    fanmodes::HoldState state;
    std::vector<int> duties;
    int64_t nowMs = 1000000;
    for (int t : temperatures) {
        duties.push_back(fanmodes::HoldDuty(settings, &state, Curve(t), t, nowMs));
        nowMs += 5000;
    }
    return duties;
}

const Trace kTraces[] = {
    {"rising follows the curve at once", {3, 10}, {45, 50, 55, 60, 70}, {15, 30, 35, 40, 60}},
    {"falling waits for the hysteresis", {3, 0}, {60, 59, 58, 57, 56, 50}, {40, 40, 40, 37, 36, 30}},
    {"falling waits for the delay", {0, 10}, {60, 55, 55, 50, 45}, {40, 40, 35, 30, 15}},
    {"hysteresis and delay both", {3, 20}, {60, 55, 55, 55, 55, 50}, {40, 40, 40, 40, 35, 30}},
    {"oscillating around 60 without hysteresis", {0, 0}, {60, 61, 60, 61, 60, 59}, {40, 42, 40, 42, 40, 39}},
    {"oscillating around 60 with 3 degrees", {3, 0}, {60, 61, 60, 61, 60, 59, 58, 57},
     {40, 42, 42, 42, 42, 42, 38, 37}},
    {"the stop threshold without hysteresis", {0, 0}, {40, 41, 40, 41, 40, 39}, {0, 3, 0, 3, 0, 0}},
    {"the stop threshold with 3 degrees", {3, 0}, {40, 41, 40, 41, 40, 39, 38}, {0, 3, 3, 3, 3, 3, 0}},
    {"the stop threshold with a 15 s delay", {0, 15}, {41, 40, 40, 40, 41, 40}, {3, 3, 3, 0, 3, 3}},
    {"a new rise restarts the hold", {2, 0}, {60, 65, 64, 63, 62}, {40, 50, 50, 46, 44}},
};

} // namespace

TEST(FanHysteresis, Traces)
{
    for (const Trace& trace : kTraces)
        EXPECT_EQ(RunTrace(trace.settings, trace.temperatures), trace.duties) << trace.what;
}

TEST(FanHysteresis, NoneIsTheCurveItself)
{
    // 0 degree C and 0 s: every step sets the curve's duty, on every trace,
    // and on a curve that falls while the temperature rises.
    for (const Trace& trace : kTraces) {
        std::vector<int> curve;
        for (int t : trace.temperatures) curve.push_back(Curve(t));
        EXPECT_EQ(RunTrace({0, 0}, trace.temperatures), curve) << trace.what;
    }
    fanmodes::HoldState state;
    const int falling[][2] = {{30, 70}, {40, 60}, {50, 45}};   // temperature, curve duty
    for (const auto& step : falling)
        EXPECT_EQ(fanmodes::HoldDuty({0, 0}, &state, step[1], step[0], 0), step[1]) << step[0];
}

TEST(FanHysteresis, TheDriverTakingOverForgetsTheHold)
{
    fanmodes::HoldState state;
    EXPECT_EQ(fanmodes::HoldDuty({5, 60}, &state, 60, 70, 0), 60);
    // A failed temperature read hands the fan to the driver ...
    EXPECT_EQ(fanmodes::HoldDuty({5, 60}, &state, -1, 0, 5000), -1);
    // ... and the next step starts afresh at the curve's duty, low as it is.
    EXPECT_EQ(fanmodes::HoldDuty({5, 60}, &state, 30, 50, 10000), 30);
}

TEST(FanHysteresis, StoredSettingsAreHeldToTheirRanges)
{
    const struct {
        int hysteresis, delay, wantHysteresis, wantDelay;
    } cases[] = {{-4, -1, 0, 0}, {3, 30, 3, 30}, {99, 100000, fanmodes::kMaxHysteresisC, fanmodes::kMaxDelaySeconds}};
    for (const auto& c : cases) {
        const fanmodes::HoldSettings s = fanmodes::ClampHoldSettings({c.hysteresis, c.delay});
        EXPECT_EQ(s.hysteresisC, c.wantHysteresis);
        EXPECT_EQ(s.delaySeconds, c.wantDelay);
    }
    // A hysteresis beyond the range holds no longer than the range allows.
    fanmodes::HoldState state;
    fanmodes::HoldDuty({99, 0}, &state, 60, 70, 0);
    EXPECT_EQ(fanmodes::HoldDuty({99, 0}, &state, 40, 55, 5000), 40);
}
