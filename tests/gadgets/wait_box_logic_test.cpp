// The wait box's commands and its step rule.
#include "wait_box_logic.h"

#include <gtest/gtest.h>

namespace {

using waitbox::State;

// Builds the main window's state through ApplyCommand rather than brace-initialising, so the
// clamps each command applies are part of what MainWindowSetUp checks.
State Configured()
{
    // As the main window sets it up: period 200, low 0, high 15, threshold 150.
    State s;
    waitbox::ApplyCommand(s, waitbox::kSetPeriod, 200);
    waitbox::ApplyCommand(s, waitbox::kSetLow, 0);
    waitbox::ApplyCommand(s, waitbox::kSetHigh, 15);
    waitbox::ApplyCommand(s, waitbox::kSetThreshold, 150);
    return s;
}

// Each row runs one command on a given state: 0 finish, 1 start, 2 position, 3 period, 4 low, 5
// high, 6 threshold, 7 place and 99 owner, and the five flags are the effects that command is
// expected to report.
TEST(WaitBoxCommands, Table)
{
    struct Case {
        const char* what;
        State before;
        int command, argument;
        State after;   // periodMs, threshold, steps, low, high, position
        bool startRun, setRange, setPosition, place, setOwner;
    } const cases[] = {
        {"finish", {200, 50, 7, 0, 15, 9}, 0, 0, {200, 50, 7, 0, 15, 15}, false, false, true, false, false},
        {"start", {200, 50, 7, 2, 15, 15}, 1, 0, {200, 50, 0, 2, 15, 2}, true, false, true, false, false},
        {"position", {200, 50, 0, 0, 15, 3}, 2, 9, {200, 50, 0, 0, 15, 9}, false, false, true, false, false},
        {"position above high", {200, 50, 0, 0, 15, 3}, 2, 40, {200, 50, 0, 0, 15, 15}, false, false, true, false, false},
        {"position below low", {200, 50, 0, 5, 15, 8}, 2, 1, {200, 50, 0, 5, 15, 5}, false, false, true, false, false},
        {"period", {200, 50, 0, 0, 15, 0}, 3, 350, {350, 50, 0, 0, 15, 0}, false, false, false, false, false},
        {"period below 100", {200, 50, 0, 0, 15, 0}, 3, 50, {100, 50, 0, 0, 15, 0}, false, false, false, false, false},
        {"low", {200, 50, 0, 0, 15, 0}, 4, 3, {200, 50, 0, 3, 15, 0}, false, true, false, false, false},
        {"low above high", {200, 50, 0, 0, 15, 0}, 4, 20, {200, 50, 0, 14, 15, 0}, false, true, false, false, false},
        {"high", {200, 50, 0, 0, 15, 0}, 5, 30, {200, 50, 0, 0, 30, 0}, false, true, false, false, false},
        {"high below low", {200, 50, 0, 10, 15, 0}, 5, 4, {200, 50, 0, 3, 4, 0}, false, true, false, false, false},
        {"high above threshold", {200, 50, 0, 0, 15, 0}, 5, 80, {200, 80, 0, 0, 80, 0}, false, true, false, false, false},
        {"threshold", {200, 50, 0, 0, 15, 0}, 6, 150, {200, 150, 0, 0, 15, 0}, false, false, false, false, false},
        {"threshold below the range", {200, 50, 0, 0, 15, 0}, 6, 4, {200, 15, 0, 0, 15, 0}, false, false, false, false, false},
        {"place", {200, 50, 0, 0, 15, 4}, 7, 0, {200, 50, 0, 0, 15, 4}, false, false, false, true, false},
        {"owner", {200, 50, 0, 0, 15, 4}, 99, 0, {200, 50, 0, 0, 15, 4}, false, false, false, false, true},
        {"after any command: period", {60, 50, 0, 0, 15, 4}, 7, 0, {100, 50, 0, 0, 15, 4}, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        // The rows show the clamps: position stays in low..high (40 gives 15), the period never
        // goes below 100, low stays one below high (20 gives 14), a high under low pulls low to
        // high minus 1 (4 gives 3), and the threshold never sits under high (4 becomes 15; high 80
        // lifts it to 80). The last row shows the 100 floor applies even after a command that
        // leaves the period alone.
        State s = c.before;
        const waitbox::CommandEffects e = waitbox::ApplyCommand(s, c.command, c.argument);
        EXPECT_TRUE(e.known) << c.what;
        EXPECT_EQ(s.periodMs, c.after.periodMs) << c.what;
        EXPECT_EQ(s.threshold, c.after.threshold) << c.what;
        EXPECT_EQ(s.steps, c.after.steps) << c.what;
        EXPECT_EQ(s.low, c.after.low) << c.what;
        EXPECT_EQ(s.high, c.after.high) << c.what;
        EXPECT_EQ(s.position, c.after.position) << c.what;
        EXPECT_EQ(e.startRun, c.startRun) << c.what;
        EXPECT_EQ(e.setRange, c.setRange) << c.what;
        EXPECT_EQ(e.setPosition, c.setPosition) << c.what;
        EXPECT_EQ(e.place, c.place) << c.what;
        EXPECT_EQ(e.setOwner, c.setOwner) << c.what;
    }
}

// Command 8 is reported as not known and leaves even an inconsistent state, period 60 and low 9
// above high 4, exactly as it was, so none of the clamps run.
TEST(WaitBoxCommands, UnknownCommandChangesNothing)
{
    State s{60, 5, 3, 9, 4, 2};   // even a state the rules would mend
    const waitbox::CommandEffects e = waitbox::ApplyCommand(s, 8, 1);
    EXPECT_FALSE(e.known);
    EXPECT_EQ(s.periodMs, 60);
    EXPECT_EQ(s.low, 9);
}

TEST(WaitBoxCommands, MainWindowSetUp)
{
    const State s = Configured();
    EXPECT_EQ(s.periodMs, 200);
    EXPECT_EQ(s.low, 0);
    EXPECT_EQ(s.high, 15);
    EXPECT_EQ(s.threshold, 150);
}

// With threshold 150, none of the forty steps jumps; the position climbs one per step and holds at
// 14, one below high, so it never reaches 15 on its own; only kFinish sets 15, and the step after
// that reports finished.
TEST(WaitBoxSteps, GlidesBelowTheEndUntilFinished)
{
    State s = Configured();
    waitbox::ApplyCommand(s, waitbox::kStart, 0);
    // Fourteen steps reach 14; then it waits there however long the work takes.
    for (int i = 1; i <= 40; ++i) {
        const waitbox::StepEffects e = waitbox::Step(s);
        EXPECT_FALSE(e.finished) << i;
        EXPECT_EQ(e.position, i < 14 ? i : 14) << i;
        EXPECT_FALSE(e.jump) << i;
    }
    waitbox::ApplyCommand(s, waitbox::kFinish, 0);
    const waitbox::StepEffects end = waitbox::Step(s);
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.position, 15);
}

// A default State has threshold 50; lowering it to 20 makes the 20th step after kStart the first
// that jumps, and every later step jumps too.
TEST(WaitBoxSteps, JumpsFromTheThresholdOn)
{
    State s;   // threshold 50, range 0..15
    waitbox::ApplyCommand(s, waitbox::kSetThreshold, 20);
    waitbox::ApplyCommand(s, waitbox::kStart, 0);
    for (int i = 1; i <= 19; ++i) EXPECT_FALSE(waitbox::Step(s).jump) << i;
    EXPECT_TRUE(waitbox::Step(s).jump);
    EXPECT_TRUE(waitbox::Step(s).jump);
    // A new run counts again from 0.
    waitbox::ApplyCommand(s, waitbox::kStart, 0);
    EXPECT_FALSE(waitbox::Step(s).jump);
}

// Setting the position to high by command is enough for the very next step to report finished,
// without kFinish.
TEST(WaitBoxSteps, FinishedAtOnceWhenSetToTheEnd)
{
    State s = Configured();
    waitbox::ApplyCommand(s, waitbox::kStart, 0);
    waitbox::ApplyCommand(s, waitbox::kSetPosition, 15);
    EXPECT_TRUE(waitbox::Step(s).finished);
}

} // namespace
