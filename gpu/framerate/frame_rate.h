// The panel's frame-rate monitor, process-wide: the main window starts it
// when it opens with "FvSDK" set and stops it when it closes; RefreshReadings
// takes the readings. Call all three from the main thread.
#pragma once

#include <cstdint>

#include "frame_lists.h"

// Loads the SDK, opens a session, subscribes and starts the monitor thread.
// 0 when the monitor runs; 6 when the SDK cannot be loaded, -1 when it fails
// its checks, else the SDK's status for the session or the subscription.
// The panel's frame-rate mode runs only on a 0: without the monitor its
// readings would never come.
int StartFrameRateMonitor(uint32_t periodMs = 1000);

// Stops the thread (it ends within about a second at most; we wait for it),
// closes the session and unloads the SDK. Safe when nothing runs.
void StopFrameRateMonitor();

bool FrameRateMonitorRunning();

// When new lists arrived since the last call: writes the selected GPU's
// monitor-fed readings into the twenty refresh values (fan speeds 12 and 14
// swapped when the fan page's swap flag is set), clears the new-data flag and
// returns true. Otherwise the values keep what they had and it returns false.
bool TakeFrameRateReadings(int gpu, bool swapFans, int32_t readings[kReadingCount]);
