#include "wait_box_dlg.h"

#include "dll_search_win.h"

#include <commctrl.h>

namespace {

// The panel's colours: the bar in the brand colour on a page face, framed
// by a hairline.
const COLORREF kBar = RGB(0xE3, 0x26, 0x2E);
const COLORREF kTrack = RGB(0x16, 0x1A, 0x21);
const COLORREF kFrame = RGB(0x2C, 0x32, 0x3D);

// Posted to itself when it lost the activation while shown.
const UINT kReclaimActivation = WM_APP + 1;

} // namespace

bool WaitBoxDlg::OnInitDialog()
{
    // A borderless pop-up above every window. Not layered: a layered window
    // without attributes is never shown.
    SetWindowLongPtrW(hwnd_, GWL_STYLE,
                      (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    const LONG_PTR removeEx = WS_EX_APPWINDOW | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE,
                      (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~removeEx) | WS_EX_COMPOSITED |
                          WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    frame_.Reset(CreateSolidBrush(kFrame));
    for (int id : {IDOK, IDCANCEL})
        if (HWND button = GetDlgItem(hwnd_, id)) ShowWindow(button, SW_HIDE);

    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 1, 1, 198, 38,
                           hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressId)),
                           GetModuleHandleW(nullptr), nullptr);
    if (bar_) {
        // Our own colours: no theme (an empty name does not end it everywhere).
        // UxTheme from the system folder only, never beside the program.
        using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
        const diag::SystemDll uxtheme(L"uxtheme.dll");
        if (const auto setTheme = uxtheme.Function<SetWindowThemeFn>("SetWindowTheme"))
            setTheme(bar_, L" ", L" ");
        SendMessageW(bar_, PBM_SETBARCOLOR, 0, kBar);
        SendMessageW(bar_, PBM_SETBKCOLOR, 0, kTrack);
        SendMessageW(bar_, PBM_SETRANGE32, 0, 15);
        SendMessageW(bar_, PBM_SETPOS, 0, 0);
    }
    Place();
    return false;
}

int WaitBoxDlg::GetBarPosition() const
{
    return bar_ ? static_cast<int>(SendMessageW(bar_, PBM_GETPOS, 0, 0)) : 0;
}

void WaitBoxDlg::ShowPosition(int position, bool jump) const
{
    if (!bar_) return;
    // Set from the end back to the position: drawn at once, without gliding.
    if (jump) SendMessageW(bar_, PBM_SETPOS, state_.high, 0);
    SendMessageW(bar_, PBM_SETPOS, position, 0);
}

void WaitBoxDlg::Place()
{
    if (!hwnd_) return;
    if (owner_ && ::IsWindow(owner_)) {
        RECT owner{}, box{};
        GetWindowRect(owner_, &owner);
        GetWindowRect(hwnd_, &box);
        const int w = box.right - box.left, h = box.bottom - box.top;
        SetWindowPos(hwnd_, HWND_TOPMOST, owner.left + (owner.right - owner.left - w) / 2,
                     owner.top + (owner.bottom - owner.top - h) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
        if (!IsWindowVisible(owner_)) ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    SetWindowPos(hwnd_, HWND_TOPMOST, x, y, kWidth, kHeight, SWP_NOACTIVATE);
    ShowWindow(hwnd_, SW_HIDE);
}

void WaitBoxDlg::RunCommand(int command, int argument, HWND window)
{
    const waitbox::CommandEffects effects = waitbox::ApplyCommand(state_, command, argument);
    if (!effects.known) return;
    if (effects.setOwner && window) {
        owner_ = window;
        // Owned: no taskbar button of its own, and it goes and comes with its owner.
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));
    }
    if (effects.setRange && bar_) SendMessageW(bar_, PBM_SETRANGE32, state_.low, state_.high);
    if (effects.startRun) {
        finishing_ = false;
        KillTimer(hwnd_, kFinishTimer);
        SetTimer(hwnd_, kStepTimer, static_cast<UINT>(state_.periodMs), nullptr);
    }
    if (effects.setPosition) ShowPosition(state_.position, false);
    if (effects.startRun || effects.place) Place();
    // Never over the user's program for a window in the tray.
    if (effects.startRun && (!owner_ || IsWindowVisible(owner_))) ShowWindow(hwnd_, SW_SHOW);
}

bool WaitBoxDlg::OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == kCommandMessage) {
        const unsigned words = static_cast<unsigned>(lParam);
        RunCommand(static_cast<int>(words & 0xFFFF), static_cast<int>(words >> 16),
                   reinterpret_cast<HWND>(wParam));
        *result = 0;
        return true;
    }
    if (msg == kReclaimActivation) {
        if (IsVisible()) {
            SetActiveWindow(hwnd_);
            SetForegroundWindow(hwnd_);
        }
        *result = 0;
        return true;
    }
    return false;
}

bool WaitBoxDlg::OnTimer(UINT_PTR id)
{
    if (id == kStepTimer) {
        const waitbox::StepEffects step = waitbox::Step(state_);
        if (step.finished) {
            // Shown full for one period, then gone.
            KillTimer(hwnd_, kStepTimer);
            finishing_ = true;
            SetTimer(hwnd_, kFinishTimer, static_cast<UINT>(state_.periodMs), nullptr);
        }
        ShowPosition(step.position, step.jump || step.finished);
        return true;
    }
    if (id == kFinishTimer) {
        KillTimer(hwnd_, kFinishTimer);
        if (finishing_) EndRun();
        return true;
    }
    return false;
}

void WaitBoxDlg::EndRun()
{
    finishing_ = false;
    ShowWindow(hwnd_, SW_HIDE);
    if (owner_ && ::IsWindow(owner_)) PostMessageW(owner_, kFinishedMessage, kFinishedWParam, kFinishedLParam);
}

bool WaitBoxDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_ACTIVATE:
        // While it runs the box stays in front of everything.
        if (LOWORD(wParam) == WA_INACTIVE && IsVisible()) PostMessageW(hwnd_, kReclaimActivation, 0, 0);
        return false;
    case WM_CTLCOLORDLG:
        *result = reinterpret_cast<LRESULT>(frame_.Get());
        return frame_.Get() != nullptr;
    default:
        return skin::Dialog::OnMessage(msg, wParam, lParam, result);
    }
}

void WaitBoxDlg::OnDestroy()
{
    KillTimer(hwnd_, kStepTimer);
    KillTimer(hwnd_, kFinishTimer);
    finishing_ = false;
    bar_ = nullptr;
}
