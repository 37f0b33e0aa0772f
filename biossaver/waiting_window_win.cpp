#include "waiting_window_win.h"

#include "resource.h"
#include "waiting_progress.h"

namespace tessaro {

INT_PTR CALLBACK WaitingWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(hwnd);
            return TRUE;
        }
        break;
    case WM_NCDESTROY:
        // Tell the owner object its window is gone, whoever closed it.
        if (auto* self = reinterpret_cast<WaitingWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER)))
            self->hwnd_ = nullptr;
        break;
    }
    return FALSE;
}

bool WaitingWindow::Create(HINSTANCE instance, const wchar_t* title)
{
    hwnd_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_WAITING), nullptr, &WaitingWindow::Proc,
                               reinterpret_cast<LPARAM>(this));
    if (!hwnd_)
        return false;
    // No caption is drawn; the title names the window to the task switcher.
    SetWindowTextW(hwnd_, title);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
    return true;
}

void WaitingWindow::ShowPercent(long percent)
{
    if (hwnd_)
        SetDlgItemTextW(hwnd_, IDC_WAITING_TEXT, WaitingText(percent).c_str());
}

void WaitingWindow::Destroy()
{
    if (hwnd_)
        DestroyWindow(hwnd_); // WM_NCDESTROY clears hwnd_
}

} // namespace tessaro
