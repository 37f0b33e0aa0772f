// The waiting window (dialog 129): a captionless, always-on-top box in the
// middle of the screen with one line of text. Enter and Esc close it; the
// work goes on regardless.
#pragma once

#include <windows.h>

namespace tessaro {

class WaitingWindow {
public:
    WaitingWindow() = default;
    WaitingWindow(const WaitingWindow&) = delete;
    WaitingWindow& operator=(const WaitingWindow&) = delete;
    ~WaitingWindow() { Destroy(); }

    // Creates the window, shows it and brings it to the front.
    bool Create(HINSTANCE instance, const wchar_t* title);
    void ShowPercent(long percent);
    void Destroy();

    // The window while it exists (the user may close it first), else null.
    HWND Handle() const { return hwnd_; }

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

} // namespace tessaro
