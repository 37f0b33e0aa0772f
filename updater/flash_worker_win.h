// FlashWorker: the upgrade on a thread of its own. It reports to the dialog
// only by posting message 2049 (wParam 0, lParam = kind << 16 | value).
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

#include "flash_sequence.h"

namespace halvex {

constexpr UINT kWorkerMessage = 2049;
constexpr WORD kKindJob = 0x0E69;        // 1: one more job running; 0: a job finished successfully
constexpr WORD kKindProgress = 0x0E6A;   // progress bar position
constexpr WORD kKindStatus = 0x0E6B;     // status number
constexpr WORD kKindAttempt = 0x0E6C;    // attempt n (1-based) to reach the loader

constexpr LPARAM WorkerParam(WORD kind, WORD value) { return static_cast<LPARAM>((DWORD(kind) << 16) | value); }

// What the worker is handed, written just before the thread starts.
struct FlashJob {
    HWND dialog = nullptr;
    int gpu = 0;
    FlashPlan plan;
};

class FlashWorker {
public:
    FlashWorker() = default;
    ~FlashWorker() { Join(); }
    FlashWorker(const FlashWorker&) = delete;
    FlashWorker& operator=(const FlashWorker&) = delete;

    // Starts the upgrade; false when one still runs or the thread cannot start.
    bool Start(const FlashJob& job);
    // True from Start until the worker's last message has been posted.
    bool Running() const { return running_.load(); }
    // Waits for the thread to end (before the driver is unloaded).
    void Join();
    // The last status of the finished run (kStatusNoChange after a success).
    int Result() const { return result_.load(); }
    // The user stops the run: true when it ends before erasing (its last
    // status is then kStatusStopped), false once erasing has begun.
    bool RequestStop() { return running_.load() && gate_.RequestStop(); }
    bool StopRequested() const { return gate_.StopRequested(); }

private:
    void Run();

    FlashJob job_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> result_{-1};
    EraseGate gate_;
};

} // namespace halvex
