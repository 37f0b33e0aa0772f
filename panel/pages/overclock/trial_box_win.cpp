/*
 * Runs the trial box's countdown. StartTrial creates the dialog once, shows it topmost and starts
 * a one-second timer; each tick lowers secondsLeft_ and rewrites the text. At zero or on Cancel,
 * Revert hides the box and asks the owner to revert; when the owner refuses, reverting_ makes each
 * later tick retry instead of counting. EndTrial clears the owner, after which a tick only kills
 * the timer.
 */
#include "trial_box_win.h"

#include "skin_files.h"

#include <string>

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 1000;
// While the owner cannot revert yet (a busy period runs).
constexpr UINT kRetryMs = 250;

} // namespace

void TrialBox::StartTrial(HWND panel, Owner* owner)
{
    // A later trial reuses the window and restarts the countdown from kTrialSeconds.
    if (!hwnd_ && !Create(kTemplateId, panel)) return;
    owner_ = owner;
    reverting_ = false;
    secondsLeft_ = kTrialSeconds;
    ShowCountdown();
    Centre();
    // Above the pages, which come forward when the Save's busy period ends.
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd_);
    SetTimer(hwnd_, kTickTimer, kTickMs, nullptr);
}

void TrialBox::EndTrial()
{
    owner_ = nullptr;
    reverting_ = false;
    if (!hwnd_) return;
    KillTimer(hwnd_, kTickTimer);
    ShowWindow(hwnd_, SW_HIDE);
}

void TrialBox::ShowCountdown()
{
    const std::wstring text = ReadSkinText(L"OverClock", L"TrialCountdown", L"The previous settings return in") +
                              L" " + std::to_wstring(secondsLeft_) + L" s.";
    SetDlgItemTextW(hwnd_, kTextId, text.c_str());
}

void TrialBox::Revert()
{
    if (!owner_) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    reverting_ = true;
    ShowWindow(hwnd_, SW_HIDE);
    Owner* owner = owner_;
    if (owner->RevertTrial()) {
        EndTrial();
        return;
    }
    // Same timer id: the one-second period becomes the retry period.
    SetTimer(hwnd_, kTickTimer, kRetryMs, nullptr);
}

void TrialBox::Tick()
{
    if (!owner_) {
        KillTimer(hwnd_, kTickTimer);
        return;
    }
    if (reverting_) {
        Revert();
        return;
    }
    // Counting from 15, the fifteenth tick reaches 0 and reverts.
    if (--secondsLeft_ <= 0) {
        Revert();
        return;
    }
    ShowCountdown();
}

bool TrialBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_TIMER:
        if (wParam != kTickTimer) break;
        Tick();
        *result = 0;
        return true;
    default:
        break;
    }
    return PlainBox::OnMessage(msg, wParam, lParam, result);
}
