// LedDlg: creation, refresh, layout and the mode buttons.
#include "led_dlg.h"

#include "app_settings.h"
#include "controller.h"
#include "firmware_images.h"
#include "lighting_modes.h"
#include "settings_store.h"
#include "skin_files.h"

using namespace ledpage;
using lighting::Capability;
using lighting::LedKey;

bool LedDlg::OnInitDialog()
{
    // The base dialog set-up runs before the controls are created from the skin; everything is
    // then hidden, and only UpdateLayout, reached through Refresh, shows what the current
    // controller offers.
    CCDlg::OnInitDialog();
    CreateControls();
    // Nothing but the page frame until the first layout.
    apply_.Show(SW_HIDE);
    for (int id = kFirstParameterSlider; id <= kLastParameterSlider; ++id) ShowControl(id, false);
    for (int id = kFirstMarker; id <= kLastSwatch; ++id) ShowControl(id, false);
    HideColourEditor();
    SetupTooltips();
    Refresh();
    return true;
}

// These three go through Host() unchecked, so callers must already know a host exists, as Refresh
// and the click and scroll handlers test first.
lighting::LightingModes& LedDlg::Modes() const { return Host()->Lighting(); }
lighting::LedSettings& LedDlg::Settings() const { return Host()->Lighting().Settings(); }
int LedDlg::Gpu() const { return Host()->SelectedGpu(); }

int LedDlg::CheckedModeButton() const
{
    // Buttons that map to no mode (ModeOfButton below zero) are reported as lighting::kNoButton.
    const int mode = ModeOfButton(checkedButton_);
    return mode < 0 ? lighting::kNoButton : mode;
}

skin::Wnd* LedDlg::Control(int id)
{
    if (id >= kFirstParameterSlider && id <= kLastParameterSlider) return ParameterSlider(id);
    // Each caption's identifier is its slider's plus 19, so kFirstParameterSlider + 19 gives
    // parameterCaptions_[0].
    if (id >= kFirstParameterSlider + 19 && id <= kLastParameterSlider + 19)
        return &parameterCaptions_[id - kFirstParameterSlider - 19];
    if (id >= kFirstMarker && id <= kLastMarker) return &markers_[id - kFirstMarker];
    if (id >= kFirstSwatch && id <= kLastSwatch) return Swatch(id);
    return nullptr;
}

void LedDlg::ShowControl(int id, bool show)
{
    skin::Wnd* control = Control(id);
    // Unknown identifiers and controls whose window was never created are skipped; a parameter
    // slider takes its caption along in the same call.
    if (!control || !control->GetSafeHwnd()) return;
    control->Show(show ? SW_SHOWNA : SW_HIDE);
    if (id >= kFirstParameterSlider && id <= kLastParameterSlider) ShowControl(CaptionOfSlider(id), show);
}

void LedDlg::Refresh()
{
    // Does nothing before the window exists or when no host is attached.
    if (!IsWindow() || !Host()) return;
    lighting::Controller& controller = Host()->LightingController();
    // Every GPU identified first, so that the stored mode is read for the
    // controller the card has now.
    controller.RefreshTable();
    // The GPU is selected before its LED settings are loaded, so Settings() below reads that
    // card's values.
    Modes().SetCurrentGpu(Gpu());
    Modes().LoadLedSettings();
    caps_.code = controller.Code(Gpu());
    // Every capability from 0 up to DriverRgbw is asked of the controller and copied into caps_,
    // which CurrentIs and the layout functions read.
    for (int c = 0; c <= int(Capability::DriverRgbw); ++c) caps_.has[c] = controller.HasCapability(Gpu(), Capability(c));

    ShowSwatchColours();
    ShowSliderValues();
    syncOnOff_.SetChecked(Settings()[lighting::kLedARGBSync] != 0);
    autoArgb_.SetChecked(Settings()[lighting::kLedAutoARGB] != 0);

    // The button is the way to the updater: offered only when the updater
    // itself would enable its Start for this controller.
    firmware_.Show(halvex::SelectImage(caps_.code, false, 0).startEnabled ? SW_SHOWNA : SW_HIDE);
    // A card without a controller shows no code, not the last card's, and
    // says so instead of leaving a lone "Off".
    const bool present = CurrentIs(Capability::AnyController);
    // Left empty when there is no controller, so SetText clears the previous card's code.
    wchar_t code[16] = {};
    if (present) swprintf(code, 16, L"%d", caps_.code);
    version_.SetText(code);
    versionCaption_.Show(present ? SW_SHOWNA : SW_HIDE);
    version_.Show(present ? SW_SHOWNA : SW_HIDE);
    noController_.Show(present ? SW_HIDE : SW_SHOWNA);
    const int button = ButtonOfMode(int(Settings()[lighting::kLedMode]));
    // A stored mode of 0, or one without a button, falls back to the GPU Temperature button;
    // UpdateLayout still switches to OnOff when no button is offered.
    checkedButton_ = button != 0 && Settings()[lighting::kLedMode] != 0 ? button : kButtonGpuTemp;
    UpdateLayout();
}

void LedDlg::ShowSwatchColours()
{
    const lighting::LedSettings& s = Settings();
    // Each swatch shows the first of its setting keys, and a swatch with no keys keeps its colour;
    // the three markers show thresholds A, A + 1 and A + 2.
    for (int id = kFirstSwatch; id <= kLastSwatch; ++id) {
        const SwatchSettings keys = SettingsOfSwatch(id);
        if (keys.count > 0) Swatch(id)->SetColour(s[keys.key[0]]);
    }
    Swatch(kSwatchNvCtrl)->SetColour(lighting::PresetColour(ShownPreset(s[lighting::kLedNVColor])));
    for (int k = 0; k < 3; ++k) markers_[k].SetValue(int(s[LedKey(lighting::kLedGpuTemperatureA + k)]));
}

void LedDlg::ShowSliderValues()
{
    const lighting::LedSettings& s = Settings();
    for (const SliderDefinition& entry : kParameterSliders) {
        int position = -1;
        // Position -1 means nothing to show; the two brightness sliders have no setting of their
        // own and read the green byte of the colour they set.
        if (entry.setting != lighting::kLedKeyCount) position = PositionOfValue(entry, int(s[entry.setting]));
        else if (entry.id == kSliderLedBright) position = lighting::Green(s[lighting::kLedColor]);
        else if (entry.id == kSliderBreathBright) position = lighting::Green(s[lighting::kLedBreathColor]);
        // Only a changed position is set and repainted.
        if (position >= 0 && ParameterSlider(entry.id)->GetPos() != position) {
            ParameterSlider(entry.id)->SetPos(position);
            ParameterSlider(entry.id)->Invalidate(false);
        }
    }
}

void LedDlg::UpdateLayout()
{
    const ModeButtons offered = OfferedButtons(caps_);
    // With no mode button offered, the OnOff button is the checked one.
    if (offered.none) checkedButton_ = kButtonOnOff;

    Point packed[kPackedCount];
    // Positions come from the skin's places captured at creation; buttons are only moved, never
    // resized.
    PackButtons(offered, packedPositions_, packed);
    for (int i = 0; i < kPackedCount; ++i) {
        CButtonCtrl& button = modeButtons_[kPackedButtons[i] - kFirstModeButton];
        SetWindowPos(button.GetSafeHwnd(), nullptr, packed[i].x, packed[i].y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id = kFirstModeButton; id <= kLastModeButton; ++id) {
        CButtonCtrl& button = modeButtons_[id - kFirstModeButton];
        button.Show(offered.Shows(id) ? SW_SHOWNA : SW_HIDE);
        button.SetChecked(id == checkedButton_);
    }
    onOff_.SetChecked(checkedButton_ == kButtonOnOff);
    autoArgb_.Show(offered.autoArgb ? SW_SHOWNA : SW_HIDE);
    // The sync check box and its caption appear when either Auto ARGB or the ARGB Sync button is
    // offered.
    const bool sync = offered.autoArgb || offered.Shows(kButtonArgbSync);
    syncOnOff_.Show(sync ? SW_SHOWNA : SW_HIDE);
    syncCaption_.Show(sync ? SW_SHOWNA : SW_HIDE);
    reset_.Show(CurrentIs(Capability::DriverRgbw) ? SW_SHOWNA : SW_HIDE);
    // The parameter controls always follow the checked button, so each layout change also closes
    // the colour editor.
    ShowParameterControls(ModeOfButton(checkedButton_));
    Invalidate(false);
}

void LedDlg::ShowParameterControls(int mode)
{
    const ParameterLayout layout = ParametersOf(mode, caps_);
    // Everything is hidden first and then the mode's controls are shown, so nothing from a
    // previous mode stays visible.
    for (int id = kFirstParameterSlider; id <= kLastParameterSlider; ++id) ShowControl(id, false);
    for (int id = kFirstMarker; id <= kLastSwatch; ++id) ShowControl(id, false);
    HideColourEditor();
    for (int id : layout.controls) ShowControl(id, true);
    powerOnDefault_.Show(layout.powerOnDefault ? SW_SHOWNA : SW_HIDE);
    powerOnDefaultCaption_.Show(layout.powerOnDefault ? SW_SHOWNA : SW_HIDE);
}

void LedDlg::StoreProfile()
{
    Host()->SaveProfile(Host()->CurrentProfile());
}

void LedDlg::ApplyAndStore()
{
    Modes().ApplyLedMode();
    StoreProfile();
}

void LedDlg::UnpressPowerOnDefault()
{
    // Any change to the lighting undoes a pending Power on Default: the button pops up, APPLY
    // hides and the notice clears.
    powerOnDefault_.SetChecked(false);
    apply_.Show(SW_HIDE);
    SetNotice(L"");
}

void LedDlg::SetNotice(const wchar_t* text)
{
    wchar_t now[256] = {};
    GetWindowTextW(notice_.GetSafeHwnd(), now, 256);
    // The text is set only when it differs from what is shown; the comparison reads at most 255
    // characters.
    if (wcscmp(now, text) != 0) notice_.SetText(text);
}

void LedDlg::OnModeButton(int buttonId)
{
    const int mode = ModeOfButton(buttonId);
    if (mode < 0) return;
    UnpressPowerOnDefault();
    // Modes hears of the press before checkedButton_ and the layout change, and is asked to apply
    // only once the new layout is in place; the profile is stored last.
    Modes().BeforeModeButtonPress(mode);
    checkedButton_ = buttonId;
    UpdateLayout();
    Modes().ApplyAfterPress();
    StoreProfile();
}

void LedDlg::OnToggle(int buttonId)
{
    UnpressPowerOnDefault();
    if (buttonId == kButtonAutoArgb) {
        uint32_t& autoSync = Settings()[lighting::kLedAutoARGB];
        // Auto ARGB flips its setting here; the sync toggle only flips its check box, which
        // ArgbSyncButtonOn reports.
        autoSync = autoSync ? 0 : 1;
        autoArgb_.SetChecked(autoSync != 0);
    } else {
        syncOnOff_.SetChecked(!syncOnOff_.IsChecked());
    }
    Modes().ApplyAfterPress();
    StoreProfile();
}

void LedDlg::PressModeButton(int mode)
{
    const int button = ButtonOfMode(mode);
    // Goes through the full press, applying and storing; SelectModeButton below only checks the
    // button and lays out, sending nothing.
    if (button && IsWindow()) OnModeButton(button);
}

void LedDlg::SelectModeButton(int mode)
{
    const int button = ButtonOfMode(mode);
    if (!button || !IsWindow()) return;
    checkedButton_ = button;
    UpdateLayout();
}

bool LedDlg::OnClicked(int id)
{
    if (!Host()) return false;
    // OnOff and every mode button share the press path.
    if (id == kButtonOnOff || (id >= kFirstModeButton && id <= kLastModeButton)) {
        OnModeButton(id);
        return true;
    }
    // Swatches and markers answer a click at their place (OnLButtonDown);
    // the test channel presses them by identifier.
    if (id >= kFirstMarker && id <= kLastMarker) {
        OnMarker(id);
        return true;
    }
    if (id >= kFirstSwatch && id <= kLastSwatch) {
        OnSwatch(id);
        return true;
    }
    switch (id) {
    case kButtonAutoArgb:
    case kButtonSyncOnOff:
        OnToggle(id);
        return true;
    case kButtonFirmware:
        StartFirmwareUpdater();
        return true;
    case kButtonReset:
        OnReset();
        return true;
    case kButtonPowerOnDefault:
        OnPowerOnDefault();
        return true;
    case kButtonApply:
        UnpressPowerOnDefault();
        SaveToFlash();
        return true;
    default:
        return false;
    }
}

bool LedDlg::OnLButtonDown(POINT pt, UINT keys)
{
    if (Host()) {
        for (int id = kFirstMarker; id <= kLastSwatch; ++id) {
            HWND control = Control(id)->GetSafeHwnd();
            // Hidden controls and those without a window are skipped; each rectangle is mapped
            // from screen to this dialog's client coordinates before the test, and the first hit
            // wins.
            if (!control || !IsWindowVisible(control)) continue;
            RECT r{};
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
            if (!PtInRect(&r, pt)) continue;
            // Identifiers up to kLastMarker are markers, the rest swatches.
            if (id <= kLastMarker) OnMarker(id);
            else OnSwatch(id);
            return true;
        }
    }
    return CCDlg::OnLButtonDown(pt, keys);
}

bool LedDlg::OnScroll(int id, int code, bool vertical)
{
    if (vertical || !Host()) return false;
    // A drag reports every step and its end; the end repeats the last position.
    if (code == TB_ENDTRACK) return true;
    if (id >= kSliderColorR && id <= kSliderColorLogo) {
        OnColourSlider(id);
        return true;
    }
    // The temperature slider is tested before the parameter range, which also contains it, so it
    // reaches OnTemperatureSlider rather than OnParameterSlider.
    if (id == kSliderGpuTemperature) {
        OnTemperatureSlider();
        return true;
    }
    if (id >= kFirstParameterSlider && id <= kLastParameterSlider) {
        OnParameterSlider(id);
        return true;
    }
    return false;
}

bool LedDlg::OnShowWindow(bool show, int status)
{
    // The page reloads before the base handler runs, so it is refreshed before it appears.
    if (show) Refresh();
    return CCDlg::OnShowWindow(show, status);
}

void LedDlg::SetupTooltips()
{
    static const struct {
        int id;
        const wchar_t* key;
        const wchar_t* text;
    } kTips[] = {
        {kButtonGpuTemp, L"ButtonGpuTempTip", L"GPU Temperature"},
        {kButtonStill, L"ButtonStillTip", L"Still"},
        {kButtonRainbow, L"ButtonRainbowTip", L"Rainbow"},
        {kButtonCycle, L"ButtonCycleTip", L"Cycle"},
        {kButtonBreath, L"ButtonBreathTip", L"Breath"},
        {kButtonStrobe, L"ButtonStrobeTip", L"Strobe"},
        {kButtonArgbSync, L"ButtonARGBSyncTip", L"ARGB Sync"},
        {kButtonColorBlocking, L"ButtonColorBlockingTip", L"Color Blocking"},
        {kButtonTwinkle, L"ButtonTwinkleTip", L"Twinkle"},
        {kButtonWave, L"ButtonWaveTip", L"Wave"},
        {kButtonWingSpread, L"ButtonWingSpreadTip", L"Wing Spread"},
        {kButtonDualColor, L"ButtonDualColorTip", L"Dual Color"},
        {kButtonNvCtrl, L"ButtonNvCtrlTip", L"By NVIDIA Control"},
        {kButtonDynaLight, L"ButtonDynaLightTip", L"Windows Dynamic Lighting"},
    };
    // The tool window and its tools are created once; whether tooltips are active is read again
    // from the settings on every call.
    if (!tooltip_.Exists() && tooltip_.Create(hwnd_)) {
        for (const auto& tip : kTips) {
            const std::wstring text = ReadSkinText(L"Button", tip.key, tip.text);
            // modeButtons_ is indexed from kFirstModeButton, the same base the button identifiers
            // use.
            tooltip_.AddTool(modeButtons_[tip.id - kFirstModeButton].GetSafeHwnd(), text.c_str());
        }
    }
    tooltip_.Activate(settings::AreToolTipsOn(settings::kCompany, settings::kApp));
}

bool LedDlg::PreTranslateMessage(MSG* msg)
{
    // Only mouse moves and left-button presses and releases are relayed, and only while
    // SetTooltipRelay has left relaying on.
    if (tooltipRelay_ && tooltip_.Exists() &&
        (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP))
        tooltip_.RelayEvent(*msg);
    return CCDlg::PreTranslateMessage(msg);
}
