// The monitor thread against the SDK stand-in's behaviour in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "frame_monitor.h"
#include "monitor_stress.h"
#include "sdk_table.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes readings as RefreshReadings would, until some arrive or 10 s pass.
bool WaitForReadings(FrameRateMonitor& m, int gpu, bool swap, int32_t r[kReadingCount]) {
    // Polls every 5 ms; TakeReadings succeeds only once per new delivery, because a take clears
    // the flag, as the first test checks.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (m.TakeReadings(gpu, swap, r)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The counter is read again after the loop, so a timeout yields false rather than a count that is
// still short.
bool WaitForFetchCalls(int calls) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (sdktest::fetchCalls.load() < calls && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return sdktest::fetchCalls.load() >= calls;
}

TEST(FrameRateMonitor, DeliversTheSelectedGpuOnceThenStopsPromptly) {
    // The machine is set before Open so that the first cycle reads it.
    sdktest::Machine().Set(sdktest::MakeMachine(2, 3, 100.0, 1));
    FrameRateMonitor m;
    // A long period: one cycle at start, then the thread sleeps.
    ASSERT_EQ(m.Open(sdktest::Table(), 60000), 0);
    int32_t r[kReadingCount] = {};
    // This asks for GPU 1 with swap set, so fan 1 and fan 2 come back exchanged (1110, 1100) while
    // fan 3 stays 1120.
    ASSERT_TRUE(WaitForReadings(m, 1, true, r));
    EXPECT_EQ(r[kReadingGraphicsClock], 1600);
    EXPECT_EQ(r[kReadingMemoryClock], 7001);
    EXPECT_EQ(r[kReadingTemperature], 51);
    EXPECT_EQ(r[kReadingCoreVoltage], 901);
    EXPECT_EQ(r[kReadingGpuUsage], 41);
    EXPECT_EQ(r[kReadingBoardPower], 160);
    EXPECT_EQ(r[kReadingFan1Speed], 1110);   // swapped
    EXPECT_EQ(r[kReadingFan2Speed], 1100);
    EXPECT_EQ(r[kReadingFan3Speed], 1120);
    // Frame rates are measured rather than set, so only their range is checked: near 100, with the
    // 99th-percentile rate above 0 and no higher than the average.
    EXPECT_NEAR(r[kReadingAvgFrameRate], 100, 5);
    EXPECT_GT(r[kReading99FrameRate], 0);
    EXPECT_LE(r[kReading99FrameRate], r[kReadingAvgFrameRate]);
    int32_t again[kReadingCount] = {};
    EXPECT_FALSE(m.TakeReadings(1, true, again)) << "the flag is cleared by a take";
    EXPECT_EQ(again[kReadingGraphicsClock], 0);
    // Close has to wake the thread from its 60000 period; taking a second or more would mean it
    // waited out the sleep.
    const auto t0 = Clock::now();
    m.Close();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1)) << "stop must not wait out the period";
    EXPECT_FALSE(m.IsOpen());
}

TEST(FrameRateMonitor, StopsWithinASecondAtTheUsualPeriod) {
    sdktest::Machine().Set(sdktest::MakeMachine(1, 2));
    FrameRateMonitor m;
    ASSERT_EQ(m.Open(sdktest::Table()), 0);
    int32_t r[kReadingCount] = {};
    ASSERT_TRUE(WaitForReadings(m, 0, false, r));
    // By this point the thread is inside its period wait, which Close must cut short.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // into its sleep
    const auto t0 = Clock::now();
    m.Close();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1500));
    m.Close();   // a second stop is harmless
}

TEST(FrameRateMonitor, NoNewDataWhenAFetchStepFails) {
    struct Case {
        const char* what;
        int firstAnswer;    // the SDK's answer to the first fetch step
        int secondAnswer;   // forced answer of the second step, 0 = the SDK's own
    } cases[] = {
        {"first step answers 0", 0, 0},
        {"first step answers an error", -1, 0},
        {"first step answers 3", 3, 0},
        {"second step fails", fv::kCountsFilled, fv::kErrGeneric},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh machine, a fresh fetch counter and a fresh monitor, so the cases
        // do not affect each other.
        auto machine = sdktest::MakeMachine(1, 2);
        machine.settings.fetchStatus = c.firstAnswer;
        sdktest::Machine().Set(machine);
        sdktest::secondFetchStatus = c.secondAnswer;
        sdktest::fetchCalls = 0;
        FrameRateMonitor m;
        // A period of 1 makes the cycles run nearly back to back, so six fetch calls arrive
        // quickly.
        ASSERT_EQ(m.Open(sdktest::Table(), 1), 0);
        // Several fetch calls must have run before the check, so an empty result means the failed
        // step gave no data, not that no cycle had run yet.
        ASSERT_TRUE(WaitForFetchCalls(6));
        int32_t r[kReadingCount] = {};
        EXPECT_FALSE(m.TakeReadings(0, false, r));
        for (int32_t v : r) EXPECT_EQ(v, 0);
        m.Close();
    }
    sdktest::secondFetchStatus = 0;
}

// Largest element count the monitor offered along with a buffer, kept across all fetch calls.
std::atomic<uint64_t> g_largestRoom{0};

TEST(FrameRateMonitor, AbsurdElementCountsAreCutNotTrusted) {
    sdktest::Machine().Set(sdktest::MakeMachine(1, 1));
    FvFunctions lying = sdktest::Table();
    // A call with no buffer asks for counts, and here every count claims UINT64_MAX. A call with
    // buffers records the room it was given and returns no elements.
    lying.fetch = [](fv::Session, fv::FetchEntry* e, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            if (!e[i].buffer) {
                e[i].elementCount = UINT64_MAX;   // would overflow a byte size
                continue;
            }
            g_largestRoom = std::max(g_largestRoom.load(), e[i].elementCount);
            e[i].elementCount = 0;
        }
        // Answers kCountsFilled to the counting step and kOk to the filling step, telling them
        // apart by whether the first entry has a buffer.
        return e[0].buffer ? fv::kOk : fv::kCountsFilled;
    };
    FrameRateMonitor m;
    ASSERT_EQ(m.Open(lying, 1), 0);
    int32_t r[kReadingCount] = {};
    ASSERT_TRUE(WaitForReadings(m, 0, false, r));
    m.Close();
    // The room offered must be capped at kMaxElements, not taken from the reported count.
    EXPECT_EQ(g_largestRoom.load(), FrameRateMonitor::kMaxElements);
}

// Session opened through the wrapped openSession, kept so the test can later check that the failed
// start closed it.
fv::Session g_lastSession = 0;

TEST(FrameRateMonitor, OpenFailsCleanly) {
    sdktest::Machine().Set(sdktest::MakeMachine(1, 1));
    FvFunctions failingSubscribe = sdktest::Table();
    failingSubscribe.openSession = [](fv::Session* s) {
        const int st = sdktest::TheSdk().OpenSession(s);
        g_lastSession = *s;
        return st;
    };
    failingSubscribe.subscribe = [](fv::Session, const uint32_t*, uint32_t) { return fv::kErrUnknownMetric; };
    FvFunctions failingOpen = sdktest::Table();
    failingOpen.openSession = [](fv::Session*) { return fv::kErrTooManySessions; };
    FvFunctions incomplete = sdktest::Table();
    // A table with no fetch entry is refused by Open with -1 before any session opens.
    incomplete.fetch = nullptr;

    FrameRateMonitor m;
    EXPECT_EQ(m.Open(failingOpen), fv::kErrTooManySessions);
    EXPECT_EQ(m.Open(incomplete), -1);
    EXPECT_EQ(m.Open(failingSubscribe), fv::kErrUnknownMetric);
    // kErrInvalidSession here shows that Open already closed the session after subscribe failed.
    EXPECT_EQ(sdktest::TheSdk().CloseSession(g_lastSession), fv::kErrInvalidSession)
        << "the session of a failed start is closed";
    EXPECT_FALSE(m.IsOpen());
    ASSERT_EQ(m.Open(sdktest::Table()), 0);
    EXPECT_EQ(m.Open(sdktest::Table()), -1) << "already running";
    m.Close();
}

TEST(FrameRateMonitor, ReaderAndMonitorRaceOverResizingLists) {
    // An empty string means the stress run reported no problem.
    EXPECT_EQ(RunMonitorStress(3000), "");
}

} // namespace
