// The main window: a top-level window that is never shown (so that it hears
// of the end of the Windows session). It makes the run folder, shows the
// waiting window, starts the worker, counts on its timer and, when the tool
// has finished, shows the results; then the program ends.
#pragma once

#include "run_folder_win.h"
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
    // The session may end only while the adapters are surely on.
    bool MayEndSession() const { return !worker_.IsRunning(); }
    // Removes everything the run made; the record of it goes with it.
    void RemoveRunFiles();

    HINSTANCE instance_;
    std::wstring caption_;
    HWND hwnd_ = nullptr;
    Job job_;
    RunFolder folder_;
    Worker worker_;
    WaitingWindow waiting_;
    WaitingProgress progress_;
};

} // namespace tessaro
