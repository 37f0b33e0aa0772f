// Mirvale.exe: the panel's entry point. It reads the command line, carries
// out the installer's autorun requests, and keeps a second copy from
// starting. The main window comes next: skin paths, GDI+, private fonts, the
// wait box and the modal main dialog are started here once they exist; until
// then the program stops where the main window would be created.
#include <windows.h>
#include <commctrl.h>

#include "autorun_switch.h"
#include "command_line.h"
#include "module_path.h"
#include "single_instance.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES
        | ICC_USEREX_CLASSES | ICC_COOL_CLASSES | ICC_INTERNET_CLASSES | ICC_PAGESCROLLER_CLASS
        | ICC_NATIVEFNTCTL_CLASS | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);

    const cmdline::PanelOptions options = cmdline::ParsePanelCommandLine(commandLine);
    if (options.install)
        return InstallAutorun(PanelAutorunNames(), RunningExecutablePath().c_str());
    if (options.uninstall)
        return UninstallAutorun(PanelAutorunNames());

    InstanceMutex mutex;
    if (SettleSingleInstance(options, PanelInstanceNames(), RestartPacing(), mutex)
        == InstanceOutcome::Exit)
        return 0;

    // A crash restart by the system would start a copy without the user.
    UnregisterApplicationRestart();

    // The main window continues from here.
    return 0;
}
