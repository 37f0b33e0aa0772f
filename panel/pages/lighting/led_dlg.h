// LedDlg: the RGB lighting of the selected card (template 137). The mode
// buttons its controller offers, packed into the skin's places; the chosen
// mode's parameters (sliders, colour swatches, temperature markers); the
// colour editor (wheel and R, G, B, L, W, LOGO sliders); Power on Default
// (save to the controller's flash); RESET for driver zones; the firmware
// button. Every change is stored and sent at once (LightingModes::
// ApplyLedMode) and copied into the active profile. The lighting tick's
// automatic sync presses its buttons through lighting::LightingPage.
#pragma once

#include "button_ctrl.h"
#include "colour_wheel.h"
#include "colour_wheel_ctrl.h"
#include "led_ids.h"
#include "led_layout.h"
#include "led_values.h"
#include "panel_page.h"
#include "slider_control2.h"
#include "small_ctrl.h"
#include "tooltip.h"
#include "transparent_static2.h"
#include "win_owners.h"

#include <memory>

namespace lighting {
class LightingModes;
struct LedSettings;
} // namespace lighting

class LedDlg : public LightingPanelPage {
public:
    LedDlg() = default;

    // Reloads the settings, identifies every GPU's controller and lays the
    // page out for the selected GPU's controller and its stored mode.
    void Refresh();

    // lighting::LightingPage
    int CheckedModeButton() const override;
    void PressModeButton(int mode) override;
    void SelectModeButton(int mode) override;
    bool ArgbSyncButtonOn() const override { return syncOnOff_.IsChecked(); }
    bool DynamicLightButtonOn() const override { return checkedButton_ == ledpage::kButtonDynaLight; }

    // PanelPage hooks.
    void OnGpuChanged() override { Refresh(); }
    void OnBusyEnded() override { Refresh(); }
    void SetupTooltips() override;
    void SetTooltipRelay(bool relay) override { tooltipRelay_ = relay; }

protected:
    bool OnInitDialog() override;
    bool OnClicked(int id) override;
    bool OnScroll(int id, int code, bool vertical) override;
    bool OnShowWindow(bool show, int status) override;
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnTimer(UINT_PTR id) override;
    bool PreTranslateMessage(MSG* msg) override;

private:
    // led_dlg_create.cpp: the controls from the skin.
    void CreateControls();
    void CreateModeButtons();
    void CreateParameterControls();
    void CreateColourEditor();

    // led_dlg.cpp
    lighting::LightingModes& Modes() const;
    lighting::LedSettings& Settings() const;
    int Gpu() const;
    bool CurrentIs(lighting::Capability c) const { return caps_(c); }
    void UpdateLayout();
    void ShowParameterControls(int mode);
    void ShowControl(int id, bool show);
    void ShowSliderValues();
    void ShowSwatchColours();
    void OnModeButton(int buttonId);
    void OnToggle(int buttonId);
    void ApplyAndStore();
    void StoreProfile();
    void UnpressPowerOnDefault();
    void SetNotice(const wchar_t* text);

    // led_dlg_colour.cpp: swatches, markers, the colour editor.
    void OnSwatch(int id);
    void OnMarker(int id);
    void OpenColourEditor(int swatchId);
    void HideColourEditor();
    void OnWheelPick(int x, int y, bool pressed);
    void OnColourSlider(int id);
    void OnTemperatureSlider();
    void OnParameterSlider(int id);
    void ShowEditorSliders();
    void StoreColour(uint32_t colour);

    // led_dlg_actions.cpp: RESET, Power on Default / APPLY, the firmware button.
    void OnReset();
    void OnPowerOnDefault();
    void SaveToFlash();
    void WatchFlashSave();
    void StartFirmwareUpdater();

    CSmallCtrl* Swatch(int id) { return &swatches_[id - ledpage::kFirstSwatch]; }
    CSliderControl2* ParameterSlider(int id) { return &parameterSliders_[id - ledpage::kFirstParameterSlider]; }
    skin::Wnd* Control(int id);

    ledpage::Caps caps_;
    int checkedButton_ = 0;
    int selectedSwatch_ = 0;   // the swatch the colour editor works on, 0 = none
    int selectedMarker_ = 0;   // the temperature marker being moved, 0 = none
    bool tooltipRelay_ = true;
    ledpage::Point packedPositions_[ledpage::kPackedCount] = {};   // the skin's, from creation
    std::unique_ptr<ledpage::ColourEditor> editor_;

    skin::Font labelFont_, buttonFont_, modeFont_;
    CButtonCtrl onOff_;
    CButtonCtrl modeButtons_[14];
    CButtonCtrl autoArgb_, firmware_, reset_, apply_;
    CCButton syncOnOff_, powerOnDefault_;
    CTransparentStatic2 syncCaption_, powerOnDefaultCaption_, version_, versionCaption_, notice_, noController_;
    CSliderControl2 parameterSliders_[ledpage::kParameterSliderCount];
    CTransparentStatic2 parameterCaptions_[ledpage::kParameterSliderCount];
    CSliderControl2 colourSliders_[ledpage::kColourSliderCount];
    CTransparentStatic2 colourValues_[ledpage::kColourSliderCount];
    CTransparentStatic2 colourCaptions_[ledpage::kColourSliderCount];
    CColourWheelCtrl wheel_;
    CControlStatic separator_;
    CSmallCtrl markers_[3];
    CSmallCtrl swatches_[ledpage::kLastSwatch - ledpage::kFirstSwatch + 1];
    skin::ToolTip tooltip_;
};
