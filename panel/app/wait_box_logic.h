// The wait box's progress rules: its commands (message 2051, the command in
// the low word of lParam, its argument in the high word) and the step its
// timer takes. The window (wait_box_dlg.h) only carries out the effects.
//
// Portable: no Windows headers.
#pragma once

namespace waitbox {

// Commands.
enum Command {
    kFinish = 0,        // position = high: the next step ends the run
    kStart = 1,         // a new run: steps 0, position low, timer (re)started, placed, shown
    kSetPosition = 2,   // position = argument, held to low..high
    kSetPeriod = 3,     // step period in ms
    kSetLow = 4,
    kSetHigh = 5,
    kSetThreshold = 6,  // steps after which the bar jumps instead of gliding
    kPlace = 7,         // place the box (centred on its owner or the screen)
    kSetOwner = 99,     // owner = the window in wParam, when not null
};

constexpr int kMinPeriodMs = 100;

struct State {
    int periodMs = 200;
    int threshold = 50;
    int steps = 0;
    int low = 0;
    int high = 15;
    int position = 0;
};

// What the window must do after a command, besides showing state.
struct CommandEffects {
    bool known = true;          // false: not a command of the box, state unchanged
    bool setRange = false;      // the bar's range is now low..high
    bool setPosition = false;   // the bar's position is now position
    bool startRun = false;      // (re)start the step timer with periodMs, place and show the box
    bool place = false;         // place the box
    bool setOwner = false;      // take the window in wParam as owner
};

// Applies one command, then the rules that hold after every command: the
// period is at least 100 ms; a high below low makes low = high - 1; the
// threshold is at least high - low.
CommandEffects ApplyCommand(State& state, int command, int argument);

// One step of the timer.
struct StepEffects {
    bool finished = false;   // stop the timer, show high, wait one period, hide, tell the owner
    bool jump = false;       // draw the position at once (past the threshold), without gliding
    int position = 0;        // the bar's new position
};

// Below high the bar moves on by one but never reaches high by itself; at
// high (someone finished the run) the run ends. From the step whose count
// reaches the threshold on, the bar jumps to its position.
StepEffects Step(State& state);

} // namespace waitbox
