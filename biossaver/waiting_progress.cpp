#include "waiting_progress.h"

namespace tessaro {

long WaitingProgress::Tick(bool finished, bool& last)
{
    // Once the tool is done there is nothing left to wait for: show 100 now
    // rather than count on from wherever the counter stands.
    last = finished;
    if (finished)
        return 100;
    const long shown = counter_;
    if (counter_ < 99)
        ++counter_;
    return shown;
}

std::wstring WaitingText(long percent)
{
    return L"Waiting..." + std::to_wstring(percent) + L"%";
}

} // namespace tessaro
