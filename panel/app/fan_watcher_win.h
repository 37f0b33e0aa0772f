// The fan watcher: while a fan runs on the panel's own curve, the fan holds
// whatever duty the panel last set, so a panel that is killed or hangs would
// leave it there however hot the card gets. A second copy of the program,
// started in its watching mode ("/WATCHFANS", command_line.h), waits on the
// panel and returns those fans to the driver's automatic control when the
// panel ends without its clean exit or stops answering.
//
// The panel side (FanWatcher) starts it while any fan runs on a panel curve
// and ends it, quietly, when none does or at the clean exit (which releases
// the fans itself). It works the same on the real driver: the watcher binds
// the driver on its own only to release the fans.
#pragma once

#include <windows.h>

#include "win_owners.h"

namespace fanmodes {

class FanWatcher {
public:
    FanWatcher() = default;
    ~FanWatcher() { Stop(); }
    FanWatcher(const FanWatcher&) = delete;
    FanWatcher& operator=(const FanWatcher&) = delete;

    // Starts the watcher for the panel's main window, unless one runs;
    // false when it cannot be started.
    bool Start(HWND panel);
    // Ends a running watcher without touching the fans.
    void Stop();
    bool Running() const;

private:
    skin::UniqueHandle process_;
    skin::UniqueHandle quit_;   // set: the watcher ends quietly
};

// The watching mode itself: returns when the panel process ends (the fans
// released first), or quietly when the panel says so. Exit code.
int RunFanWatch(unsigned long panelProcessId, HWND panelWindow, const wchar_t* company, const wchar_t* app);

} // namespace fanmodes
