// SettingDlg: the panel's own options (template 141): start with Windows,
// tooltips, the clock the meter shows, the temperature unit, restore on
// quit, the warning messages, the desktop-panel program, the main window's
// picture and gadgets, and the window and font size (applied by a restart).
// Every option is written the moment it is clicked.
//
// setting_dlg.cpp builds the page and shows the stored values;
// setting_commands_win.cpp carries out the clicks.
#pragma once

#include "button_ctrl.h"
#include "control.h"
#include "control_static.h"
#include "panel_page.h"
#include "setting_rules.h"
#include "slider_control2.h"
#include "tooltip.h"
#include "transparent_static2.h"
#include "win_owners.h"

class SettingDlg : public PanelPage {
public:
    SettingDlg() : PanelPage(141) {}

    // Shows the stored settings; also after a GPU change.
    void LoadSettings();
    // Builds the page's tooltips once, then switches them on or off by the
    // "ToolTips" setting.
    void ApplyTooltipSetting();

    void OnGpuChanged() override { LoadSettings(); }
    void SetupTooltips() override { ApplyTooltipSetting(); }
    void SetTooltipRelay(bool relay) override { relayOff_ = !relay; }
    void OnPanelStarted() override;

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnInitDialog() override;
    bool OnShowWindow(bool show, int status) override;
    bool OnClicked(int id) override;
    bool OnScroll(int id, int code, bool vertical) override;

private:
    // The eleven option boxes, their labels and keys.
    static constexpr int kOptionCount = 11;
    static constexpr int kHeadingCount = 3;
    static constexpr int kGadgetCount = 8;

    void CreateOptions(double s);
    void CreateSizeControls(double s);
    // setting_hotkeys_win.cpp
    void CreateHotkeyOption(double s);
    void LoadHotkeyOption() const;
    bool OnHotkeyOptionClicked(int id);
    void CreateTrialOption(double s);
    // setting_program_rules_win.cpp
    void CreateProgramRulesOption(double s);
    void LoadProgramRulesOption() const;
    bool OnProgramRulesClicked(int id);
    void ShowSizeValues();
    void ShowControl(int id, bool show) const;
    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked) const;
    void ShowWarnBoxes(const setting::WarnBoxes& boxes) const;

    // setting_commands_win.cpp
    void StoreInterval() const;
    // The start-with-Windows label says when the logon task runs the panel
    // with the user's own rights (a copy the user's programs can change).
    void ShowAutorunRights(bool on) const;
    void OnOptionClicked(int id);
    void OnMeterModeClicked(int id);
    void OnWarnBoxClicked(int id);
    void OnApplySize();

    skin::Font textFont_, bigFont_;
    skin::ButtonControl hotkeyCheck_;
    CTransparentStatic2 hotkeyLabel_;
    skin::Control interval_;
    skin::ButtonControl checks_[kOptionCount];
    skin::ButtonControl trialCheck_;
    CTransparentStatic2 trialLabel_;
    CButtonCtrl programRules_;
    CTransparentStatic2 programRulesLabel_;
    CTransparentStatic2 labels_[kOptionCount];
    CTransparentStatic2 headings_[kHeadingCount];
    CControlStatic separators_[2], topZone_;
    CCButton photoAdd_;
    CButtonCtrl photoReset_;
    CCButton gadgets_[kGadgetCount];
    CTransparentStatic2 sizeLabel_, fontLabel_, sizeValue_, fontValue_;
    CSliderControl2 sizeSlider_, fontSlider_;
    CButtonCtrl apply_;
    skin::ToolTip tooltip_;
    bool relayOff_ = false;
};
