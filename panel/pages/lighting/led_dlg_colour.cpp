// LedDlg: the swatches, the temperature markers, the colour editor and the
// parameter sliders.
#include "led_dlg.h"

#include "controller.h"
#include "lighting_modes.h"

#include <string>

using namespace ledpage;
using lighting::Capability;
using lighting::LedKey;

namespace {

// Indexes into colourSliders_ and colourValues_; R, G and B occupy 0 to 2, matching ColourEditor's
// kRed to kBlue.
constexpr int kL = 3, kW = 4, kLogo = 5;   // colour slider indexes after R, G, B

} // namespace

void LedDlg::OnSwatch(int id)
{
    UnpressPowerOnDefault();
    lighting::LedSettings& s = Settings();
    // The NVIDIA-control swatch has no editor: each click steps to the next preset and sends it.
    if (id == kSwatchNvCtrl) {
        s[lighting::kLedNVColor] = uint32_t(NextPreset(s[lighting::kLedNVColor]));
        Swatch(id)->SetColour(lighting::PresetColour(int(s[lighting::kLedNVColor])));
        ApplyAndStore();
        return;
    }
    // Single-level hardware takes its level from a slider, not a colour.
    if (CurrentIs(Capability::SingleColour) || CurrentIs(Capability::DriverMono)) return;
    // The temperature slider is hidden before the editor opens on this swatch's first setting.
    ApplyAndStore();
    ShowControl(kSliderGpuTemperature, false);
    OpenColourEditor(id);
}

void LedDlg::OnMarker(int id)
{
    UnpressPowerOnDefault();
    ApplyAndStore();
    HideColourEditor();
    // selectedMarker_ is what OnTemperatureSlider moves; the slider opens at that marker's
    // threshold, A + k.
    selectedMarker_ = id;
    const int k = id - kFirstMarker;
    CSliderControl2* slider = ParameterSlider(kSliderGpuTemperature);
    slider->SetPos(int(Settings()[LedKey(lighting::kLedGpuTemperatureA + k)]));
    slider->Invalidate(false);
    ShowControl(kSliderGpuTemperature, true);
}

void LedDlg::OnTemperatureSlider()
{
    // Does nothing until a marker has been picked (0 = none).
    if (selectedMarker_ < kFirstMarker || selectedMarker_ > kLastMarker) return;
    UnpressPowerOnDefault();
    lighting::LedSettings& s = Settings();
    int t[3];
    for (int k = 0; k < 3; ++k) t[k] = int(s[LedKey(lighting::kLedGpuTemperatureA + k)]);
    // The whole array goes to MoveThreshold, and all three thresholds are written back and shown.
    MoveThreshold(t, selectedMarker_ - kFirstMarker, ParameterSlider(kSliderGpuTemperature)->GetPos());
    ParameterSlider(kSliderGpuTemperature)->Invalidate(false);
    for (int k = 0; k < 3; ++k) {
        s[LedKey(lighting::kLedGpuTemperatureA + k)] = uint32_t(t[k]);
        markers_[k].SetValue(t[k]);
    }
    ApplyAndStore();
}

void LedDlg::OnParameterSlider(int id)
{
    const SliderDefinition* entry = FindParameterSlider(id);
    if (!entry) return;
    UnpressPowerOnDefault();
    lighting::LedSettings& s = Settings();
    const int position = ParameterSlider(id)->GetPos();
    if (id == kSliderLedBright) {
        // The brightness sliders act only on single-level hardware, where LevelColour turns the
        // position into the colour; ShowSliderValues reads it back from the green byte.
        if (!CurrentIs(Capability::SingleColour) && !CurrentIs(Capability::DriverMono)) return;
        s[lighting::kLedColor] = LevelColour(position);
        Swatch(kSwatchStill)->SetColour(s[lighting::kLedColor]);
    } else if (id == kSliderBreathBright) {
        if (!CurrentIs(Capability::SingleColour)) return;
        s[lighting::kLedBreathColor] = LevelColour(position);
        Swatch(kSwatchBreath)->SetColour(s[lighting::kLedBreathColor]);
    } else if (entry->setting != lighting::kLedKeyCount) {
        // Other sliders with a setting store the value their position maps to.
        s[entry->setting] = uint32_t(ValueOfPosition(*entry, position));
    } else {
        return;   // the amount of Color Blocking is kept, never sent
    }
    ApplyAndStore();
    // The channel's two colours change along its whole length.
    ParameterSlider(id)->Invalidate(false);
}

void LedDlg::OpenColourEditor(int swatchId)
{
    const SwatchSettings keys = SettingsOfSwatch(swatchId);
    // A swatch with no setting keys opens nothing and leaves selectedSwatch_ as it was.
    if (keys.count == 0) return;
    selectedSwatch_ = swatchId;
    const lighting::LedSettings& s = Settings();
    const bool rgbw = CurrentIs(Capability::DriverRgbw);
    editor_->Open(s[keys.key[0]], rgbw, int(s[lighting::kLedBrightnessPct]));

    CSliderControl2& l = colourSliders_[kL];
    // For RGBW zones L is the brightness percent, 0-100; otherwise it is the colour's value,
    // 0-255. The range is reset only when it differs.
    const int lMaximum = rgbw ? 100 : 255;
    if (l.GetRangeMax() != lMaximum) l.SetRange(0, lMaximum, true);
    // The LOGO slider shows the low seven bits of its setting.
    colourSliders_[kLogo].SetPos(int(s[lighting::kLedNVLogo] & 0x7F));
    ShowEditorSliders();

    // Sliders 4 and up (W and LOGO) appear only for the Still swatch of a driver RGBW zone; R, G,
    // B and L always appear.
    const bool extra = rgbw && swatchId == kSwatchStill;
    for (int i = 0; i < kColourSliderCount; ++i) {
        const bool show = i < 4 || extra;
        colourSliders_[i].Show(show ? SW_SHOWNA : SW_HIDE);
        colourCaptions_[i].Show(show ? SW_SHOWNA : SW_HIDE);
        colourValues_[i].Show(show ? SW_SHOWNA : SW_HIDE);
    }
    wheel_.Show(SW_SHOWNA);
}

void LedDlg::HideColourEditor()
{
    for (int i = 0; i < kColourSliderCount; ++i) {
        colourSliders_[i].Show(SW_HIDE);
        colourCaptions_[i].Show(SW_HIDE);
        colourValues_[i].Show(SW_HIDE);
    }
    wheel_.Show(SW_HIDE);
}

// R, G, B, W and L as the editor holds them, with their value texts.
void LedDlg::ShowEditorSliders()
{
    // Ordered as the slider indexes: 0-2 are R, G and B, kL = 3 is the editor's value and kW = 4
    // is white; LOGO (5) keeps its own position, and only its text is rewritten.
    const int positions[5] = {editor_->ChannelValue(ColourEditor::kRed), editor_->ChannelValue(ColourEditor::kGreen),
                              editor_->ChannelValue(ColourEditor::kBlue), editor_->Value(),
                              editor_->ChannelValue(ColourEditor::kWhite)};
    for (int i = 0; i < kColourSliderCount; ++i) {
        const int position = i < 5 ? positions[i] : colourSliders_[i].GetPos();
        if (colourSliders_[i].GetPos() != position) {
            colourSliders_[i].SetPos(position);
            colourSliders_[i].Invalidate(false);
        }
        const std::wstring text = std::to_wstring(position);
        colourValues_[i].SetText(text.c_str());
    }
}

void LedDlg::OnWheelPick(int x, int y, bool pressed)
{
    // Picks are ignored when no swatch is being edited; only the press that starts a drag undoes
    // Power on Default, not each drag step.
    if (!Host() || !selectedSwatch_) return;
    if (pressed) UnpressPowerOnDefault();
    const uint32_t colour = editor_->PickAt(x, y);
    ShowEditorSliders();
    StoreColour(colour);
}

void LedDlg::OnColourSlider(int id)
{
    UnpressPowerOnDefault();
    const int i = id - kSliderColorR;
    const int position = colourSliders_[i].GetPos();
    colourSliders_[i].Invalidate(false);   // its two colours change along its whole length
    lighting::LedSettings& s = Settings();
    if (i == kLogo) {
        s[lighting::kLedNVLogo] = uint32_t(position);
        colourValues_[i].SetText(std::to_wstring(position).c_str());
        ApplyAndStore();
        return;
    }
    if (i == kL) {
        // In RGBW mode L is the zone brightness and leaves the colour alone; otherwise brightness
        // returns to 100 percent and L changes the colour's value.
        if (CurrentIs(Capability::DriverRgbw)) {
            s[lighting::kLedBrightnessPct] = uint32_t(position);
            colourValues_[i].SetText(std::to_wstring(position).c_str());
            ApplyAndStore();
            return;
        }
        s[lighting::kLedBrightnessPct] = 100;
        const uint32_t colour = editor_->MoveValue(position);
        ShowEditorSliders();
        StoreColour(colour);
        return;
    }
    // The W slider sits at index 4 but is channel kWhite; the R, G and B indexes equal their
    // channels.
    const ColourEditor::Channel channel =
        i == kW ? ColourEditor::kWhite : static_cast<ColourEditor::Channel>(i);
    const uint32_t colour = editor_->MoveChannel(channel, position);
    ShowEditorSliders();
    StoreColour(colour);
}

void LedDlg::StoreColour(uint32_t colour)
{
    const SwatchSettings keys = SettingsOfSwatch(selectedSwatch_);
    if (keys.count == 0) return;
    Swatch(selectedSwatch_)->SetColour(colour);
    // Every key of the swatch gets the same colour, and then one send and store covers them all.
    for (int k = 0; k < keys.count; ++k) Settings()[keys.key[k]] = colour;
    ApplyAndStore();
}
