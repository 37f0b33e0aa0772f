// The counter of the waiting window: it runs up once per tick but holds at
// 99 until the worker has finished, then shows 100 exactly once.
// Portable: no Windows headers.
#pragma once

#include <string>

namespace tessaro {

class WaitingProgress {
public:
    // One timer tick. `finished` is the worker's completion signal as read
    // now. Returns the value to show; `last` becomes true on the tick that
    // shows 100, after which the timer stops.
    long Tick(bool finished, bool& last);

private:
    long counter_ = 0;
};

// "Waiting...37%"
std::wstring WaitingText(long percent);

} // namespace tessaro
