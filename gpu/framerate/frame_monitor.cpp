/*
 * Opens an SDK session, subscribes, and starts a thread running Run. Run polls, fetches the lists
 * in two steps into a local set, swaps it into published_ under dataLock_, and then sleeps on
 * stopSignal_ until Close sets stop_. TakeReadings uses each published set once through newData_.
 * sdk_ and session_ are written before the thread starts and cleared only after it is joined.
 */
#include "frame_monitor.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

namespace {

// All five functions are needed; any null entry makes Open return -1.
bool Complete(const FvFunctions& f) {
    return f.openSession && f.closeSession && f.subscribe && f.poll && f.fetch;
}

} // namespace

int FrameRateMonitor::Open(const FvFunctions& sdk, uint32_t periodMs) {
    // A second Open on a running monitor returns -1 and leaves the running session alone.
    if (IsOpen() || !Complete(sdk)) return -1;
    fv::Session session = 0;
    int status = sdk.openSession(&session);
    if (status != fv::kOk) return status;
    status = sdk.subscribe(session, fv::kMetricIds, fv::kMetricCount);
    if (status != fv::kOk) {
        sdk.closeSession(session);
        return status;
    }
    sdk_ = sdk;
    session_ = session;
    periodMs_ = periodMs;
    {
        std::lock_guard<std::mutex> hold(stopLock_);
        // Resets the flag a previous Close left set, so a reopened monitor keeps running.
        stop_ = false;
    }
    {
        std::lock_guard<std::mutex> hold(dataLock_);
        published_ = MetricLists{};
        newData_ = false;
    }
    try {
        thread_ = std::thread(&FrameRateMonitor::Run, this);
    } catch (const std::system_error&) {
        // The session is closed and the table cleared when no thread can be created, leaving
        // nothing open.
        sdk.closeSession(session);
        sdk_ = FvFunctions{};
        return -1;
    }
    return fv::kOk;
}

void FrameRateMonitor::Close() {
    // When nothing runs this does nothing, so the destructor and repeated calls are harmless.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(stopLock_);
        stop_ = true;
    }
    stopSignal_.notify_all();
    // Wait for the thread to end for good: the session and the library
    // must outlive every call it makes.
    thread_.join();
    sdk_.closeSession(session_);
    sdk_ = FvFunctions{};
    session_ = 0;
}

bool FrameRateMonitor::TakeReadings(int gpu, bool swapFans, int32_t readings[kReadingCount]) {
    std::lock_guard<std::mutex> hold(dataLock_);
    // Each published set is read at most once; later calls return false until Run publishes again.
    if (!newData_) return false;
    ReadGpuReadings(published_, gpu, swapFans, readings);
    newData_ = false;
    return true;
}

bool FrameRateMonitor::Sleep() {
    std::unique_lock<std::mutex> hold(stopLock_);
    // The predicate returns early as soon as stop_ is set and absorbs spurious wakeups.
    stopSignal_.wait_for(hold, std::chrono::milliseconds(periodMs_), [this] { return stop_; });
    return !stop_;
}

bool FrameRateMonitor::FetchLists(MetricLists* out) {
    // The first step sends zero counts and null buffers, and only the kCountsFilled answer lets
    // the fetch go on.
    fv::FetchEntry request[fv::kMetricCount];
    for (int i = 0; i < fv::kMetricCount; ++i)
        request[i] = fv::FetchEntry{fv::kFetchEntryVersion, fv::kMetricIds[i], 0, nullptr};
    if (sdk_.fetch(session_, request, fv::kMetricCount) != fv::kCountsFilled) return false;
    for (int i = 0; i < fv::kMetricCount; ++i) {
        // Reported counts are capped; for example, 10000 elements gives a 4096-element buffer.
        const uint64_t n = std::min(request[i].elementCount, kMaxElements);
        out->lists[i].assign(static_cast<size_t>(n * fv::kElementBytes[i]), 0);
        request[i].elementCount = n;
        request[i].buffer = n ? out->lists[i].data() : nullptr;
    }
    // A failed second step would leave zero-filled lists: publishing them
    // would show 0 MHz, 0 RPM ... as live readings.
    if (sdk_.fetch(session_, request, fv::kMetricCount) < 0) return false;
    for (int i = 0; i < fv::kMetricCount; ++i) {
        // Each list shrinks to what the second step reports as filled, but never grows past the
        // buffer it had.
        const uint64_t filled = std::min<uint64_t>(request[i].elementCount, out->Count(i));
        out->lists[i].resize(static_cast<size_t>(filled * fv::kElementBytes[i]));
    }
    return true;
}

void FrameRateMonitor::Run() {
    sdk_.subscribe(session_, fv::kMetricIds, fv::kMetricCount);
    do {
        // A continue in a do-while jumps to the condition, so a failed poll or fetch still sleeps
        // before the next try.
        if (sdk_.poll(session_) != fv::kOk) continue;
        MetricLists fresh;
        bool ok = false;
        try {
            ok = FetchLists(&fresh);
        } catch (const std::bad_alloc&) {
            ok = false;   // no memory this time: no new data this time
        }
        if (!ok) continue;
        std::lock_guard<std::mutex> hold(dataLock_);
        std::swap(published_, fresh);   // the old lists are freed outside the lock
        newData_ = true;
    } while (Sleep());
}
