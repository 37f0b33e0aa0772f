// The panel's frame-rate monitor end to end: our client loads the virtual
// card's FvSDK_x64.dll from the system directory and the monitor thread
// delivers what the machine shows. Each test process has a machine of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "frame_rate.h"
#include "fv_client.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// No scenario files: the machine starts from its reset state and the tests
// set what they read.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(
    new testsupport::OwnMachine(L"fvsdk-test", testsupport::OwnMachine::Scenarios::kNone));

// ASSERT inside a void helper returns only from the helper, so the calling test goes on after a
// failed set.
void Set(const std::string& key, const std::string& value) {
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

// Two GPUs with distinct readings; the game runs on GPU 1.
void TwoGpuMachine() {
    ASSERT_TRUE(vgpu::SetTimeRunning(false));
    Set("gpus", "2");
    for (int g = 0; g < 2; ++g) {
        const std::string p = "gpu" + std::to_string(g) + ".";
        // Under full load the clocks run at their boost values.
        Set(p + "load", "100");
        // Clocks are given in kHz and read in MHz: 1605000 reads as 1605 for GPU 0 and 1705000 as
        // 1705 for GPU 1.
        Set(p + "clock.graphics.base_khz", std::to_string(1605000 + 100000 * g));
        Set(p + "clock.graphics.boost_khz", std::to_string(1605000 + 100000 * g));
        Set(p + "clock.memory.base_khz", std::to_string(7001000 + 1000 * g));
        Set(p + "clock.memory.boost_khz", std::to_string(7001000 + 1000 * g));
        Set(p + "temp", std::to_string(55 + g));
        Set(p + "usage0", std::to_string(70 + g));
        // 950000 reads as 950 and 951000 as 951, the millivolt values expected below.
        Set(p + "voltage.uv", std::to_string(950000 + 1000 * g));
        Set(p + "power.default_mw", "200000");
        Set(p + "power.channels", "1");
        // Against the 200000 mW default, 80000 gives the 160 expected for GPU 0 and 90000 gives
        // 180 for GPU 1.
        Set(p + "power.ch0.drawn_pcm", std::to_string(80000 + 10000 * g));   // 160 W, 180 W
        Set(p + "fans.count", "3");
        for (int f = 1; f <= 3; ++f) {
            // A fixed half duty runs a fan at half its top speed.
            const std::string fan = p + "fan" + std::to_string(f) + ".";
            // Each top speed is twice the expected reading: GPU 0, fan 1 gets 2 x 1010 = 2020, so
            // half duty reads 1010; GPU 1, fan 1 gets 4020 and reads 2010.
            Set(fan + "rpm_max", std::to_string(2 * (1000 * (g + 1) + 10 * f)));
            Set(fan + "manual_duty", "50");
            Set(fan + "manual", "1");
        }
    }
    Set("fvsdk.game0.fps", "144");
    Set("fvsdk.game0.gpu", "1");
}

// Same polling as the monitor test, but through the panel's entry points, at 10 ms steps for up to
// 10 s.
bool WaitForReadings(int gpu, bool swap, int32_t r[kReadingCount]) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (TakeFrameRateReadings(gpu, swap, r)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(FrameRateMonitorSdk, WithoutTheSdkNothingRunsAndReadingsStayZero) {
    TwoGpuMachine();
    // With the SDK marked absent, the library cannot load, and the start fails with 6.
    Set("fvsdk.present", "0");
    FvSdkLibrary library;
    EXPECT_EQ(library.Load(), FvSdkLibrary::kCannotLoad);
    EXPECT_EQ(StartFrameRateMonitor(10), 6);
    EXPECT_FALSE(FrameRateMonitorRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int32_t r[kReadingCount] = {};
    EXPECT_FALSE(TakeFrameRateReadings(0, false, r));
    for (int32_t v : r) EXPECT_EQ(v, 0);
    StopFrameRateMonitor();   // harmless when nothing runs
}

TEST(FrameRateMonitorSdk, DeliversTheMachinesLiveReadings) {
    TwoGpuMachine();
    // Starting must succeed and leave the thread running before any readings are waited for.
    ASSERT_EQ(StartFrameRateMonitor(20), 0);
    ASSERT_TRUE(FrameRateMonitorRunning());
    struct Case {
        int gpu;
        bool swap;
        int32_t graphics, memory, temp, usage, volt, power, fan1, fan2, fan3;
    } cases[] = {
        {0, false, 1605, 7001, 55, 70, 950, 160, 1010, 1020, 1030},
        {1, true, 1705, 7002, 56, 71, 951, 180, 2020, 2010, 2030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gpu);
        int32_t r[kReadingCount] = {};
        ASSERT_TRUE(WaitForReadings(c.gpu, c.swap, r));
        EXPECT_EQ(r[kReadingGraphicsClock], c.graphics);
        EXPECT_EQ(r[kReadingMemoryClock], c.memory);
        EXPECT_EQ(r[kReadingTemperature], c.temp);
        EXPECT_EQ(r[kReadingGpuUsage], c.usage);
        EXPECT_EQ(r[kReadingCoreVoltage], c.volt);
        EXPECT_EQ(r[kReadingBoardPower], c.power);
        EXPECT_EQ(r[kReadingFan1Speed], c.fan1);
        EXPECT_EQ(r[kReadingFan2Speed], c.fan2);
        EXPECT_EQ(r[kReadingFan3Speed], c.fan3);
        // The game on GPU 1 is the first element, whichever GPU is selected.
        EXPECT_NEAR(r[kReadingAvgFrameRate], 144, 8);
        // Above 100 because the game runs at a steady 144, but never above the average.
        EXPECT_GT(r[kReading99FrameRate], 100);
        EXPECT_LE(r[kReading99FrameRate], r[kReadingAvgFrameRate]);
    }
    // Live: a change on the card shows within a few polls.
    Set("gpu0.clock.graphics.base_khz", "1234000");
    Set("gpu0.clock.graphics.boost_khz", "1234000");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int32_t r[kReadingCount] = {};
    while (r[kReadingGraphicsClock] != 1234 && Clock::now() < deadline) WaitForReadings(0, false, r);
    EXPECT_EQ(r[kReadingGraphicsClock], 1234);
    StopFrameRateMonitor();
    EXPECT_FALSE(FrameRateMonitorRunning());
}

TEST(FrameRateMonitorSdk, AFetchAnsweringOtherThanTwoGivesNoNewData) {
    TwoGpuMachine();
    Set("fvsdk.fetch_status", "3");
    ASSERT_EQ(StartFrameRateMonitor(10), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // some thirty cycles
    int32_t r[kReadingCount] = {};
    EXPECT_FALSE(TakeFrameRateReadings(0, false, r));
    Set("fvsdk.fetch_status", "2");
    EXPECT_TRUE(WaitForReadings(0, false, r)) << "the next good fetch brings data again";
    EXPECT_EQ(r[kReadingGraphicsClock], 1605);
    StopFrameRateMonitor();
}

TEST(FrameRateMonitorSdk, StopsWithinASecondAndStartsAgain) {
    TwoGpuMachine();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(StartFrameRateMonitor(), 0);   // the panel's period of a second
        int32_t r[kReadingCount] = {};
        ASSERT_TRUE(WaitForReadings(0, false, r));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto t0 = Clock::now();
        StopFrameRateMonitor();
        // Stop must not wait out the period of about a second; 1500 ms leaves margin over the 200
        // ms already spent.
        EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1500));
        EXPECT_FALSE(FrameRateMonitorRunning());
    }
}

TEST(FrameRateMonitorSdk, TheLoadedSdkIsTheSystemDirectorysAndComplete) {
    TwoGpuMachine();
    FvSdkLibrary library;
    ASSERT_EQ(library.Load(), FvSdkLibrary::kLoaded);
    wchar_t sys[MAX_PATH];
    // GetSystemDirectoryW returns the length without the terminator, which is used to build the
    // expected path.
    const UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    const std::wstring expected = std::wstring(sys, n) + L"\\FvSDK_x64.dll";
    HMODULE module = GetModuleHandleW(L"FvSDK_x64.dll");
    ASSERT_NE(module, nullptr);
    wchar_t loaded[MAX_PATH];
    const DWORD len = GetModuleFileNameW(module, loaded, MAX_PATH);
    // Compared ordinally and ignoring case, since Windows paths do not differ by case.
    EXPECT_EQ(CompareStringOrdinal(loaded, static_cast<int>(len), expected.c_str(),
                                   static_cast<int>(expected.size()), TRUE), CSTR_EQUAL);
    const FvFunctions& f = library.functions();
    uint32_t adapters = 0;
    // A call through the loaded table reaches the machine, which was set up with two GPUs.
    EXPECT_EQ(f.getAdapterCount(&adapters), fv::kOk);
    EXPECT_EQ(adapters, 2u);
    library.Unload();
    EXPECT_EQ(GetModuleHandleW(L"FvSDK_x64.dll"), nullptr) << "unloaded for good";
}

} // namespace
