#include "frame_rate.h"

#include "fv_client.h"
#include "frame_monitor.h"

namespace {

// Owned by this module for the life of the process; the monitor is declared
// after the library so that it is destroyed (thread joined) before it.
FvSdkLibrary g_library;
FrameRateMonitor g_monitor;

} // namespace

int StartFrameRateMonitor(uint32_t periodMs) {
    if (g_monitor.IsOpen()) return 0;
    const int loaded = g_library.Load();
    if (loaded != FvSdkLibrary::kLoaded) return loaded;
    const int status = g_monitor.Open(g_library.functions(), periodMs);
    if (status != 0) g_library.Unload();
    return status;
}

void StopFrameRateMonitor() {
    g_monitor.Close();
    g_library.Unload();
}

bool FrameRateMonitorRunning() { return g_monitor.IsOpen(); }

bool TakeFrameRateReadings(int gpu, bool swapFans, int32_t readings[kReadingCount]) {
    return g_monitor.TakeReadings(gpu, swapFans, readings);
}
