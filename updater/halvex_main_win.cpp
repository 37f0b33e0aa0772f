// Halvex: updates the lighting controller firmware of one NVIDIA card.
#include <windows.h>
#include <commctrl.h>

#include "command_line.h"
#include "dll_search_win.h"
#include "halvex_dlg_win.h"
#include "halvex_texts.h"
#include "program_log_win.h"
#include "resource.h"

namespace halvex {

class CHalvexApp {
public:
    int Run(const wchar_t* commandLine);

private:
    static void BringFirstCopyForward();
};

// Finds the running copy's dialog by the standard dialog class and the same kDialogTitle this
// copy's dialog carries; if no such window is found, there is nothing to raise.
void CHalvexApp::BringFirstCopyForward()
{
    HWND first = FindWindowW(L"#32770", kDialogTitle);
    if (!first)
        return;
    if (IsWindowVisible(first))   // still opening: it shows itself when ready
        ShowWindow(first, SW_RESTORE);
    SetForegroundWindow(first);
}

int CHalvexApp::Run(const wchar_t* commandLine)
{
    const cmdline::UpdaterOptions parsed = cmdline::ParseUpdaterCommandLine(commandLine);
    HalvexOptions options;
    options.gpuIndex = parsed.gpuIndex;
    options.force = parsed.force;
    options.imageOverride = parsed.imageOverride;
#ifdef HALVEX_SHORT_ENTER_DELAYS
    options.enterDelay = ShortEnterDelayMs;   // test twin only
#endif

    // The mutex is asked for with initial ownership. When the name already exists, the returned
    // handle does not own it, so this copy closes it and only brings the first copy's window
    // forward.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        diag::LogLine("start", "another copy runs: this one ends");
        CloseHandle(mutex);
        BringFirstCopyForward();
        return 0;
    }

    // The progress class is registered before the dialog is created, so the dialog's progress bar
    // can be made.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    CHalvexDlg dialog(options);
    const INT_PTR result = dialog.DoModal(IDD_HALVEX, nullptr);

    // If the mutex could not be created, the dialog still runs without the guard, and there is no
    // handle to release.
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    // A negative dialog result becomes exit code 1. Any other result becomes 0, whichever way the
    // dialog ended.
    return result < 0 ? 1 : 0;
}

} // namespace halvex

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    diag::LoadDllsFromSystemOnly();
    diag::ProgramLog log(L"Halvex", commandLine);
    halvex::CHalvexApp app;
    return app.Run(commandLine);
}
