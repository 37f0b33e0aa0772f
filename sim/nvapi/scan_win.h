// The driver's automatic overclock scan: a thread of the simulated driver in
// the process that started it, reporting through the registered callback.
#pragma once

#include <cstdint>

namespace vgpu::nv {

// The callback receives one event record: +72 kind (0 progress, 1 finished,
// 2 stopped), +80 progress percent (kind 0) or flags (kind 1), +96 memory
// gain (MHz), +100 graphics average gain (MHz).
using ScanCallback = void (*)(void* event);

int32_t RegisterScanCallback(int gpu, ScanCallback callback);
int32_t StartScan(int gpu);
int32_t StopScan(int gpu);
// Stops every scan of this process and waits for its thread (NvAPI_Unload).
void StopAllScans();

} // namespace vgpu::nv
