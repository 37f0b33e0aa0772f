// The checks every function of the simulated driver makes first.
#pragma once

#include <cstdint>

#include "vgpu_state.h"

namespace vgpu::nv {

// Under the held lock: answers a fault set for `id`, refuses calls before
// NvAPI_Initialize and, with `needGpu`, maps `handle` to the machine's GPU.
// False with *status set when the call must end there.
bool Begin(MachineLock& lock, uint32_t id, void* handle, bool needGpu, int* gpu, int32_t* status);

} // namespace vgpu::nv
