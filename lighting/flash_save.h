// Save to flash: the current controller stores its present lighting as its
// power-on default when the eight-byte save sequence is written to 0xFB, one
// byte per write, 220 ms apart. It runs on a short-lived worker thread that
// tells a window when it has ended (the panel's busy end), also after a
// failed write: the panel waits for that notice, and without it would stay
// disabled. Portable: the posting is handed in.
#pragma once

#include "lighting_hardware.h"

#include <atomic>
#include <thread>

namespace lighting {

using SleepMs = void (*)(int milliseconds);
void RealSleepMs(int milliseconds);

// The save sequence itself on the calling thread: 0 after the eighth write,
// 1 at the first failed write.
int RunSaveSequence(LightingHardware& hw, int gpu, SleepMs sleep);

class FlashSaver {
public:
    // Posts the busy-end message to window (message 2050, wParam 0x00010000,
    // lParam 0x00020000 in the panel); runs on the worker thread.
    using NotifyDone = void (*)(void* window);

    FlashSaver(LightingHardware& hw, NotifyDone notify, SleepMs sleep = RealSleepMs)
        : hw_(hw), notify_(notify), sleep_(sleep) {}
    ~FlashSaver() { Wait(); }
    FlashSaver(const FlashSaver&) = delete;
    FlashSaver& operator=(const FlashSaver&) = delete;

    // Starts the worker for gpu. False while an earlier save still runs (two
    // interleaved sequences would reach the controller as neither) or when no
    // thread starts; the window is told at once then, as the caller has
    // begun its busy period already.
    bool SaveToFlash(int gpu, void* window);
    // Joins a started worker; its result (0 / 1), or -1 when none ran.
    int Wait();
    // Waits at most limitMs for a running save to end, and joins it when it
    // has: true when no worker runs any more. The panel calls it before it
    // unloads the driver, which a running save still writes through.
    bool WaitFor(int limitMs);
    // The GPU whose save runs now, or -1.
    int SavingGpu() const { return savingGpu_.load(); }
    // The result of the last save started: -1 while it runs (or none ran),
    // 0 stored, 1 not stored (a write failed or no worker started).
    int LastResult() const { return result_.load(); }

private:
    LightingHardware& hw_;
    NotifyDone notify_;
    SleepMs sleep_;
    std::thread worker_;
    std::atomic<int> savingGpu_{-1};
    std::atomic<int> result_{-1};
};

} // namespace lighting
