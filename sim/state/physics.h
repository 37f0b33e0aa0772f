// How the virtual card's readings follow its settings. Settle brings the
// values that follow at once (fan duty and RPM, clocks, power, voltage) in
// line with the settings; Step moves load and temperature over simulated
// time. Portable.
#pragma once

#include <cstdint>

#include "machine_state.h"

namespace vgpu {

void SettleGpu(Gpu& gpu);
void SettleAll(State& state);
// Moves the machine by ms of simulated time (load drift, heating, cooling,
// fan speed lag). Pure function of the state: the random walk is seeded from it.
void StepMachine(State& state, uint64_t ms);

// The frequency offset in force for a clock domain index (0 graphics,
// 1 memory), whichever clock generation the card has.
int32_t ClockOffsetKHz(const Gpu& gpu, int domainIndex);

} // namespace vgpu
