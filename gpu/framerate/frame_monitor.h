// The frame-rate monitor: a thread that polls an open SDK session about once
// a period, fetches all twelve metric lists and publishes them for the main
// window's readings refresh. Portable (std::thread); the SDK arrives as a
// function table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "fv_functions.h"
#include "frame_lists.h"

class FrameRateMonitor {
public:
    // A list longer than this is taken as a broken answer and cut: the counts
    // come from outside code and size our allocations.
    static constexpr uint64_t kMaxElements = 4096;

    FrameRateMonitor() = default;
    ~FrameRateMonitor() { Close(); }
    FrameRateMonitor(const FrameRateMonitor&) = delete;
    FrameRateMonitor& operator=(const FrameRateMonitor&) = delete;

    // Opens a session, subscribes to the twelve metrics and starts the thread.
    // 0 on success; else the SDK's failing status, or -1 (bad table, already
    // open, or no thread), with nothing left open.
    int Open(const FvFunctions& sdk, uint32_t periodMs = 1000);

    // Sets the stop flag, wakes the thread and waits for it to end, then
    // closes the session. The table's library may be unloaded afterwards.
    void Close();

    bool IsOpen() const { return thread_.joinable(); }

    // RefreshReadings' accessor: when the monitor has published new lists,
    // writes GPU gpu's readings (see ReadGpuReadings), clears the new-data flag
    // and returns true; otherwise leaves readings alone and returns false.
    bool TakeReadings(int gpu, bool swapFans, int32_t readings[kReadingCount]);

private:
    void Run();
    // Both fetch steps into `out`; true when out holds a complete new set.
    bool FetchLists(MetricLists* out);
    // Waits up to the period; false when asked to stop.
    bool Sleep();

    FvFunctions sdk_{};
    fv::Session session_ = 0;
    uint32_t periodMs_ = 1000;
    std::thread thread_;

    std::mutex stopLock_;
    std::condition_variable stopSignal_;
    bool stop_ = false;

    std::mutex dataLock_;          // guards published_ and newData_
    MetricLists published_;
    bool newData_ = false;
};
