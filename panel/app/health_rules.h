// What the health watch warns of, decided from readings alone: a GPU above
// 84 degree C runs hot; a GPU above 74 degree C whose fans all stand still
// has stopped fans. One warning is shown at a time, the hot one first;
// "WarnMsg" silences either. A fan that cannot be read is unknown, never
// "stopped".
//
// Portable: no Windows headers.
#pragma once

namespace health {

constexpr int kHotAboveC = 84;
constexpr int kWarmAboveC = 74;

// "WarnMsg" bits (the settings store names them too).
constexpr int kMuteHot = 1;
constexpr int kMuteStoppedFans = 2;

// One tachometer: whether it could be read, and its speed.
struct TachReading {
    bool read = false;
    int rpm = 0;
};

enum class FanState {
    kSpinning,   // some fan turns
    kStopped,    // every fan was read and stands still
    kUnknown,    // none turns, but at least one could not be read
};

// The fans of one GPU from its tachometer readings (count 0: unknown).
FanState CombineTachReadings(const TachReading* readings, int count);

struct GpuHealth {
    int temperatureC = 0;
    FanState fans = FanState::kUnknown;
    bool temperatureRead = true;   // false: the temperature is unknown, not cold
};

enum class Warning { kNone, kHot, kStoppedFans };

// The warning to show for all GPUs: hot when any GPU is hot and hot warnings
// are not muted; else stopped fans when any GPU above 74 degree C (hot or
// not) has stopped fans and that warning is not muted; else none. A GPU
// whose temperature could not be read decides nothing.
Warning ChooseWarning(const GpuHealth* gpus, int count, int warnMsgFlags);

// The box's text for a warning ("" for none).
const wchar_t* WarningText(Warning warning);

// What the watch does with the warning box.
enum class BoxStep {
    kLeave,          // nothing: a visible box keeps its text and stays where it is
    kShowAndRaise,   // set the text, show the box and bring it forward
    kClearAndHide,   // no warning and no box: clear the text, keep it hidden
};

// A visible box only comes forward when its text changes; once the warning
// is over it stays open until the user closes it. A hidden box is shown
// for any warning.
BoxStep NextBoxStep(bool boxVisible, const wchar_t* shownText, Warning warning);

} // namespace health
