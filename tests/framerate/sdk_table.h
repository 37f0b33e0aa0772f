// Test support: the SDK stand-in's behaviour, in this process, behind the
// same function table the client resolves from FvSDK_x64.dll. The machine is
// a sample the test sets; faults of the fetch can be scripted on top.
#pragma once

#include <atomic>
#include <mutex>

#include "fv_functions.h"
#include "fvsdk_sdk.h"

namespace sdktest {

// The machine the stand-in reads, set by the test.
class FakeMachine {
public:
    void Set(const vgpu::fvsdk::MachineSample& sample) {
        std::lock_guard<std::mutex> hold(lock_);
        sample_ = sample;
    }
    vgpu::fvsdk::MachineSample Get() {
        std::lock_guard<std::mutex> hold(lock_);
        return sample_;
    }
    bool Sample(vgpu::fvsdk::MachineSample* out) {
        std::lock_guard<std::mutex> hold(lock_);
        *out = sample_;
        sample_.nowMs += 1000;   // every snapshot is a second later
        return true;
    }

private:
    std::mutex lock_;
    vgpu::fvsdk::MachineSample sample_;
};

// A machine of `gpus` GPUs whose values are distinct per GPU:
// graphics 1500 + 100 g MHz, memory 7000 + g, temperature 50.7 + g,
// usage 40 + g, voltage 900 + g mV, power 150.9 + 10 g W, fans
// 1000 + 100 g + 10 f RPM; one game at `fps` on GPU `gameGpu`.
vgpu::fvsdk::MachineSample MakeMachine(int gpus, int fans, double fps = 120.0, int gameGpu = 0);

// Process-wide: the table's functions are plain function pointers.
FakeMachine& Machine();
vgpu::fvsdk::Sdk& TheSdk();

// Scripted faults on top of the stand-in: the answer of the second fetch
// step (0 = pass through) and a count of calls.
extern std::atomic<int> secondFetchStatus;
extern std::atomic<int> fetchCalls;

FvFunctions Table();

} // namespace sdktest
