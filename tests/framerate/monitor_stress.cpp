#include "monitor_stress.h"

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "frame_monitor.h"
#include "sdk_table.h"

std::string RunMonitorStress(int takes) {
    using Clock = std::chrono::steady_clock;
    // Every value of GPU 1 derives from one generation number k, so a set
    // mixed from two publications shows as values that disagree.
    auto machineAt = [](int k) {
        vgpu::fvsdk::MachineSample m = sdktest::MakeMachine(2, 3, 100.0, 1);
        // resize makes the SDK change its list lengths on every poll.
        m.settings.resize = 1;
        vgpu::fvsdk::GpuSample& g = m.gpus[1];
        g.graphicsMHz = 1000 + k;
        g.memoryMHz = 5000 + k;
        // The temperature wraps with k % 50, staying within 30 to 79.
        g.temperatureC = 30 + k % 50;
        g.coreVoltageMV = 700 + k;
        g.fanRpm[0] = 2000 + k;
        g.fanRpm[1] = 3000 + k;
        return m;
    };
    sdktest::Machine().Set(machineAt(0));

    FrameRateMonitor monitor;
    if (const int status = monitor.Open(sdktest::Table(), 0); status != 0)
        return "open failed: " + std::to_string(status);

    std::atomic<bool> done{false};
    std::thread mutator([&] {
        for (int k = 1; !done.load(); ++k) {
            // Wrapping k at 100000 keeps every derived value bounded.
            auto m = machineAt(k % 100000);
            // Copying nowMs keeps the clock that Sample advances from being rewound to the value
            // in machineAt.
            m.nowMs = sdktest::Machine().Get().nowMs;
            sdktest::Machine().Set(m);
            std::this_thread::yield();
        }
    });

    std::ostringstream failure;
    int taken = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (taken < takes && Clock::now() < deadline) {
        int32_t r[kReadingCount] = {};
        // A take that yields no readings is retried and not counted. The second argument
        // alternates, and on odd takes fans 1 and 2 come back swapped.
        if (!monitor.TakeReadings(1, taken % 2 == 1, r)) {
            std::this_thread::yield();
            continue;
        }
        // Example: a graphics clock of 1042 gives k = 42, so memory 5042, voltage 742, temperature
        // 72 and fans 2042 and 3042 are expected.
        const int k = r[kReadingGraphicsClock] - 1000;
        const int fanA = taken % 2 == 1 ? r[kReadingFan2Speed] : r[kReadingFan1Speed];
        const int fanB = taken % 2 == 1 ? r[kReadingFan1Speed] : r[kReadingFan2Speed];
        if (k < 0 || r[kReadingMemoryClock] != 5000 + k || r[kReadingCoreVoltage] != 700 + k ||
            r[kReadingTemperature] != 30 + k % 50 || fanA != 2000 + k || fanB != 3000 + k ||
            r[kReadingFan3Speed] != 1120 || r[kReadingBoardPower] != 160 ||
            r[kReadingAvgFrameRate] < 90 || r[kReadingAvgFrameRate] > 110) {
            failure << "take " << taken << " is not one whole set: k=" << k
                    << " memory=" << r[kReadingMemoryClock] << " voltage=" << r[kReadingCoreVoltage]
                    << " fans=" << fanA << "," << fanB << "," << r[kReadingFan3Speed]
                    << " power=" << r[kReadingBoardPower] << " fps=" << r[kReadingAvgFrameRate];
            break;
        }
        ++taken;
    }
    // The mutator is stopped before Close so it does not keep setting the machine while the
    // monitor shuts down.
    done = true;
    mutator.join();
    monitor.Close();
    if (failure.tellp() > 0) return failure.str();
    // A busy machine takes fewer sets in the minute; every one was checked,
    // and only none at all means the monitor stopped publishing.
    if (taken == 0) return "no set taken in 60 s";
    return std::string();
}
