// The scan state the window's thread, the worker and the driver's callback
// thread share: five words, each read and written whole. Portable.
#pragma once

#include <atomic>

#include "scan_records.h"

struct ScanState {
    std::atomic<int> progress{0};          // percent; 100 closes the scan window
    std::atomic<bool> scanning{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<int> memoryGainMHz{0};
    std::atomic<int> graphicsGainMHz{0};   // average over the graphics VF points
};

// The driver's progress ends at 99 here: only its final callback (and then
// the worker) may bring the scan to its end.
constexpr int kLastProgressDuringScan = 99;
// Progress 100: the scan window closes on its next timer tick.
constexpr int kProgressClose = 100;

// What a driver event does to the state.
void ApplyScanEvent(ScanState& state, const scanrec::ScanEvent& event);

// The process's one scan state, and the callback registered with the driver
// (it outlives every window, so a late call from the driver still lands).
ScanState& TheScanState();
void OnDriverScanEvent(void* event);

// The one-second timer of the scan window: the bar shows at most 99 until
// progress reaches 100, which closes the window.
struct TimerStep {
    int shownPercent;
    bool close;
};
TimerStep StepScanTimer(int progress);
