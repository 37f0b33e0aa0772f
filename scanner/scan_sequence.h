// The worker's run of one scan: register the callback, start, wait for the
// driver's final callback, stop, and decide between the result and the end.
// Portable: the driver and the clock come from the caller.
#pragma once

#include <cstdint>
#include <functional>

#include "scan_state.h"

// The three scan calls on the selected GPU; each returns the driver status.
class ScanDriver {
public:
    virtual ~ScanDriver() = default;
    virtual int32_t RegisterCallback() = 0;
    virtual int32_t Start() = 0;
    virtual int32_t Stop() = 0;
};

struct ScanPacing {
    int stepMs = 500;                 // how often the worker looks at the state
    int settleMs = 1000;              // after the stop, before the result
    // After a stop request, how long the driver may take to send its final
    // callback before the worker gives up on it (a driver that never answers
    // must not keep the program open).
    int finalCallbackWaitMs = 10000;
};

enum class ScanEnd {
    kStopped,   // the user stopped it: progress is 100, no result
    kResult,    // show the result (gains as the callback left them, 0 if none)
};

ScanEnd RunScan(ScanState& state, ScanDriver& driver, const ScanPacing& pacing,
                const std::function<void(int ms)>& sleep);
