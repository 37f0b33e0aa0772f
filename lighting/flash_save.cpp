#include "flash_save.h"

#include "controller_registers.h"

#include <chrono>

namespace lighting {

void RealSleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int RunSaveSequence(LightingHardware& hw, int gpu, SleepMs sleep)
{
    for (uint8_t byte : kSaveSequence) {
        if (!hw.I2CWrite(gpu, kCurrentAddress, kRegSave, &byte, 1))
            return 1;
        sleep(220);
    }
    return 0;
}

bool FlashSaver::SaveToFlash(int gpu, void* window)
{
    int idle = -1;
    if (!savingGpu_.compare_exchange_strong(idle, gpu)) {
        if (notify_) notify_(window);
        return false;
    }
    if (worker_.joinable())
        worker_.join();   // an earlier worker that has already finished
    result_ = -1;
    // The worker gets its GPU and window by value and touches nothing else.
    try {
        worker_ = std::thread([this, gpu, window] {
            const int result = RunSaveSequence(hw_, gpu, sleep_);
            result_ = result;
            savingGpu_ = -1;
            if (notify_)
                notify_(window);
        });
    } catch (...) {   // no thread could be started: the save did not happen
        result_ = 1;
        savingGpu_ = -1;
        if (notify_) notify_(window);
        return false;
    }
    return true;
}

bool FlashSaver::WaitFor(int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (savingGpu_.load() >= 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (savingGpu_.load() >= 0) return false;
    // savingGpu_ drops just before the notice: the join waits for that only.
    Wait();
    return true;
}

int FlashSaver::Wait()
{
    if (worker_.joinable())
        worker_.join();
    return result_.load();
}

} // namespace lighting
