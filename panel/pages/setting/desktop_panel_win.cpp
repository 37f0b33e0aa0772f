/*
 * Starts or stops the desktop-panel program by its exe name. Stopping posts WM_CLOSE to its dialog
 * and waits one step before ending what is still listed; starting launches it from the UI folder
 * only when no such process is listed, then polls in 200 ms steps.
 */
#include "desktop_panel.h"

#include "app_settings.h"
#include "process_utils.h"
#include "settings_store.h"

#include <windows.h>
#include <shellapi.h>

namespace {

constexpr wchar_t kExeName[] = L"Q-VISTA.exe";
constexpr DWORD kStepMs = 200;
// 15 steps of 200 ms make the 3 s limit.
constexpr int kStartSteps = 15;

// The program's window is a dialog titled "R7M", or "Q-VISTA" in older versions.
HWND FindDesktopPanelWindow()
{
    HWND window = FindWindowW(L"#32770", L"R7M");
    return window ? window : FindWindowW(L"#32770", L"Q-VISTA");
}

void StopDesktopPanel()
{
    if (HWND window = FindDesktopPanelWindow()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        Sleep(kStepMs);
    }
    // Whatever is still listed after the close request is terminated by name.
    if (!IsProcessAbsent(kExeName))
        TerminateProcessesByName(kExeName);
}

void StartDesktopPanel(const std::wstring& uiFolder)
{
    if (!IsProcessAbsent(kExeName))
        return;
    // Plain concatenation: uiFolder must end with its separator.
    const std::wstring path = uiFolder + kExeName;
    // ShellExecuteW reports success with a value above 32.
    const HINSTANCE started =
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, uiFolder.c_str(), SW_SHOWNORMAL);
    // A program that did not start will not be listed: no point waiting.
    if (reinterpret_cast<INT_PTR>(started) <= 32)
        return;
    // Ends as soon as the program is listed, or after the last step.
    for (int step = 0; step < kStartSteps && IsProcessAbsent(kExeName); ++step)
        Sleep(kStepMs);
}

} // namespace

void ApplyDesktopPanelSetting(const std::wstring& uiFolder, bool on)
{
    if (on)
        StartDesktopPanel(uiFolder);
    else
        StopDesktopPanel();
}

void ApplyDesktopPanelSetting(const std::wstring& uiFolder)
{
    // The stored setting decides between start and stop.
    ApplyDesktopPanelSetting(uiFolder, settings::IsDesktopPanelOn(settings::kCompany, settings::kApp));
}
