// zentrac: runs the driver's automatic overclock scan on one GPU, shows its
// progress and then the scanned VF curve. Started by the panel with "/G<n>".
#include "command_line.h"
#include "dll_search_win.h"
#include "panel_windows_win.h"
#include "program_log_win.h"
#include "resource.h"
#include "win_owners.h"
#include "zentrac_dlg_win.h"

#include <windows.h>
#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    diag::LoadDllsFromSystemOnly();
    diag::ProgramLog log(L"zentrac", commandLine);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const int gpuIndex = cmdline::ParseScannerGpuIndex(commandLine);

    // One copy at a time; a second one ends at once, showing nothing.
    skin::UniqueHandle instance(CreateMutexW(nullptr, TRUE, L"Zentrac"));
    if (instance && GetLastError() == ERROR_ALREADY_EXISTS) {
        diag::LogLine("start", "another copy runs: this one ends");
        return 0;
    }

    TellPanelsScanStarts(FindPanelWindows());
    {
        CZentracDlg scan(gpuIndex);
        scan.DoModal(IDD_ZENTRAC, nullptr);
    }
    BringPanelsBack(FindPanelWindows());
    if (instance) ReleaseMutex(instance.Get());
    return 0;
}
