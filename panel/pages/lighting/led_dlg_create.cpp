// LedDlg: the page's controls, created from the skin's "Ledcontrol" section
// with their captions from the text file's "LedControl" section.
#include "led_dlg.h"

#include "colour_rules.h"
#include "skin_files.h"
#include "skin_fonts.h"

#include <string>

using namespace ledpage;

namespace {

// The layout section and the text section are separate strings differing only in case; layout keys
// go to kLayout and captions to kTexts.
constexpr wchar_t kLayout[] = L"Ledcontrol";
constexpr wchar_t kTexts[] = L"LedControl";

// Label colour serves slider and colour captions, value colour serves colour readouts and several
// captions, version colour serves both controller lines, and notice colour serves only the notice
// line.
constexpr COLORREF kLabelColour = RGB(0x8B, 0x93, 0xA1);
constexpr COLORREF kValueColour = RGB(0xEC, 0xEE, 0xF2);
constexpr COLORREF kVersionColour = RGB(0x5B, 0x63, 0x71);
constexpr COLORREF kNoticeColour = RGB(0xFF, 0x4A, 0x50);

// Mode buttons 12461..12474: layout key and caption (text key, default).
struct ButtonKeys {
    // key names the button's place in the layout section, textKey its caption in the text section,
    // and caption is the fallback text.
    const wchar_t* key;
    const wchar_t* textKey;
    const wchar_t* caption;
};
// Row i becomes button kFirstModeButton + i, so rows must follow the identifier order and
// kButtonModes in led_layout.cpp.
constexpr ButtonKeys kModeButtonKeys[14] = {
    {L"ButtonGpuTemp", L"GpuTemp", L"GPU Temperature"},
    {L"ButtonStill", L"Still", L"Still"},
    {L"ButtonRainbow", L"Rainbow", L"Rainbow"},
    {L"ButtonNvCtrl", L"NvCtrl", L"By NVIDIA Control"},
    {L"ButtonBreath", L"Breath", L"Breath"},
    {L"ButtonCycle", L"Cycle", L"Cycle"},
    {L"ButtonStrobe", L"Strobe", L"Strobe"},
    {L"ButtonARGBSync", L"ARGB", L"ARGB Sync"},
    {L"ButtonColorBlocking", L"ColorBlocking", L"Color Blocking"},
    {L"ButtonTwinkle", L"Twinkle", L"Twinkle"},
    {L"ButtonWave", L"Wave", L"Wave"},
    {L"ButtonWingSpread", L"WingSpread", L"WingSpread"},
    {L"ButtonDualColor", L"DualColor", L"Dual Color"},
    {L"ButtonDynaLight", L"DynaLight", L"Dynamic Light"},
};

// Caption of each parameter slider: text key and default.
struct CaptionKeys {
    const wchar_t* textKey;
    const wchar_t* caption;
};
// Any slider not named in a case falls to the Speed caption. Every speed slider, such as
// kSliderRainbowSpeed, therefore needs no case, but any other new kind does.
CaptionKeys SliderCaption(int id)
{
    switch (id) {
    case kSliderLedBright: case kSliderBreathBright: case kSliderRainbowBright:
        return {L"Bright", L"Bright"};
    case kSliderCycleDirection: case kSliderStrobeDirection: case kSliderBlockDirection:
    case kSliderWaveDirection: case kSliderWingDirection:
        return {L"Direction", L"Direction"};
    case kSliderBlockAmount: return {L"Amount", L"Amount"};
    case kSliderBlockFlow: return {L"Flow", L"Flow"};
    case kSliderGpuTemperature: return {L"GpuTemp", L"GPU Temperature"};
    default: return {L"Speed", L"Speed"};
    }
}

// Layout keys of the swatches 12565..12583 (the skin's own spelling).
constexpr const wchar_t* kSwatchKeys[kLastSwatch - kFirstSwatch + 1] = {
    L"SoildCircleGpuTempColorA", L"SoildCircleGpuTempColorB", L"SoildCircleGpuTempColorC",
    L"SoildCircleGpuTempColorD", L"SoildCircleStillColor", L"SoildCircleNvCtrlColor",
    L"SoildCircleBreathColor", L"SoildCircleBreathColorB", L"SoildCircleStrobeColor",
    L"SoildCircleGpuBlockColorA", L"SoildCircleGpuBlockColorB", L"SoildCircleGpuBlockColorC",
    L"SoildCircleGpuBlockColorD", L"SoildCircleTwinkleColorA", L"SoildCircleTwinkleColorB",
    L"SoildCircleWinSpreadColorA", L"SoildCircleWinSpreadColorB", L"SoildCircleGpuDualColorA",
    L"SoildCircleGpuDualColorB",
};

// The colour editor's sliders R, G, B, L, W, LOGO.
struct ColourSliderKeys {
    // name is both the shown caption and the suffix of the three layout keys; initial is the
    // starting position and the first value shown.
    const wchar_t* name;
    int maximum, initial;
};
// LOGO runs 0..100 and starts full. L starts at 255, and the rest start at 127.
constexpr ColourSliderKeys kColourSliders[kColourSliderCount] = {
    {L"R", 255, 127}, {L"G", 255, 127}, {L"B", 255, 127}, {L"L", 255, 255}, {L"W", 255, 127}, {L"LOGO", 100, 100},
};

// Text passes def as the default for a missing key. Key only concatenates, so Key(L"SliderColor",
// L"R") gives L"SliderColorR".
std::wstring Text(const wchar_t* key, const wchar_t* def) { return ReadSkinText(kTexts, key, def); }
std::wstring Key(const wchar_t* prefix, const wchar_t* name) { return std::wstring(prefix) + name; }

} // namespace

// The fonts must exist before the three helpers run, since they read modeFont_ and labelFont_. The
// remaining page controls follow.
void LedDlg::CreateControls()
{
    const double s = GetScale();
    // Base sizes 18, 25 and 20 are each scaled by the page scale and shifted by the font offset.
    labelFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, s, GetFontOffset()), FW_HEAVY);
    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, s, GetFontOffset()));
    // Mode names are longer than the other buttons' words.
    modeFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(20, s, GetFontOffset()));
    CreateModeButtons();
    CreateParameterControls();
    CreateColourEditor();

    const HFONT label = labelFont_.Get();
    // The separator has no caption and no font.
    separator_.CreateFromSkin(L"", hwnd_, kSeparator, nullptr, kLayout, L"StaticSeparate1", nullptr, s);
    // Identifier -1 gives this caption no identifier of its own, while version_ next to it starts
    // empty under kTextVersion.
    versionCaption_.CreateFromSkin(Text(L"Controller", L"Controller").c_str(), 0, hwnd_, -1, nullptr, kLayout,
                                   L"TextStaticLedCtrlVersionCaption", label, s, kVersionColour);
    version_.CreateFromSkin(L"", 0, hwnd_, kTextVersion, nullptr, kLayout, L"TextStaticLedCtrlVersion", label, s,
                            kVersionColour);
    notice_.CreateFromSkin(L"", 0, hwnd_, kTextNotice, nullptr, kLayout, L"TextStaticNotice", label, s,
                           kNoticeColour);
    // Created with its text so that it is ready, then hidden straight away.
    noController_.CreateFromSkin(Text(L"NoController", L"No lighting controller was found on this card").c_str(), 0,
                                 hwnd_, kTextNoController, nullptr, kLayout, L"TextStaticNoController", label, s,
                                 kValueColour);
    noController_.Show(SW_HIDE);

    // Uses the smaller mode font, unlike RESET and APPLY.
    firmware_.CreateFromSkin(Text(L"FWUpgrade", L"F/W upgrade available").c_str(), hwnd_, kButtonFirmware, nullptr,
                             kLayout, L"ButtonFWUpgrade", nullptr, modeFont_.Get(), s, CCButton::kPlain);
    reset_.CreateFromSkin(Text(L"Reset", L"RESET").c_str(), hwnd_, kButtonReset, nullptr, kLayout, L"ButtonReset",
                          nullptr, buttonFont_.Get(), s, CCButton::kPlain);
    // Created with its caption, which is then emptied: the label beside it speaks.
    powerOnDefault_.CreateFromSkin(L"Power on Default", hwnd_, kButtonPowerOnDefault, nullptr, kLayout,
                                   L"ButtonSaveToFlash", nullptr, s, CCButton::kTwoState);
    powerOnDefault_.SetText(L"");
    // Its identifier is the literal 12520 rather than a named constant.
    powerOnDefaultCaption_.CreateFromSkin(Text(L"PowerOnDefault", L"Set to default").c_str(), 0, hwnd_, 12520,
                                          nullptr, kLayout, L"TextStaticPowerOnDefault", label, s, kValueColour);
    apply_.CreateFromSkin(Text(L"Apply", L"APPLY").c_str(), hwnd_, kButtonApply, nullptr, kLayout,
                          L"ButtonApplyToFlash", nullptr, buttonFont_.Get(), s, CCButton::kPlain);
}

// The buttons must all exist before the final loop, because the packed positions are read back
// from their windows.
void LedDlg::CreateModeButtons()
{
    const double s = GetScale();
    const HFONT font = modeFont_.Get();
    onOff_.CreateFromSkin(Text(L"LedOff", L"Off").c_str(), hwnd_, kButtonOnOff, nullptr, kLayout, L"ButtonOnOff",
                          nullptr, font, s, CCButton::kTwoState, true);
    // 14 matches both kModeButtonKeys and the identifier range 12461..12474.
    for (int i = 0; i < 14; ++i) {
        const ButtonKeys& k = kModeButtonKeys[i];
        modeButtons_[i].CreateFromSkin(Text(k.textKey, k.caption).c_str(), hwnd_, kFirstModeButton + i, nullptr,
                                       kLayout, k.key, nullptr, font, s, CCButton::kTwoState, true);
    }
    autoArgb_.CreateFromSkin(Text(L"AutoARGB", L"AUTO SYNC").c_str(), hwnd_, kButtonAutoArgb, nullptr, kLayout,
                             L"ButtonAutoARGB", nullptr, font, s, CCButton::kTwoState);
    // Its caption is a fixed literal, not read from the text file, and it gets no font.
    syncOnOff_.CreateFromSkin(L"ARGB Sync ONOFF", hwnd_, kButtonSyncOnOff, nullptr, kLayout, L"ButtonSyncOnOff",
                              nullptr, s, CCButton::kTwoState);
    syncCaption_.CreateFromSkin(Text(L"ARGBSync", L"ARGB Sync").c_str(), 0, hwnd_, 12521, nullptr, kLayout,
                                L"TextStaticARGBSync", labelFont_.Get(), s, kValueColour);

    // The places the skin gave the packed buttons, in packing order.
    for (int i = 0; i < kPackedCount; ++i) {
        // GetWindowRect gives screen coordinates. Mapping both corners (two POINTs) from the
        // desktop to hwnd_ turns them into client coordinates.
        RECT r{};
        GetWindowRect(modeButtons_[kPackedButtons[i] - kFirstModeButton].GetSafeHwnd(), &r);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
        // Entry i is the skin's top-left of kPackedButtons[i]. PackButtons reads these entries as
        // its skinPositions.
        packedPositions_[i] = {r.left, r.top};
    }
}

void LedDlg::CreateParameterControls()
{
    const double s = GetScale();
    for (int i = 0; i < kParameterSliderCount; ++i) {
        const SliderDefinition& entry = kParameterSliders[i];
        // Range and starting position come from the table row, so the slider starts at
        // entry.initial.
        parameterSliders_[i].CreateFromSkin(0, hwnd_, entry.id, nullptr, kLayout, entry.key, s,
                                            CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                                            CSliderControl2::kRestColour, CSliderControl2::kFillColour,
                                            entry.minimum, entry.maximum, entry.initial);
        const CaptionKeys caption = SliderCaption(entry.id);
        // entry.key + 6 skips "Slider", so "SliderWaveSpeed" becomes "TextStaticWaveSpeed". Every
        // key in the table must start with "Slider".
        const std::wstring captionKey = L"TextStatic" + std::wstring(entry.key + 6);   // after "Slider"
        // The caption identifier is the slider's plus 19, so 12482 gives 12501.
        parameterCaptions_[i].CreateFromSkin(Text(caption.textKey, caption.caption).c_str(), 0, hwnd_,
                                             CaptionOfSlider(entry.id), nullptr, kLayout, captionKey.c_str(),
                                             labelFont_.Get(), s, kLabelColour);
    }
    // The markers start at the default row's three thresholds, shown as numbers.
    const lighting::TemperatureRow row = lighting::DefaultTemperatureRow();
    const wchar_t* markerKeys[3] = {L"IconTextGpuTempA", L"IconTextGpuTempB", L"IconTextGpuTempC"};
    for (int k = 0; k < 3; ++k)
        markers_[k].CreateFromSkin(hwnd_, kFirstMarker + k, nullptr, kLayout, markerKeys[k], nullptr, s,
                                   GetFontOffset(), CSmallCtrl::kNumber, uint32_t(row.threshold[k]));
    // Swatches start with value 0 and take their layout key by offset from kFirstSwatch.
    for (int id = kFirstSwatch; id <= kLastSwatch; ++id)
        Swatch(id)->CreateFromSkin(hwnd_, id, nullptr, kLayout, kSwatchKeys[id - kFirstSwatch], nullptr, s,
                                   GetFontOffset(), CSmallCtrl::kSwatch, 0);
}

void LedDlg::CreateColourEditor()
{
    const double s = GetScale();
    for (int i = 0; i < kColourSliderCount; ++i) {
        const ColourSliderKeys& k = kColourSliders[i];
        // Identifiers run from kSliderColorR in R, G, B, L, W, LOGO order, matching the table
        // rows.
        colourSliders_[i].CreateFromSkin(0, hwnd_, kSliderColorR + i, nullptr, kLayout,
                                         Key(L"SliderColor", k.name).c_str(), s, CSliderControl2::kThumbColour,
                                         CSliderControl2::kThumbPressedColour, CSliderControl2::kRestColour,
                                         CSliderControl2::kFillColour, 0, k.maximum, k.initial);
        // The caption is the slider name itself, with no text-file lookup.
        colourCaptions_[i].CreateFromSkin(k.name, 0, hwnd_, kFirstColourCaption + i, nullptr, kLayout,
                                          Key(L"TextStaticColor", k.name).c_str(), labelFont_.Get(), s,
                                          kLabelColour);
        // The readout starts as the initial value in text, such as "127" for R.
        colourValues_[i].CreateFromSkin(std::to_wstring(k.initial).c_str(), 2, hwnd_, kFirstColourValue + i, nullptr,
                                        kLayout, Key(L"ValueStaticColor", k.name).c_str(), labelFont_.Get(), s,
                                        kValueColour);
    }
    wheel_.CreateFromSkin(hwnd_, kColourWheel, kLayout, L"StaticBMP1", s);
    wheel_.SetPickHandler([this](int x, int y, bool pressed) { OnWheelPick(x, y, pressed); });
    // The editor is built on the wheel's own object, so the wheel must be created before this
    // line.
    editor_ = std::make_unique<ColourEditor>(wheel_.Wheel());
}
