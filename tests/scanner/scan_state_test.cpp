// The callback's effect on the scan state, the timer, and the worker's
// sequence against a scripted driver (which may call back at any moment).
#include "scan_sequence.h"
#include "scan_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using scanrec::ScanEvent;

// Tests the scan logic without a card: ApplyScanEvent on a ScanState, StepScanTimer's view of the
// progress, and RunScan driven through a ScriptedDriver and a FakeClock. ScriptedDriver records
// each call and can run a script inside Start or Stop, so an event can arrive before the call
// returns. FakeClock only adds up virtual milliseconds and runs onSleep after each sleep, and that
// is where tests inject events or a stop at set times. The expected totals include a 1 s settle
// after the end, taken from the default ScanPacing.
ScanEvent Progress(int percent) { return ScanEvent{0, uint8_t(percent), 0, 0}; }
// Kind 1 is the final result; the flags go in progressOrFlags.
ScanEvent Finished(int memory, int graphics, uint8_t flags = 0) { return ScanEvent{1, flags, memory, graphics}; }
// Kind 2 is the driver's confirmation of a stop.
ScanEvent Stopped() { return ScanEvent{2, 0, 0, 0}; }

TEST(ScanCallback, ProgressNeverReaches100AndFinalEventsEndTheScan)
{
    // Each case applies its events in order to a fresh state, then checks the four fields.
    struct Case {
        const char* name;
        std::vector<ScanEvent> events;
        int progress;
        bool scanning;
        int memoryGain, graphicsGain;
    };
    // Progress 100 is held at 99, and a finished event with flag 0x02 changes nothing. Any other
    // kind than 0 and 1 ends the scan with no gains, just as a stop does.
    const Case cases[] = {
        {"progress", {Progress(42)}, 42, true, 0, 0},
        {"100 is held at 99", {Progress(100)}, 99, true, 0, 0},
        {"finished", {Progress(50), Finished(600, 75)}, 50, false, 600, 75},
        {"finished with flag 2 is not the end", {Progress(50), Finished(600, 75, 0x02)}, 50, true, 0, 0},
        {"finished with other flags", {Progress(50), Finished(600, 75, 0x01)}, 50, false, 600, 75},
        {"stopped", {Progress(30), Stopped()}, 30, false, 0, 0},
        {"unknown kind ends it", {Progress(30), ScanEvent{7, 0, 0, 0}}, 30, false, 0, 0},
    };
    for (const Case& c : cases) {
        ScanState state;
        for (const ScanEvent& e : c.events) ApplyScanEvent(state, e);
        EXPECT_EQ(state.progress, c.progress) << c.name;
        EXPECT_EQ(state.scanning, c.scanning) << c.name;
        EXPECT_EQ(state.memoryGainMHz, c.memoryGain) << c.name;
        EXPECT_EQ(state.graphicsGainMHz, c.graphicsGain) << c.name;
    }
}

TEST(ScanCallback, LateProgressDoesNotUndoTheWorkersEnd)
{
    for (int end : {99, 100}) {
        ScanState state;
        // 99 is the worker's end on a result and 100 its end on a stop; a late progress event must
        // not lower either.
        state.progress = end;
        ApplyScanEvent(state, Progress(40));
        EXPECT_EQ(state.progress, end);
    }
}

TEST(ScanTimer, ShowsAtMost99UntilProgressIs100)
{
    // The timer shows the progress as it is and closes only when the progress is 100.
    EXPECT_EQ(StepScanTimer(0).shownPercent, 0);
    EXPECT_FALSE(StepScanTimer(99).close);
    EXPECT_EQ(StepScanTimer(99).shownPercent, 99);
    EXPECT_TRUE(StepScanTimer(100).close);
    EXPECT_EQ(StepScanTimer(100).shownPercent, 100);
}

// A driver whose calls run a script: each may call the callback (on the
// caller's thread, as a fast driver's thread could before the call returns).
class ScriptedDriver : public ScanDriver {
public:
    explicit ScriptedDriver(ScanState& state) : state_(state) {}
    // Returned as they are: a nonzero value plays a refusal by the driver.
    int32_t registerStatus = 0, startStatus = 0;
    std::function<void(ScanState&)> duringStart, duringStop;
    std::vector<std::string> calls;

    int32_t RegisterCallback() override { calls.push_back("register"); return registerStatus; }
    int32_t Start() override
    {
        calls.push_back("start");
        // duringStart runs only when Start succeeds, as callbacks can only come from a scan that
        // began.
        if (startStatus == 0 && duringStart) duringStart(state_);
        return startStatus;
    }
    int32_t Stop() override
    {
        calls.push_back("stop");
        // duringStop runs on every Stop, and Stop always succeeds.
        if (duringStop) duringStop(state_);
        return 0;
    }

private:
    ScanState& state_;
};

struct FakeClock {
    int sleptMs = 0;
    std::function<void(int)> onSleep;   // runs after each sleep, with the total slept
    std::function<void(int)> Sleeper()
    {
        // The lambda captures this, so the FakeClock must outlive every use of the sleeper.
        return [this](int ms) {
            sleptMs += ms;
            if (onSleep) onSleep(sleptMs);
        };
    }
};

TEST(ScanSequence, FinalCallbackBeforeStartReturnsIsNotLost)
{
    ScanState state;
    ScriptedDriver driver(state);
    // Both the 100 % progress and the final event arrive inside Start, before RunScan sees Start
    // return.
    driver.duringStart = [](ScanState& s) {
        ApplyScanEvent(s, Progress(100));
        ApplyScanEvent(s, Finished(600, 90));
    };
    FakeClock clock;
    // ASSERT_LT inside the lambda returns only from the lambda, so the run goes on, but a minute
    // of virtual waiting is recorded as a failure.
    clock.onSleep = [](int total) { ASSERT_LT(total, 60000) << "the worker waits for a scan that has ended"; };
    EXPECT_EQ(RunScan(state, driver, ScanPacing{}, clock.Sleeper()), ScanEnd::kResult);
    // Stop is called even after a completed scan.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"register", "start", "stop"}));
    EXPECT_EQ(state.progress, 99);
    EXPECT_EQ(state.graphicsGainMHz, 90);
    EXPECT_EQ(state.memoryGainMHz, 600);
}

TEST(ScanSequence, CompletedScanWaitsForTheFinalCallbackThenGoesToTheResult)
{
    ScanState state;
    ScriptedDriver driver(state);
    FakeClock clock;
    // Progress 100 at 1.5 s must not end the scan; only the finished event at 4 s does, and
    // scanning must stay true until then.
    clock.onSleep = [&state](int total) {
        if (total == 1500) ApplyScanEvent(state, Progress(100));
        if (total == 4000) ApplyScanEvent(state, Finished(500, 60));
        if (total < 4000) {
            EXPECT_TRUE(state.scanning);
        }
    };
    EXPECT_EQ(RunScan(state, driver, ScanPacing{}, clock.Sleeper()), ScanEnd::kResult);
    EXPECT_EQ(clock.sleptMs, 4000 + 1000) << "ends on the step after the callback, then settles 1 s";
    EXPECT_EQ(state.graphicsGainMHz, 60);
}

TEST(ScanSequence, RefusalsGoToTheResultWithGainsZero)
{
    for (bool refuseRegistration : {true, false}) {
        ScanState state;
        ScriptedDriver driver(state);
        // One pass refuses the registration with -1, the other registers and then refuses Start
        // with -101.
        driver.registerStatus = refuseRegistration ? -1 : 0;
        driver.startStatus = refuseRegistration ? 0 : -101;
        FakeClock clock;
        EXPECT_EQ(RunScan(state, driver, ScanPacing{}, clock.Sleeper()), ScanEnd::kResult);
        const std::vector<std::string> expected = refuseRegistration
                                                      ? std::vector<std::string>{"register", "stop"}
                                                      : std::vector<std::string>{"register", "start", "stop"};
        // When the registration is refused, Start is never called, but Stop still is.
        EXPECT_EQ(driver.calls, expected) << "no scan is started without a callback";
        EXPECT_FALSE(state.scanning);
        // No polling happens after a refusal, only the 1 s settle.
        EXPECT_EQ(clock.sleptMs, 1000);
        EXPECT_EQ(state.graphicsGainMHz, 0);
        EXPECT_EQ(state.memoryGainMHz, 0);
    }
}

TEST(ScanSequence, StopEndsWithProgress100AndNoResult)
{
    ScanState state;
    ScriptedDriver driver(state);
    FakeClock clock;
    clock.onSleep = [&state](int total) {
        if (total == 2000) state.stopRequested = true;   // STOP: the window's thread also calls stop
        // The driver confirms the stop one second after it was requested.
        if (total == 3000) ApplyScanEvent(state, Stopped());
    };
    EXPECT_EQ(RunScan(state, driver, ScanPacing{}, clock.Sleeper()), ScanEnd::kStopped);
    EXPECT_EQ(state.progress, 100);
    // 3000 ms until the stopped event, then the 1 s settle.
    EXPECT_EQ(clock.sleptMs, 3000 + 1000);
}

TEST(ScanSequence, DriverThatNeverAnswersTheStopIsGivenUpOn)
{
    ScanState state;
    ScriptedDriver driver(state);
    FakeClock clock;
    // No stopped event ever comes, so RunScan must give up on its own.
    clock.onSleep = [&state](int total) {
        if (total == 2000) state.stopRequested = true;
        ASSERT_LT(total, 60000);
    };
    ScanPacing pacing;
    EXPECT_EQ(RunScan(state, driver, pacing, clock.Sleeper()), ScanEnd::kStopped);
    // 2000 ms until the stop, then the whole final-callback wait, then the settle.
    EXPECT_EQ(clock.sleptMs, 2000 + pacing.finalCallbackWaitMs + pacing.settleMs);
    EXPECT_FALSE(state.scanning);
    EXPECT_EQ(state.progress, 100);
}

TEST(ScanSequence, StopBeforeTheStartStartsNothing)
{
    ScanState state;
    state.stopRequested = true;   // the window closed while the worker was on its way
    ScriptedDriver driver(state);
    FakeClock clock;
    EXPECT_EQ(RunScan(state, driver, ScanPacing{}, clock.Sleeper()), ScanEnd::kStopped);
    // Register and Stop are still called, but Start never is.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"register", "stop"}));
}

} // namespace
