// The main window: message-only, never seen. It makes the run folder, shows
// the waiting window, starts the worker, counts on its timer and, when the
// tool has finished, shows the results; then the program ends.
#pragma once

#include "waiting_progress.h"
#include "waiting_window_win.h"
#include "worker_win.h"

#include <windows.h>

#include <string>

namespace tessaro {

class MainWindow {
public:
    MainWindow(HINSTANCE instance, int cardIndex, std::wstring caption)
        : instance_(instance), caption_(std::move(caption)) { job_.cardIndex = cardIndex; }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Registers nothing: the class is registered by the program with
    // MainWindow::Proc as its procedure.
    bool Create(const wchar_t* className);

    // The waiting window, for the message loop's dialog keys.
    HWND WaitingHandle() const { return waiting_.Handle(); }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void OnCreate();
    void OnTimer(UINT_PTR id);

    HINSTANCE instance_;
    std::wstring caption_;
    HWND hwnd_ = nullptr;
    Job job_;
    Worker worker_;
    WaitingWindow waiting_;
    WaitingProgress progress_;
};

} // namespace tessaro
