#include "fan_hysteresis.h"

#include <algorithm>

namespace fanmodes {

HoldSettings ClampHoldSettings(HoldSettings settings)
{
    settings.hysteresisC = std::min(kMaxHysteresisC, std::max(0, settings.hysteresisC));
    settings.delaySeconds = std::min(kMaxDelaySeconds, std::max(0, settings.delaySeconds));
    return settings;
}

int HoldDuty(HoldSettings settings, HoldState* state, int curveDuty, int temperatureC, int64_t nowMs)
{
    settings = ClampHoldSettings(settings);
    if (curveDuty < 0) {
        *state = HoldState{};
        return curveDuty;
    }
    if (!state->started || curveDuty > state->duty) {
        // A rise (or the first step) is followed at once and remembered.
        state->started = true;
        state->duty = curveDuty;
        state->riseTemperatureC = temperatureC;
        state->riseMs = nowMs;
        return curveDuty;
    }
    if (curveDuty < state->duty) {
        const bool cooledEnough = temperatureC <= state->riseTemperatureC - settings.hysteresisC;
        // A clock that went backwards (never on one machine) lets the duty fall.
        const int64_t sinceRiseMs = nowMs - state->riseMs;
        const bool waitedEnough = sinceRiseMs < 0 || sinceRiseMs >= int64_t{settings.delaySeconds} * 1000;
        if ((settings.hysteresisC == 0 || cooledEnough) && waitedEnough) state->duty = curveDuty;
    }
    return state->duty;
}

} // namespace fanmodes
