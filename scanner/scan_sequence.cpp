#include "scan_sequence.h"

ScanEnd RunScan(ScanState& state, ScanDriver& driver, const ScanPacing& pacing,
                const std::function<void(int ms)>& sleep)
{
    // Without a callback nothing would ever end the scan: do not start one.
    if (driver.RegisterCallback() == 0 && !state.stopRequested) {
        // Set before the start: a driver may send its final callback before
        // the start call returns, and that must not be undone afterwards.
        state.scanning = true;
        if (driver.Start() != 0) state.scanning = false;
    }
    int waitedSinceStopMs = 0;
    while (state.scanning) {
        const bool stopping = state.stopRequested;
        sleep(pacing.stepMs);
        if (!stopping) continue;
        waitedSinceStopMs += pacing.stepMs;
        if (waitedSinceStopMs >= pacing.finalCallbackWaitMs) state.scanning = false;   // the driver never answered
    }
    driver.Stop();
    state.progress = kLastProgressDuringScan;
    sleep(pacing.settleMs);
    if (state.stopRequested) {
        state.progress = kProgressClose;
        return ScanEnd::kStopped;
    }
    return ScanEnd::kResult;
}
