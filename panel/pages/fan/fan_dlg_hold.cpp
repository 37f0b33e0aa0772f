// FanDlg: the panel curve's hysteresis and spin-down delay of each column
// (fan_hysteresis.h), shown with the User mode of a fan that the panel runs
// itself. A slider's release writes both values of its fan into the GPU's
// key; the next 5 s step of the curve uses them.
#include "fan_dlg.h"

#include "fan_modes.h"
#include "settings_store.h"
#include "skin_files.h"

#include <commctrl.h>

#include <string>

using namespace fanpage;

namespace {

// Hysteresis, then delay.
struct HoldKeys {
    // Skin key of the label's rectangle; the label text itself comes from textKey.
    const wchar_t* label;
    const wchar_t* slider;
    const wchar_t* value;
    const wchar_t* textKey;
    const wchar_t* textDefault;
    // Upper end of the slider's range; the lower end is always 0.
    int maximum;
};
// Entry k matches holdLabels[k], holdSliders[k], holdValues[k] and the k-th id in
// CreateHoldControls, so 0 is hysteresis and 1 is delay everywhere; ShowHoldValues and
// OnHoldScroll rely on that order.
constexpr HoldKeys kHold[2] = {
    {L"TextlabelHysteresis", L"SliderHysteresis", L"TextvalueHysteresis", L"Hysteresis", L"Hysteresis",
     fanmodes::kMaxHysteresisC},
    {L"TextlabelSpinDown", L"SliderSpinDown", L"TextvalueSpinDown", L"SpinDownDelay", L"Spin-down",
     fanmodes::kMaxDelaySeconds},
};

} // namespace

void FanDlg::CreateHoldControls(int c)
{
    Column& col = columns_[c];
    const double s = GetScale();
    const int ids[2] = {kHysteresisSlider[c], kDelaySlider[c]};
    for (int k = 0; k < 2; ++k) {
        const HoldKeys& keys = kHold[k];
        // The skin's text section may override the label; otherwise the built-in default is shown.
        const std::wstring text = ReadSkinText(kTextSection, keys.textKey, keys.textDefault);
        col.holdLabels[k].CreateFromSkin(text.c_str(), 2, hwnd_, -1, nullptr, kLayoutSection, keys.label,
                                         textFont_.Get(), s, kLabelColour);
        // Only the sliders get control ids, so OnHoldScroll can map a scroll back to its column;
        // labels and values use -1. Each slider starts at 0 and spans 0 to its maximum.
        col.holdSliders[k].CreateFromSkin(0, hwnd_, ids[k], nullptr, kLayoutSection, keys.slider, s,
                                          CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                                          CSliderControl2::kRestColour, 254, 0, keys.maximum, 0);
        col.holdValues[k].CreateFromSkin(L"0", 0, hwnd_, -1, nullptr, kLayoutSection, keys.value, textFont_.Get(),
                                         s, kMutedColour);
    }
}

// Places each control at its skin rectangle, offset by the column's origin, and resets each
// control's background after the move.
void FanDlg::LayOutHoldControls(int c, POINT origin)
{
    Column& col = columns_[c];
    const double s = GetScale();
    for (int k = 0; k < 2; ++k) {
        MoveControl(col.holdLabels[k].GetSafeHwnd(), ReadSkinRect(kLayoutSection, kHold[k].label, s), origin);
        MoveControl(col.holdSliders[k].GetSafeHwnd(), ReadSkinRect(kLayoutSection, kHold[k].slider, s), origin);
        MoveControl(col.holdValues[k].GetSafeHwnd(), ReadSkinRect(kLayoutSection, kHold[k].value, s), origin);
        col.holdLabels[k].ResetBackground();
        col.holdValues[k].ResetBackground();
        col.holdSliders[k].ResetBackground(false);
    }
}

void FanDlg::ShowHoldControls(int c, bool show)
{
    Column& col = columns_[c];
    const int command = show ? SW_SHOW : SW_HIDE;
    for (int k = 0; k < 2; ++k) {
        col.holdLabels[k].Show(command);
        col.holdSliders[k].Show(command);
        col.holdValues[k].Show(command);
    }
}

void FanDlg::LoadHoldSettings(int c)
{
    // The stored pair for this GPU and column sets both sliders, and the value texts then follow
    // the new positions.
    const fanmodes::HoldSettings hold = fanmodes::ReadHoldSettings(Gpu(), c, settings::kCompany, settings::kApp);
    columns_[c].holdSliders[0].SetPos(hold.hysteresisC);
    columns_[c].holdSliders[1].SetPos(hold.delaySeconds);
    ShowHoldValues(c);
}

// Text is built from the slider positions, not the store: a hysteresis slider at 3 and a delay
// slider at 10 show "3 'C" and "10 s".
void FanDlg::ShowHoldValues(int c)
{
    Column& col = columns_[c];
    const std::wstring degrees = std::to_wstring(col.holdSliders[0].GetPos()) + L" 'C";
    const std::wstring seconds = std::to_wstring(col.holdSliders[1].GetPos()) + L" s";
    col.holdValues[0].SetText(degrees.c_str());
    col.holdValues[1].SetText(seconds.c_str());
}

// Returns false when the id is no hold slider of any column, so other scroll handling can take it.
bool FanDlg::OnHoldScroll(int id, int code)
{
    for (int c = 0; c < kColumnCount; ++c) {
        if (id != kHysteresisSlider[c] && id != kDelaySlider[c]) continue;
        // The value text follows every step, even while dragging.
        ShowHoldValues(c);
        // Written once per release, not on every step of a drag.
        if (code == TB_THUMBTRACK || !Host() || Host()->GpuCount() <= 0) return true;
        Column& col = columns_[c];
        fanmodes::HoldSettings hold;
        hold.hysteresisC = col.holdSliders[0].GetPos();
        hold.delaySeconds = col.holdSliders[1].GetPos();
        // Both values go out together from the current slider positions, so releasing one slider
        // also rewrites the other's value.
        fanmodes::WriteHoldSettings(Gpu(), c, hold, settings::kCompany, settings::kApp);
        return true;
    }
    return false;
}
