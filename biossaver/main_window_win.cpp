#include "main_window_win.h"

#include "log_files_win.h"
#include "results_win.h"
#include "run_record_win.h"

namespace tessaro {

namespace {

constexpr UINT_PTR kProgressTimer = 101;
constexpr UINT kProgressPeriodMs = 100;
// After 100 % the waiting window stays a moment so the user sees it full.
constexpr UINT_PTR kLingerTimer = 102;
constexpr UINT kLingerMs = 1500;

constexpr wchar_t kSessionEndReason[] =
    L"The display adapters are switched off while the video BIOS is read. "
    L"Tessaro switches them on again when the read has finished.";

bool SetPath(wchar_t (&target)[MAX_PATH], const std::wstring& path)
{
    if (path.size() >= MAX_PATH)
        return false;
    lstrcpynW(target, path.c_str(), MAX_PATH);
    return true;
}

} // namespace

bool MainWindow::Create(const wchar_t* className)
{
    // A message-only window would not be asked before the session ends.
    return CreateWindowExW(WS_EX_TOOLWINDOW, className, caption_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, instance_, this) != nullptr;
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<MainWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        switch (msg) {
        case WM_CREATE:
            self->OnCreate();
            return 0;
        case WM_TIMER:
            self->OnTimer(wParam);
            return 0;
        case WM_QUERYENDSESSION:
            if (self->MayEndSession())
                return TRUE;
            diag::LogLine("stop", "the end of the session is refused: the read is still running");
            return FALSE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void MainWindow::OnCreate()
{
    // The image and the log go into the run folder too: fixed names inside a
    // folder no one else has can neither collide nor be prepared by others.
    const bool placed = folder_.Create() && SetPath(job_.runFolder, folder_.Path()) &&
                        SetPath(job_.imagePath, folder_.Path() + L"\\~m0r.rom") &&
                        SetPath(job_.logPath, folder_.Path() + L"\\~g01.log");
    if (placed && !NoteRunFolder(folder_.Path()))
        diag::LogLine("apply", "the run folder could not be noted for a later start");
    if (!placed) {
        // Without a folder of its own the run writes nothing: the tool does
        // not start and the results have no lines.
        diag::LogLine("apply", "no private run folder could be made: the tool does not run");
        RemoveRunFiles();
        job_.runFolder[0] = job_.imagePath[0] = job_.logPath[0] = L'\0';
    }
    job_.payloadModule = instance_;

    waiting_.Create(instance_, caption_.c_str());
    SetTimer(hwnd_, kProgressTimer, kProgressPeriodMs, nullptr);
    worker_.Start(job_);
    if (worker_.IsRunning())
        ShutdownBlockReasonCreate(hwnd_, kSessionEndReason);
}

void MainWindow::RemoveRunFiles()
{
    worker_.Result().image.Release();
    worker_.Result().log.Release();
    folder_.Release();
    if (folder_.Path().empty() || DeleteFolderTree(folder_.Path()))
        ForgetRunFolder();
}

void MainWindow::OnTimer(UINT_PTR id)
{
    if (id == kProgressTimer) {
        bool last = false;
        waiting_.ShowPercent(progress_.Tick(worker_.IsFinished(), last));
        if (last) {
            ShutdownBlockReasonDestroy(hwnd_);
            KillTimer(hwnd_, kProgressTimer);
            SetTimer(hwnd_, kLingerTimer, kLingerMs, nullptr);
        }
        return;
    }
    if (id == kLingerTimer) {
        KillTimer(hwnd_, kLingerTimer);
        waiting_.Destroy();
        worker_.Join();
        ShowResultsAndSave(hwnd_, caption_.c_str(), worker_.Result());
        RemoveRunFiles();
        DestroyWindow(hwnd_);
    }
}

} // namespace tessaro
