// Hysteresis and spin-down delay for a fan on the panel-run curve: the duty
// follows the curve up at once, but only comes down once the temperature
// has fallen the hysteresis below the point where the duty last rose, and
// not sooner than the delay after that rise. A fan whose temperature wanders
// around a curve point (or around the stop threshold) then stops cycling.
// Both at 0 give the curve's duty at every step. Portable: no Windows headers.
#pragma once

#include <cstdint>

namespace fanmodes {

// Per fan, stored in the GPU key; the slider ranges of the fan page.
struct HoldSettings {
    int hysteresisC = 0;    // 0 ... kMaxHysteresisC
    int delaySeconds = 0;   // 0 ... kMaxDelaySeconds
};
constexpr int kMaxHysteresisC = 15;
constexpr int kMaxDelaySeconds = 120;

// Settings as read: out-of-range values held to the ranges above.
HoldSettings ClampHoldSettings(HoldSettings settings);

// What one fan remembers between two evaluations.
struct HoldState {
    bool started = false;
    int duty = 0;            // the duty set last
    int riseTemperatureC = 0;
    int64_t riseMs = 0;      // when the duty last rose (or the hold started)
};

// The duty to set, given what the curve gives now. A curve duty below 0
// (the fan goes back to the driver) passes through and forgets the state.
int HoldDuty(HoldSettings settings, HoldState* state, int curveDuty, int temperatureC, int64_t nowMs);

} // namespace fanmodes
