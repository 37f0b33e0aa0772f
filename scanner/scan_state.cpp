#include "scan_state.h"

#include <algorithm>

void ApplyScanEvent(ScanState& state, const scanrec::ScanEvent& event)
{
    switch (static_cast<scanrec::ScanEventKind>(event.kind)) {
    case scanrec::ScanEventKind::kProgress: {
        // A driver may report 100 before its result arrives, or report late
        // after the worker has moved on to 99 or 100: never lower those.
        const int reported = std::min<int>(event.progressOrFlags, kLastProgressDuringScan);
        int current = state.progress.load();
        while (current < kLastProgressDuringScan && !state.progress.compare_exchange_weak(current, reported)) {
        }
        state.scanning = true;
        break;
    }
    case scanrec::ScanEventKind::kFinished:
        if (event.progressOrFlags & scanrec::kFinishedIgnoreFlag) break;
        state.memoryGainMHz = event.memoryGainMHz;
        state.graphicsGainMHz = event.graphicsGainMHz;
        state.scanning = false;
        break;
    default:   // stopped, or anything else the driver may send: the scan is over
        state.scanning = false;
        break;
    }
}

ScanState& TheScanState()
{
    static ScanState state;
    return state;
}

void OnDriverScanEvent(void* event)
{
    if (event) ApplyScanEvent(TheScanState(), scanrec::ReadScanEvent(static_cast<const uint8_t*>(event)));
}

TimerStep StepScanTimer(int progress)
{
    if (progress < kProgressClose) return TimerStep{std::min(progress, kLastProgressDuringScan), false};
    return TimerStep{kProgressClose, true};
}
