/*
 * Holds the wait box's rules without any window: ApplyCommand changes State for one command and
 * reports which window actions follow, and Step advances the position once per timer tick. On its
 * own the position climbs from low but stops at high - 1; only a finish, or a position set to
 * high, lets Step end the run.
 */
#include "wait_box_logic.h"

namespace waitbox {

CommandEffects ApplyCommand(State& state, int command, int argument)
{
    CommandEffects effects;
    switch (command) {
    case kFinish:
        state.position = state.high;
        effects.setPosition = true;
        break;
    case kStart:
        state.steps = 0;
        state.position = state.low;
        effects.setPosition = true;
        effects.startRun = true;
        break;
    case kSetPosition:
        state.position = argument < state.low ? state.low
                         : argument > state.high ? state.high
                                                 : argument;
        effects.setPosition = true;
        break;
    case kSetPeriod:
        state.periodMs = argument;
        break;
    case kSetLow:
        state.low = argument;
        effects.setRange = true;
        break;
    case kSetHigh:
        state.high = argument;
        effects.setRange = true;
        break;
    case kSetThreshold:
        state.threshold = argument;
        break;
    case kPlace:
        effects.place = true;
        break;
    case kSetOwner:
        effects.setOwner = true;
        break;
    default:
        effects.known = false;
        return effects;
    }
    // The rules that hold after every command.
    if (state.periodMs < kMinPeriodMs) state.periodMs = kMinPeriodMs;
    // Example: high set to 3 while low is 10 gives low 2, and the bar's range must be sent again.
    if (state.high < state.low) {
        state.low = state.high - 1;
        effects.setRange = true;
    }
    // Example: with low 0 and high 15, a threshold of 5 becomes 15.
    if (state.threshold < state.high - state.low) state.threshold = state.high - state.low;
    return effects;
}

StepEffects Step(State& state)
{
    StepEffects effects;
    int next;
    if (state.position < state.high) {
        next = state.position + 1;
        // Example with high 15: position 13 gives 14, and 14 stays 14 on every later step until
        // the run is finished.
        if (next > state.high - 1) next = state.high - 1;   // never the end by itself
    } else {
        effects.finished = true;
        next = state.high;
    }
    ++state.steps;
    effects.jump = state.steps >= state.threshold;
    effects.position = next;
    state.position = next;
    return effects;
}

} // namespace waitbox
