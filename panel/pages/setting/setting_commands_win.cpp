// What the settings page's clicks do: each option is written at once and
// put into effect; the size sliders' choice is written to the layout file
// and takes effect through a restart.
#include "setting_dlg.h"

#include "app_settings.h"
#include "autorun_switch.h"
#include "desktop_panel.h"
#include "module_path.h"
#include "setting_ids.h"
#include "settings_store.h"
#include "skin_files.h"

#include <shellapi.h>

namespace {

using namespace setting;

void WriteSetting(const wchar_t* name, const wchar_t* text)
{
    settings::WriteAppText(settings::kCompany, settings::kApp, name, text);
}

void WriteFlag(const wchar_t* name, bool on) { WriteSetting(name, on ? L"1" : L"0"); }

} // namespace

bool SettingDlg::OnClicked(int id)
{
    if (id >= kFirstOptionId && id <= kLastOptionId) {
        OnOptionClicked(id);
        return true;
    }
    if (id == kCheckTryOverclock) {
        WriteFlag(L"TryOverclock", IsChecked(kCheckTryOverclock));
        return true;
    }
    if (OnHotkeyOptionClicked(id) || OnProgramRulesClicked(id))
        return true;
    if (id == kPhotoAdd || id == kPhotoReset) {
        if (Host())
            id == kPhotoAdd ? Host()->ChoosePicture() : Host()->ResetPicture();
        return true;
    }
    if (id >= kFirstGadgetButton && id <= kLastGadgetButton) {
        if (Host())
            Host()->ChooseGadgetReading(id - kFirstGadgetButton + 1);
        return true;
    }
    if (id == kApply) {
        OnApplySize();
        return true;
    }
    return false;
}

// The interval field's text is stored as typed; the period in use is kept
// within 1..99 seconds.
void SettingDlg::StoreInterval() const
{
    wchar_t text[8] = {};
    GetWindowTextW(interval_.GetSafeHwnd(), text, 8);
    WriteSetting(L"Interval", text);
    if (Host())
        Host()->SetRefreshInterval(setting::IntervalInUse(text));
}

void SettingDlg::OnOptionClicked(int id)
{
    StoreInterval();
    const bool checked = IsChecked(id);
    switch (id) {
    case kCheckStartup: {
        // The box shows what the scheduler holds after the elevated run; a
        // declined prompt puts it back.
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        const bool on = SwitchAutorunElevated(Host() ? Host()->MainWindow() : hwnd_, checked,
                                              PanelAutorunNames(),
                                              RunningExecutablePath().c_str());
        SetCursor(previous);
        SetCheck(id, on);
        ShowAutorunRights(on);
        break;
    }
    case kCheckToolTips:
        WriteFlag(L"ToolTips", checked);
        if (Host())
            Host()->ApplyTooltipSetting();
        else
            ApplyTooltipSetting();
        break;
    case kCheckDesktopPanel:
        WriteFlag(L"Q-VISTA", checked);
        ApplyDesktopPanelSetting(GetSkinPaths().uiFolder);
        break;
    case kCheckCurrentClock:
    case kCheckBaseClock:
    case kCheckBoostClock:
        OnMeterModeClicked(id);
        break;
    case kCheckTempUnit:
        WriteFlag(L"TemperatureUnit", checked);
        if (Host())
            Host()->TemperatureUnitChanged();
        break;
    case kCheckQuitRestore:
        WriteFlag(L"QuitState", checked);
        break;
    default:   // the warning box and its sub-options
        OnWarnBoxClicked(id);
        break;
    }
}

void SettingDlg::OnMeterModeClicked(int id)
{
    for (int box = setting::kCheckCurrentClock; box <= setting::kCheckBoostClock; ++box)
        SetCheck(box, box == id);
    WriteSetting(L"MeterMode", std::to_wstring(setting::MeterModeFromBox(id)).c_str());
    if (Host())
        Host()->ReloadMeterMode();
}

void SettingDlg::OnWarnBoxClicked(int id)
{
    setting::WarnBoxes boxes;
    boxes.warn = IsChecked(setting::kCheckWarnMsg);
    boxes.t75 = IsChecked(setting::kCheckWarnT75);
    boxes.t85 = IsChecked(setting::kCheckWarnT85);
    boxes.subShown = IsWindowVisible(GetDlgItem(hwnd_, setting::kCheckWarnT75)) != FALSE;
    boxes = setting::AfterWarnClick(id, boxes);
    ShowWarnBoxes(boxes);
    WriteSetting(L"WarnMsg", std::to_wstring(setting::WarnMsgFromBoxes(boxes)).c_str());
}

// Writes the chosen window width and font offset into the layout file and
// starts the panel again with "/R": the new copy closes this one. When the
// layout file cannot be written (a folder the user may not write), a
// restart would change nothing, so the panel stays as it is. The user is
// told first (a window that vanishes looks like a crash) and may keep the
// panel as it is; after the restart he is back on this page.
void SettingDlg::OnApplySize()
{
    const HWND owner = Host() ? Host()->MainWindow() : hwnd_;
    if (MessageBoxW(owner,
                    L"Kestrovan starts again to take the new window size.\n"
                    L"It comes back on this page in a moment.",
                    L"Window size - Kestrovan", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    const SkinPaths& paths = GetSkinPaths();
    const std::wstring shrink =
        std::to_wstring(setting::ShrinkFromSliderPosition(sizeSlider_.GetPos()));
    const std::wstring offset =
        std::to_wstring(setting::FontOffsetFromSliderPosition(fontSlider_.GetPos()));
    if (!WritePrivateProfileStringW(L"DIALOG", L"Shrink", shrink.c_str(), paths.layoutFile.c_str())
        || !WritePrivateProfileStringW(L"DIALOG", L"Offset", offset.c_str(),
                                       paths.layoutFile.c_str()))
        return;
    if (Host()) Host()->PrepareRestart();
    const std::wstring exe = RunningExecutablePath();
    ShellExecuteW(nullptr, L"open", exe.c_str(), L"/R", paths.uiFolder.c_str(), SW_SHOWNORMAL);
}

void SettingDlg::OnPanelStarted() { ApplyDesktopPanelSetting(GetSkinPaths().uiFolder); }
