/*
 * Decides at start whether this copy of the panel goes on, using a named mutex and the first
 * copy's dialog window. The mutex handle goes into InstanceMutex, which closes it on destruction.
 */
#include "single_instance.h"

namespace {

HWND FindRunningCopy(const wchar_t* title)
{
    // "#32770" is the system dialog class, so only a dialog with this title matches.
    return FindWindowW(L"#32770", title);   // the dialog class
}

} // namespace

InstanceNames PanelInstanceNames()
{
    return {L"Mirvale", L"Kestrovan"};
}

InstanceOutcome SettleSingleInstance(const cmdline::PanelOptions& options,
                                     const InstanceNames& names, const RestartPacing& pacing,
                                     InstanceMutex& mutex)
{
    *mutex.Receive() = CreateMutexW(nullptr, TRUE, names.mutexName);
    // GetLastError must be read right after CreateMutexW. A handle together with
    // ERROR_ALREADY_EXISTS means another copy created the mutex first.
    if (!*mutex.Receive() || GetLastError() != ERROR_ALREADY_EXISTS)
        return InstanceOutcome::Start;

    if (options.startHidden)
        return InstanceOutcome::Exit;

    if (options.restart) {
        // With the default pacing of 10 attempts 1000 ms apart, this waits about ten seconds at
        // most, and the copy starts even if the window is still there after the last attempt.
        for (int attempt = 0; attempt < pacing.attempts; ++attempt) {
            const HWND running = FindRunningCopy(names.windowTitle);
            if (!running)
                break;
            PostMessageW(running, WM_CLOSE, 0, 0);
            Sleep(pacing.waitMs);
        }
        return InstanceOutcome::Start;
    }

    const HWND running = FindRunningCopy(names.windowTitle);
    if (!running)
        return InstanceOutcome::Start;   // the other copy is still starting, or hung
    // The message is posted rather than sent, so a busy first copy cannot block this one.
    PostMessageW(running, kShowPanelMessage, 0, kShowPanelParam);
    SetForegroundWindow(running);
    return InstanceOutcome::Exit;
}
