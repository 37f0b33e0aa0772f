/*
 * Builds the settings page from skin entries and shows the stored values in its controls.
 * OnInitDialog creates the controls: the option boxes and labels from the kOptions table, the
 * headings from kHeadings, the picture and gadget buttons and the size sliders. It then sets up
 * tooltips and calls LoadSettings. LoadSettings runs again each time the page is shown, re-hiding
 * the controls that stay hidden and reading each option from the settings store, with the value
 * rules taken from setting_rules. Checks are read and written by control identifier through
 * IsChecked and SetCheck, and slider moves only refresh the value labels and reveal the Apply
 * button.
 */
#include "setting_dlg.h"

#include "app_settings.h"
#include "autorun_switch.h"
#include "module_path.h"
#include "protected_location.h"
#include "settings_store.h"
#include "skin_files.h"
#include "setting_ids.h"
#include "skin_fonts.h"

namespace {

// Skin section that every text, rectangle and button key on this page is read from.
constexpr wchar_t kSection[] = L"Setting";
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kHeadingColour = 0xFEED02;   // red 2, green 237, blue 254

using namespace setting;

// Indexed together with separators_ and the key and text arrays in OnInitDialog; its two entries
// match the loop bound there.
constexpr int kSeparatorIds[] = {kSeparator1, kSeparator2};

// One option row: a check box and its label, with the skin keys for their places and the skin key
// and fallback text of the caption. Entry i drives checks_[i] and labels_[i], and entry 0 is the
// start-with-Windows row that ShowAutorunRights relabels.
struct Option {
    int boxId;
    const wchar_t* boxKey;
    int labelId;
    const wchar_t* labelKey;
    const wchar_t* captionKey;
    const wchar_t* captionDefault;
};

// In the order of their identifiers, 12362..12372.
const Option kOptions[] = {
    {12362, L"CheckStartup", 12350, L"TextLabelStartup", L"Autorun", L"Load at Windows startup"},
    {12363, L"CheckTooltip", 12351, L"TextLabelToolTips", L"ToolTips", L"Enable ToolTips"},
    {12364, L"CheckQVista", 12352, L"TextLabelQVista", L"QVista", L"Enable Q-VISTA"},
    {12365, L"CheckCurrentCLK", 12354, L"TextLabelCurrentCLK", L"CurrentCLK", L"Current clock"},
    {12366, L"CheckBase3DCLK", 12355, L"TextLabelBase3DCLK", L"Base3DCLK", L"Base clock"},
    {12367, L"CheckBoost3DCLK", 12356, L"TextLabelBoost3DCLK", L"Boost3DCLK", L"Boost clock"},
    {12368, L"CheckTempUint", 12357, L"TextLabelTempUnit", L"TempUnit", L"Temperature unit 'F"},
    {12369, L"CheckExitRestore", 12358, L"TextLabelQuitRestore", L"QuitRestore",
     L"Quit with restore default"},
    {12370, L"CheckWarnMsg", 12359, L"TextLabelWarnMsg", L"WarnMsg",
     L"Disable Temperature Warning Message"},
    {12371, L"CheckWarnT75", 12360, L"TextLabelWarnT75", L"WarnT75", L"GPU 75'C && FAN 0 RPM"},
    {12372, L"CheckWarnT85", 12361, L"TextLabelWarnT85", L"WarnT85", L"GPU 85'C"},
};

// A heading has only a text label; entry i becomes headings_[i], drawn in kHeadingColour.
const struct {
    int id;
    const wchar_t* key;
    const wchar_t* captionKey;
    const wchar_t* captionDefault;
} kHeadings[] = {
    {kHeadingMeterMode, L"TextLabelMeterMode", L"MeterMode", L"CLOCK DISPLAY"},
    {kHeadingPhoto, L"TextLabelPhoto", L"Photo", L"PHOTO"},
    {kHeadingTopZone, L"TextLabelTopZone", L"TopZone", L"TOP ZONE"},
};

// The meter-mode boxes stay hidden: the clock the meter shows is a stored
// choice only. Their labels and heading go with them.
bool IsMeterModeControl(int id)
{
    // With the identifiers in setting_ids this covers boxes 12365..12367, labels 12354..12356 and
    // heading 12353; e.g. 12366 is a meter-mode control, 12368 is not.
    return (id >= kCheckCurrentClock && id <= kCheckBoostClock)
        || (id >= kFirstMeterModeLabel && id <= kLastMeterModeLabel) || id == kHeadingMeterMode;
}

// Hidden whenever the page is shown.
constexpr int kHiddenOnShow[] = {kCheckDesktopPanel, kLabelDesktopPanel, kHeadingPhoto,
                                 kHeadingTopZone, kSeparator2, kTopZonePicture, kIntervalEdit};

// Only a stored 1 counts as on; a missing value reads as 0, and 0 or any other number, such as 2,
// counts as off.
bool ReadOn(const wchar_t* name)
{
    return settings::ReadAppInt(settings::kCompany, settings::kApp, name, 0) == 1;
}

} // namespace

bool SettingDlg::OnInitDialog()
{
    // The base dialog set-up runs first, so hwnd_ exists for every child created below.
    CCDlg::OnInitDialog();
    const double s = GetScale();
    // Both fonts are made before any label or button that takes textFont_ or bigFont_; their size
    // comes from the skin scale and the stored font offset.
    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, s, GetFontOffset()), FW_HEAVY);
    bigFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(24, s, GetFontOffset()), FW_HEAVY);

    // The interval field keeps its design place: it is never shown.
    interval_.CreateControl(WC_EDITW, L"", WS_CHILD | ES_AUTOHSCROLL, 0, RECT{1032, 351, 1052, 367},
                            hwnd_, kIntervalEdit);

    const wchar_t* ui = GetSkinPaths().uiFolder.c_str();
    photoAdd_.CreateFromSkin(L"PhotoAdd", hwnd_, kPhotoAdd, nullptr, kSection, L"ButtonPhotoAdd",
                             ui, s, CCButton::kPlain);
    // Unlike the add button, the reset button shows a skin caption, falling back to RESET, in the
    // larger font.
    const std::wstring reset = ReadSkinText(kSection, L"PhotoReset", L"RESET");
    photoReset_.CreateFromSkin(reset.c_str(), hwnd_, kPhotoReset, nullptr, kSection,
                               L"ButtonPhotoReset", ui, bigFont_.Get(), s, CCButton::kPlain);
    // Gadget buttons take identifiers kFirstGadgetButton+k, 12379..12386 for k 0..7, and skin keys
    // numbered from 1, e.g. k 0 reads ButtonTopZone1.
    for (int k = 0; k < kGadgetCount; ++k) {
        const std::wstring caption = L"GadageAdd" + std::to_wstring(k + 1);
        const std::wstring key = L"ButtonTopZone" + std::to_wstring(k + 1);
        gadgets_[k].CreateFromSkin(caption.c_str(), hwnd_, kFirstGadgetButton + k, nullptr, kSection,
                                   key.c_str(), ui, s, CCButton::kPlain);
    }

    // The option boxes and labels, and the helpers' extra options, all exist before LoadSettings
    // sets their checks.
    CreateOptions(s);
    CreateHotkeyOption(s);
    CreateTrialOption(s);
    CreateProgramRulesOption(s);

    const wchar_t* separatorKeys[] = {L"StaticSeparate1", L"StaticSeparate2"};
    const wchar_t* separatorTexts[] = {L"V-SEPARATE1", L"V-SEPARATE2"};
    for (int i = 0; i < 2; ++i)
        separators_[i].CreateFromSkin(separatorTexts[i], hwnd_, kSeparatorIds[i], nullptr, kSection,
                                      separatorKeys[i], ui, s);
    topZone_.CreateFromSkin(L"Top Zone", hwnd_, kTopZonePicture, nullptr, kSection, L"StaticTopZone", ui,
                            s);

    CreateSizeControls(s);
    apply_.CreateFromSkin(L"APPLY", hwnd_, kApply, nullptr, kSection, L"ButtonScreenSizeApply", ui,
                          textFont_.Get(), s, CCButton::kPlain);
    // Apply stays hidden until OnScroll reports a move of either size slider.
    ShowControl(kApply, false);

    // Tooltips are attached only after photoAdd_ and gadgets_ exist, since ApplyTooltipSetting
    // registers their windows.
    ApplyTooltipSetting();
    LoadSettings();
    return true;
}

void SettingDlg::CreateOptions(double s)
{
    const double d = GetDpiFactor();
    // Every box is created before any label; kOptions must hold kOptionCount entries for checks_
    // and labels_ to line up with it.
    for (int i = 0; i < kOptionCount; ++i) {
        const Option& o = kOptions[i];
        const RECT box = ReadSkinCheckBoxRect(kSection, o.boxKey, s, d);
        checks_[i].Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, box, hwnd_,
                          o.boxId);
    }
    for (int i = 0; i < kOptionCount; ++i) {
        const Option& o = kOptions[i];
        const std::wstring caption = ReadSkinText(kSection, o.captionKey, o.captionDefault);
        labels_[i].CreateFromSkin(caption.c_str(), SS_LEFT, hwnd_, o.labelId, nullptr, kSection,
                                  o.labelKey, textFont_.Get(), s, kTextColour);
    }
    for (int i = 0; i < kHeadingCount; ++i) {
        const std::wstring caption =
            ReadSkinText(kSection, kHeadings[i].captionKey, kHeadings[i].captionDefault);
        headings_[i].CreateFromSkin(caption.c_str(), SS_LEFT, hwnd_, kHeadings[i].id, nullptr,
                                    kSection, kHeadings[i].key, textFont_.Get(), s, kHeadingColour);
    }
    // Hides the three clock boxes and their labels; the rows stay in kOptions so checks_ and
    // labels_ keep their indexes.
    for (const Option& o : kOptions) {
        if (IsMeterModeControl(o.boxId)) {
            ShowControl(o.boxId, false);
            ShowControl(o.labelId, false);
        }
    }
    ShowControl(kHeadingMeterMode, false);
}

void SettingDlg::CreateTrialOption(double s)
{
    const RECT box = ReadSkinCheckBoxRect(kSection, L"CheckTryOverclock", s, GetDpiFactor());
    trialCheck_.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, box, hwnd_, kCheckTryOverclock);
    const std::wstring caption =
        ReadSkinText(kSection, L"TryOverclock", L"Try overclock settings before keeping them");
    trialLabel_.CreateFromSkin(caption.c_str(), SS_LEFT, hwnd_, kLabelTryOverclock, nullptr, kSection,
                               L"TextLabelTryOverclock", textFont_.Get(), s, kTextColour);
}

void SettingDlg::CreateSizeControls(double s)
{
    const std::wstring size = ReadSkinText(kSection, L"ScreenSize", L"Window Size");
    sizeLabel_.CreateFromSkin(size.c_str(), SS_RIGHT, hwnd_, kSizeLabel, nullptr, kSection,
                              L"TextLabelScreenSize", textFont_.Get(), s, kTextColour);
    // The size slider runs 0..4 over kShrinkChoices and starts at the stored width's position,
    // e.g. 1366 gives 2 and an unlisted width gives 4.
    sizeSlider_.CreateFromSkin(0, hwnd_, kSizeSlider, nullptr, kSection, L"SliderScreenSize", s,
                               CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                               CSliderControl2::kRestColour, CSliderControl2::kFillColour, 0,
                               setting::kShrinkChoiceCount - 1,
                               setting::ShrinkSliderPosition(GetShrink()));
    sizeValue_.CreateFromSkin(L"", SS_LEFT, hwnd_, kSizeValue, nullptr, kSection,
                              L"TextValueScreenSize", textFont_.Get(), s, kTextColour);

    const std::wstring font = ReadSkinText(kSection, L"FontSize", L"Font Size");
    fontLabel_.CreateFromSkin(font.c_str(), SS_RIGHT, hwnd_, kFontLabel, nullptr, kSection,
                              L"TextLabelFontSize", textFont_.Get(), s, kTextColour);
    // The font slider runs 0..kFontSliderMax and starts at the stored offset, with offsets outside
    // 0..8 taken as 8.
    fontSlider_.CreateFromSkin(0, hwnd_, kFontSlider, nullptr, kSection, L"SliderFontSize", s,
                               CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                               CSliderControl2::kRestColour, CSliderControl2::kFillColour, 0,
                               setting::kFontSliderMax,
                               setting::FontSliderPosition(GetFontOffset()));
    fontValue_.CreateFromSkin(L"", SS_LEFT, hwnd_, kFontValue, nullptr, kSection,
                              L"TextValueFontSize", textFont_.Get(), s, kTextColour);
    // The value labels are filled from the slider positions, so this runs only after both sliders
    // exist.
    ShowSizeValues();
}

// Beside each slider, the choice it stands at.
void SettingDlg::ShowSizeValues()
{
    // Slider position 2 shows "1366 px"; the font label shows the slider position itself, e.g.
    // "+1".
    const std::wstring width =
        std::to_wstring(setting::ShrinkFromSliderPosition(sizeSlider_.GetPos())) + L" px";
    SetWindowTextW(sizeValue_.GetSafeHwnd(), width.c_str());
    const std::wstring offset = L"+" + std::to_wstring(fontSlider_.GetPos());
    SetWindowTextW(fontValue_.GetSafeHwnd(), offset.c_str());
}

bool SettingDlg::OnShowWindow(bool show, int /*status*/)
{
    // Every show re-reads the store, so changes made elsewhere appear when the page returns.
    if (show)
        LoadSettings();
    return false;
}

void SettingDlg::ShowAutorunRights(bool on) const
{
    const Option& startup = kOptions[0];
    // The caption is rebuilt from the skin on each call, so the suffix is never added twice.
    std::wstring caption = ReadSkinText(kSection, startup.captionKey, startup.captionDefault);
    // The suffix appears only when autorun is on and the running executable's path is one that
    // standard users can change.
    if (on && IsChangeableByStandardUsers(RunningExecutablePath()))
        caption += ReadSkinText(kSection, L"AutorunOwnRights", L" (with your own rights)");
    SetWindowTextW(labels_[0].GetSafeHwnd(), caption.c_str());
}

void SettingDlg::LoadSettings()
{
    // OnGpuChanged can call this before the dialog window exists; then nothing is done.
    if (!hwnd_)
        return;
    // Controls are hidden again on each load, so any shown in between disappear.
    for (int id : kHiddenOnShow)
        ShowControl(id, false);
    // Two characters at most, matching the 1..99 range that IntervalInUse accepts.
    SendMessageW(interval_.GetSafeHwnd(), EM_LIMITTEXT, 2, 0);
    const int interval =
        settings::ReadAppInt(settings::kCompany, settings::kApp, L"Interval", 3);
    SetWindowTextW(interval_.GetSafeHwnd(), std::to_wstring(interval).c_str());

    // The startup box reflects the autorun entry itself, not a stored flag, and its label is
    // updated to match.
    const bool autorun = ReadAutorunBox(PanelAutorunNames());
    SetCheck(kCheckStartup, autorun);
    ShowAutorunRights(autorun);
    SetCheck(kCheckToolTips, ReadOn(L"ToolTips"));
    LoadHotkeyOption();
    SetCheck(kCheckDesktopPanel, ReadOn(L"Q-VISTA"));
    SetCheck(kCheckTempUnit, ReadOn(L"TemperatureUnit"));
    SetCheck(kCheckQuitRestore, ReadOn(L"QuitState"));
    SetCheck(kCheckTryOverclock, ReadOn(L"TryOverclock"));
    LoadProgramRulesOption();

    // Exactly one clock box is checked: stored 1 checks the current-clock box, 2 the boost box,
    // and anything else, such as 0 or 5, the base box.
    const int meterBox = setting::MeterModeBox(
        settings::ReadAppInt(settings::kCompany, settings::kApp, L"MeterMode", 0));
    for (int id = setting::kCheckCurrentClock; id <= setting::kCheckBoostClock; ++id)
        SetCheck(id, id == meterBox);

    // A stored 2 checks the warning box and the 75-degree box and shows both sub-options; 0 leaves
    // all of them unchecked and hidden.
    ShowWarnBoxes(setting::WarnBoxesFromSetting(
        settings::ReadAppInt(settings::kCompany, settings::kApp, L"WarnMsg", 0)));
}

void SettingDlg::ShowWarnBoxes(const setting::WarnBoxes& boxes) const
{
    SetCheck(setting::kCheckWarnMsg, boxes.warn);
    SetCheck(setting::kCheckWarnT75, boxes.t75);
    SetCheck(setting::kCheckWarnT85, boxes.t85);
    // The sub-boxes and their labels follow subShown, while their checks stay as set above.
    for (int id : {kCheckWarnT75, kCheckWarnT85, kLabelWarnT75, kLabelWarnT85})
        ShowControl(id, boxes.subShown);
}

void SettingDlg::ApplyTooltipSetting()
{
    if (!hwnd_)
        return;
    // The tool is created and filled only once; if Create fails, the next call tries again.
    if (!tooltip_.Exists() && tooltip_.Create(hwnd_)) {
        const std::wstring photo =
            ReadSkinText(L"Button", L"ButtonPhotoAddTip", L"To change picture");
        tooltip_.AddTool(photoAdd_.GetSafeHwnd(), photo.c_str());
        for (int k = 0; k < kGadgetCount; ++k) {
            // Tip keys number gadgets from 1, e.g. ButtonGadgetAdd3Tip for k 2, and each falls
            // back to the same text.
            const std::wstring key = L"ButtonGadgetAdd" + std::to_wstring(k + 1) + L"Tip";
            const std::wstring tip = ReadSkinText(L"Button", key.c_str(), L"To change gadget");
            tooltip_.AddTool(gadgets_[k].GetSafeHwnd(), tip.c_str());
        }
    }
    // Runs on every call, so a changed ToolTips setting takes effect without rebuilding the tool.
    tooltip_.Activate(ReadOn(L"ToolTips"));
}

bool SettingDlg::PreTranslateMessage(MSG* msg)
{
    // Only mouse moves and left-button presses and releases are relayed, and none while
    // SetTooltipRelay has turned relaying off.
    if (tooltip_.Exists() && !relayOff_
        && (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN
            || msg->message == WM_LBUTTONUP)) {
        // When another window is active, the page is activated before the event is passed to the
        // tooltip.
        if (GetActiveWindow() != hwnd_)
            SetActiveWindow(hwnd_);
        tooltip_.RelayEvent(*msg);
    }
    // Every message still goes on to the base dialog, whether relayed or not.
    return CCDlg::PreTranslateMessage(msg);
}

bool SettingDlg::OnScroll(int id, int /*code*/, bool /*vertical*/)
{
    // Scrolls from other controls return false and are left to other handlers.
    if (id != kSizeSlider && id != kFontSlider)
        return false;
    // Moving a slider stores nothing; it reveals Apply and updates the labels, leaving the size to
    // OnApplySize.
    ShowControl(kApply, true);
    ShowSizeValues();
    return true;
}

void SettingDlg::ShowControl(int id, bool show) const
{
    // An identifier with no control on the page is ignored.
    if (HWND control = GetDlgItem(hwnd_, id))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

bool SettingDlg::IsChecked(int id) const
{
    // An indeterminate box counts as unchecked.
    return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
}

void SettingDlg::SetCheck(int id, bool checked) const
{
    CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}
