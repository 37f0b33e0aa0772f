// Mirvale.exe: the panel's entry point. It reads the command line, carries
// out the installer's autorun requests, keeps a second copy from starting,
// prepares the skin (paths, GDI+, private fonts), creates the six pages and
// runs the main window modally until the user quits.
#include <windows.h>
#include <commctrl.h>

#include "autorun_switch.h"
#include "command_line.h"
#include "dll_search_win.h"
#include "fan_dlg.h"
#include "fan_watcher_win.h"
#include "info_dlg.h"
#include "led_dlg.h"
#include "main_dlg.h"
#include "module_path.h"
#include "oc_dlg.h"
#include "program_log_win.h"
#include "profile_command_win.h"
#include "setting_dlg.h"
#include "settings_store.h"
#include "single_instance.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"
#include "status_dlg.h"
#include "wait_box_dlg.h"

namespace {

// Runs the panel's window until it ends; its exit code.
int RunPanel(const CMainDlg::StartOptions& start, const wchar_t* title);

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    diag::LoadDllsFromSystemOnly();
    // The run's log: start and end, driver failures, applies, crashes.
    diag::ProgramLog log(L"Mirvale", commandLine);

    // The panel's own fan watcher (started by the panel, never by a user).
    const cmdline::FanWatchOptions watch = cmdline::ParseFanWatchSwitch(commandLine);
    if (watch.watch)
        return fanmodes::RunFanWatch(watch.panelProcessId,
                                     reinterpret_cast<HWND>(static_cast<uintptr_t>(watch.panelWindow)),
                                     settings::kCompany, settings::kApp);

    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES
        | ICC_USEREX_CLASSES | ICC_COOL_CLASSES | ICC_INTERNET_CLASSES | ICC_PAGESCROLLER_CLASS
        | ICC_NATIVEFNTCTL_CLASS | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);

    // "/P n" and "/?" for scripts: a running panel applies the profile, or
    // this process does it hidden and ends.
    const profilecmd::Command profile = profilecmd::ParseProfileCommand(commandLine);
    if (profile.kind != profilecmd::Kind::kNone) {
        return profilecmd::RunProfileCommand(profile, PanelInstanceNames(), [&profile] {
            CMainDlg::StartOptions start;
            start.startHidden = true;
            start.selectedGpu = profile.gpuNumber > 0 ? profile.gpuNumber - 1 : 0;
            start.applyProfile = profile.profile;
            start.applyGpuNumber = profile.gpuNumber;
            return RunPanel(start, profilecmd::kApplyWindowTitle);
        });
    }

    const cmdline::PanelOptions options = cmdline::ParsePanelCommandLine(commandLine);
    if (options.install)
        return InstallAutorun(PanelAutorunNames(), RunningExecutablePath().c_str());
    if (options.uninstall)
        return UninstallAutorun(PanelAutorunNames());

    InstanceMutex mutex;
    if (SettleSingleInstance(options, PanelInstanceNames(), RestartPacing(), mutex)
        == InstanceOutcome::Exit) {
        diag::LogLine("start", "another copy runs: this one ends");
        return 0;
    }

    // A crash restart by the system would start a copy without the user.
    UnregisterApplicationRestart();

    CMainDlg::StartOptions start;
    start.startHidden = options.startHidden;
    start.restart = options.restart;
    start.selectedGpu = options.gpuIndex;
    return RunPanel(start, L"Kestrovan");
}

namespace {

int RunPanel(const CMainDlg::StartOptions& start, const wchar_t* title)
{
    GdiplusSession gdiplus;
    if (!gdiplus.Ok()) return 1;
    if (!SetSkinPathsFromProgram()) return 1;
    const SkinPaths& paths = GetSkinPaths();
    const std::wstring background = ReadSkinImagePathOr(L"DIALOG", L"Info", L"bg.jpg");
    const int margin = ReadSkinNumber(L"Margin");
    const int shrink = ReadSkinNumber(L"Shrink");
    const int fontOffset = ReadSkinNumber(L"Offset");
    RegisterSkinFonts(paths.uiFolder);

    INT_PTR code = profilecmd::kExitNotApplied;
    {
        // The wait box shown while settings are written; the main window
        // configures and drives it.
        WaitBoxDlg waitBox;
        waitBox.Create();

        SettingDlg setting;
        OCDlg overclock;
        FanDlg fan;
        LedDlg lighting;
        StatusDlg status(&fan);   // its fan graphs follow the fan page's order
        InfoDlg info;
        PanelPages pages;
        pages.setting = &setting;
        pages.overclock = &overclock;
        pages.fan = &fan;
        pages.lighting = &lighting;
        pages.status = &status;
        pages.info = &info;

        CMainDlg main(pages, start);
        main.SetWaitBox(waitBox.GetSafeHwnd());
        CCDlg::Placement reference;
        reference.width = 1920;
        reference.height = 1080;
        // Hidden until its pages and controls are built: the modal loop
        // shows it, so no half-built window is ever seen.
        main.SetSkin(title, background.c_str(), reference, margin, shrink, fontOffset, SW_HIDE,
                     false);
        code = main.DoModal(CMainDlg::kTemplateId, nullptr);
    }
    UnregisterSkinFonts(paths.uiFolder);
    // A normal panel ends with 0 whatever closed it; "/P" with its outcome.
    return start.applyProfile > 0 ? static_cast<int>(code) : 0;
}

} // namespace
