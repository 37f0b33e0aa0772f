// Keeping one copy of the panel: a named mutex held for the life of the
// process, and what a second copy does about the first one's window.
#pragma once

#include <windows.h>

#include "command_line.h"

struct InstanceNames {
    const wchar_t* mutexName;     // "Mirvale"
    const wchar_t* windowTitle;   // "Kestrovan": the running copy's dialog window
};

InstanceNames PanelInstanceNames();

// The panel's "show yourself" request: message 2048 with this lParam, as a
// left click on its tray icon gives.
constexpr UINT kShowPanelMessage = 2048;
constexpr LPARAM kShowPanelParam = 0x10202;

// Time between attempts to close a running copy for "/R", and their number.
struct RestartPacing {
    DWORD waitMs = 1000;
    int attempts = 10;
};

// Owns the mutex once taken; closes it when the process no longer runs.
class InstanceMutex {
public:
    InstanceMutex() = default;
    ~InstanceMutex() { if (handle_) CloseHandle(handle_); }
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;
    HANDLE* Receive() { return &handle_; }

private:
    HANDLE handle_ = nullptr;
};

enum class InstanceOutcome {
    Start,   // go on starting this copy
    Exit,    // another copy runs (and was told to show itself, or "/A")
};

// Creates the mutex, initially owned, into mutex. When it existed already:
// with "/A" exit silently; with the restart flag post WM_CLOSE to the running
// copy's window up to pacing.attempts times, pacing.waitMs apart, until none
// is found, then start; otherwise, when its window is found, post it the show
// request, bring it to the foreground and exit, else start. A mutex that
// cannot be created at all does not stop the start.
InstanceOutcome SettleSingleInstance(const cmdline::PanelOptions& options,
                                     const InstanceNames& names, const RestartPacing& pacing,
                                     InstanceMutex& mutex);
