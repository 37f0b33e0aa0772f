// Reading and writing the machine state by key ("gpu0.fan1.duty=40"), the
// one list of keys that scenarios, vgpuctl and dumps share. Keys of the bus
// devices (gpuN.led.*, gpuN.loader.*, gpuN.legacy.*) and of the frame-rate
// SDK (fvsdk.*) are passed on to their modules. Portable.
#pragma once

#include <string>

#include "machine_state.h"

namespace vgpu {

// Empties the machine: no GPUs, driver present, time frozen, default record
// versions; the bus and SDK blocks reset.
void ResetState(State& state);

bool ApplyStateKey(State& state, const std::string& key, const std::string& value,
                   std::string* error);
bool ReadStateKey(State& state, const std::string& key, std::string* value);
std::string DumpState(State& state);

} // namespace vgpu
