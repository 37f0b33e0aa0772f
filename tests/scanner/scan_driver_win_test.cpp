// zentrac's driver calls against the virtual card: the scan runs on the
// driver's thread through our callback, the records reach the driver, and the
// scanned curve is read back as the driver holds it.
#include "gpu_table.h"
#include "own_machine_win.h"
#include "scan_driver_win.h"
#include "scan_sequence.h"
#include "scan_state.h"
#include "sim/state/vgpu_state.h"
#include "vf_curve_read_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// Runs the real driver-backed scan against the virtual card of the default scenario, with one
// machine environment registered for the whole test binary and handed a callback that shuts NVAPI
// down. SetUp loads the scenario, shortens the simulated scan, resets the shared scan state and
// marks the logs, so each test sees only what it caused. Run binds a driver to GPU 0 and hands it
// to RunScan with short pacing and a real Sleep. The tests check the gains, progress and log lines
// a scan leaves, a stop from a second thread, refusals injected as faults, and the curve read back
// afterwards.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(
    new testsupport::OwnMachine(L"scanner-test", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

// ASSERT_TRUE in a void helper returns from this helper only, so the calling test goes on after a
// failed set, with the failure recorded.
void Set(const std::string& key, const std::string& value)
{
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

// EXPECT_TRUE keeps the test running when the key is missing, and the empty string is then
// returned.
std::string Get(const std::string& key)
{
    std::string value;
    EXPECT_TRUE(vgpu::GetKey(key, &value)) << key;
    return value;
}

// True when any call-log line written since the last vgpu::Mark contains the text anywhere in it.
bool Logged(const std::string& text)
{
    const auto log = vgpu::LogSinceMark(vgpu::LogKind::kCalls);
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class ScanOnVirtualCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(vgpu::LoadScenario("default", &error)) << error;
        // The stop test raises this to 60000 so that the scan is still running when it is stopped.
        Set("scan.ms", "300");
        ASSERT_EQ(InitializeNvAPI(), 1u);
        // TheScanState is shared by every test, so each field that RunScan or the callback writes
        // is reset before each test.
        ScanState& state = TheScanState();
        state.progress = 0;
        state.scanning = false;
        state.stopRequested = false;
        state.memoryGainMHz = 0;
        state.graphicsGainMHz = 0;
        // Marks the logs after the setup, so Logged and LogSinceMark see only the test's own
        // calls.
        vgpu::Mark();
    }
    void TearDown() override { ShutdownNvAPI(); }

    ScanEnd Run()
    {
        NvApiScanDriver driver(GetGpuHandle(0));
        ScanPacing pacing;
        // Short steps and settling keep the real-time waits small; finalCallbackWaitMs bounds the
        // wait for the driver's last callback.
        pacing.stepMs = 20;
        pacing.settleMs = 10;
        pacing.finalCallbackWaitMs = 2000;
        return RunScan(TheScanState(), driver, pacing, [](int ms) { Sleep(DWORD(ms)); });
    }
};

TEST_F(ScanOnVirtualCard, CompletedScanDeliversTheGainsAndTheScannedCurve)
{
    ASSERT_EQ(Run(), ScanEnd::kResult);
    const ScanState& state = TheScanState();
    // A completed scan is held at 99, not 100, and the graphics gain must equal the gain the
    // virtual card recorded for its last scan.
    EXPECT_EQ(state.progress, 99);
    EXPECT_EQ(std::to_string(state.graphicsGainMHz), Get("gpu0.scan.last_gain_mhz"));
    EXPECT_EQ(state.memoryGainMHz, 600);
    EXPECT_GT(state.graphicsGainMHz, 0);
    EXPECT_TRUE(Logged("Scan started"));
    EXPECT_TRUE(Logged("Scan finished"));

    curve::CurveSamples samples{};
    ASSERT_TRUE(ReadScannedCurve(GetGpuHandle(0), &samples));
    // The demo card: graphics points 0 ... 126 from 700 mV / 1200 MHz to
    // 1100 mV / 2850 MHz; point 127 is the first memory point.
    EXPECT_EQ(samples.voltageUV[0], 700000);
    EXPECT_EQ(samples.baseKHz[0], 1200000);
    // The scanned frequency is the base plus the offset the scan left on that point of the virtual
    // card.
    EXPECT_EQ(samples.scannedKHz[0], 1200000 + std::stoi(Get("gpu0.vf.p0.offset_khz")));
    EXPECT_EQ(samples.voltageUV[126], 1100000);
    EXPECT_EQ(samples.baseKHz[126], 2850000);
    EXPECT_EQ(samples.scannedKHz[126], 2850000 + std::stoi(Get("gpu0.vf.p126.offset_khz")));
    EXPECT_EQ(samples.baseKHz[127], 10501000);
    // The memory point is raised by the 600 MHz memory gain, 600000 kHz.
    EXPECT_EQ(samples.scannedKHz[127], 10501000 + 600000);
}

TEST_F(ScanOnVirtualCard, StopEndsTheScanWithoutGains)
{
    Set("scan.ms", "60000");
    NvApiScanDriver stopper(GetGpuHandle(0));
    ScanState& state = TheScanState();
    // A second thread plays the window: it waits up to 200 × 10 ms for the scan to show progress
    // or start, waits 100 ms more, then sets stopRequested and calls Stop through its own driver
    // object.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* s = static_cast<ScanState*>(p);
            for (int i = 0; i < 200 && s->progress == 0 && !s->scanning; ++i) Sleep(10);
            Sleep(100);
            s->stopRequested = true;
            NvApiScanDriver(GetGpuHandle(0)).Stop();
            return 0;
        },
        &state, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Run blocks this thread until the stop ends the scan.
    EXPECT_EQ(Run(), ScanEnd::kStopped);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // A stopped scan ends at 100, with no gains and point 0's offset back at zero.
    EXPECT_EQ(state.progress, 100);
    EXPECT_EQ(state.graphicsGainMHz, 0);
    EXPECT_TRUE(Logged("Scan stopped"));
    EXPECT_EQ(Get("gpu0.vf.p0.offset_khz"), "0");
}

TEST_F(ScanOnVirtualCard, RefusalsReachTheResultWithGainsZero)
{
    // A fault key set to -1 makes the virtual card refuse the call it names with that status;
    // setting it to off clears it for the next case.
    for (const char* refused : {"fault.status.1CB41116", "fault.status.BC4AEE25"}) {
        Set(refused, "-1");
        // Marked per case, so one case's log lines cannot satisfy the next.
        vgpu::Mark();
        EXPECT_EQ(Run(), ScanEnd::kResult) << refused;
        EXPECT_EQ(TheScanState().graphicsGainMHz, 0) << refused;
        EXPECT_FALSE(Logged("Scan started")) << refused;
        Set(refused, "off");
    }
    // An index beyond the GPU list: a null handle, refused by the driver.
    NvApiScanDriver nobody(GetGpuHandle(5));
    EXPECT_NE(nobody.Start(), 0);
}

TEST_F(ScanOnVirtualCard, CurveReadFallsBackToOlderRecordsAndLeavesZerosOnFailure)
{
    // A driver that knows only the oldest status record: the points that fit.
    Set("driver.ver.vf_status", "1");
    // With only the first status version accepted, ReadScannedCurve must fall back to an older
    // record: points up to 19 are filled while point 21 stays zero.
    curve::CurveSamples samples{};
    ASSERT_TRUE(ReadScannedCurve(GetGpuHandle(0), &samples));
    EXPECT_EQ(samples.baseKHz[0], 1200000);
    EXPECT_GT(samples.baseKHz[19], 0);
    EXPECT_EQ(samples.baseKHz[21], 0) << "beyond the older record";

    Set("fault.status.21537AD4", "-1");
    // baseKHz[0] is preset to 7 so the check below proves that a failed read clears the samples
    // rather than leaving them as they were.
    samples.baseKHz[0] = 7;
    EXPECT_FALSE(ReadScannedCurve(GetGpuHandle(0), &samples));
    for (int k = 0; k < curve::kReadPoints; ++k) {
        ASSERT_EQ(samples.baseKHz[k], 0);
        ASSERT_EQ(samples.voltageUV[k], 0);
        ASSERT_EQ(samples.scannedKHz[k], 0);
    }
}

} // namespace
