// OCDlg: the overclock page (template 132). Graphics and memory clock
// offsets, voltage, frame-rate limit, power and temperature targets with
// Linked and Prioritize, Save, Reset and the scan button. Moving a slider
// changes only what the page shows; Save and Reset send it to the selected
// GPU. The values themselves live in ocpage::PageState (oc_model.h).
#pragma once

#include "button_ctrl.h"
#include "curve_dlg.h"
#include "oc_model.h"
#include "panel_page.h"
#include "save_notice.h"
#include "slider_control2.h"
#include "tooltip.h"
#include "transparent_static2.h"
#include "trial_box_win.h"
#include "win_owners.h"

class OCDlg : public OverclockPage, private TrialBox::Owner, private CCurveDlg::Owner {
public:
    // Controls; the sliders follow ocpage::Quantity from kFirstSlider.
    static constexpr int kFirstSlider = 12395;       // 12395..12400
    static constexpr int kFirstValueText = 12401;    // 12401..12406, same order
    static constexpr int kFirstUnitText = 12407;     // 12407..12412, same order
    static constexpr int kSave = 12416;
    static constexpr int kReset = 12417;
    static constexpr int kLinked = 12418;
    static constexpr int kPrioritize = 12419;
    static constexpr int kScan = 12420;
    static constexpr int kCurve = 12528;             // opens the curve editor (VF curve cards)
    // Offsets held back after an unclean end: the notice and "Apply again".
    static constexpr int kGuardNotice = 12413;
    static constexpr int kApplyAgain = 12414;
    static constexpr int kSaveNotice = 12523;   // "Saved to profile N" after Save

    OCDlg() = default;

    // Reloads every control from the selected GPU.
    void RefreshOverclockPage();
    // OverclockPage: Restore All's two steps, and the profile's question.
    void ResetToDefaults() override;
    void ApplyOverclockSettings() override;
    void OpenCurveEditor() override;
    bool IsLinkedChecked() const override { return linked_.IsChecked(); }

    // PanelPage hooks.
    void OnGpuChanged() override;
    void OnBusyEnded() override;
    void ReadCardAgain() override { OnBusyEnded(); }
    void SetupTooltips() override;
    void SetTooltipRelay(bool relay) override { tooltipRelay_ = relay; }

protected:
    bool OnInitDialog() override;
    bool OnClicked(int id) override;
    bool OnScroll(int id, int code, bool vertical) override;
    bool OnShowWindow(bool show, int status) override;
    bool PreTranslateMessage(MSG* msg) override;

private:
    void CreateControls();
    // offerTrial: with "TryOverclock" on, changed settings stay only with a yes.
    void Save(bool offerTrial);
    // The crash guard's notice for the selected GPU, and its offer.
    void ShowGuardNotice();
    void ApplyHeldOffsets();
    bool RevertTrial() override;
    // An Apply of the curve editor: with "TryOverclock" on, a trial as for Save.
    void CurveApplied(int gpu, const std::vector<VfPointOffset>& previous) override;
    void StartScanner();
    // The user moved the graphics slider while the card holds a curve of
    // its own: true when the uniform offset may replace it.
    bool ConfirmCurveReplaced();
    // The page state from the controls, and back.
    void ReadControls();
    void ShowState();
    // Applies and says how many clock-offset workers run; without any, the
    // busy period is completed here.
    int Apply();

    ocpage::PageState state_ = ocpage::InitialPageState();
    skin::Font buttonFont_;
    skin::Font textFont_;
    CSliderControl2 sliders_[ocpage::kQuantityCount];
    CTransparentStatic2 labels_[ocpage::kQuantityCount];
    CTransparentStatic2 units_[ocpage::kQuantityCount];
    CTransparentStatic2 values_[ocpage::kQuantityCount];
    CTransparentStatic2 linkedLabel_;
    CTransparentStatic2 prioritizeLabel_;
    CCButton scan_;
    CButtonCtrl curve_;
    CCurveDlg curveDlg_;
    CButtonCtrl save_;
    CButtonCtrl reset_;
    CButtonCtrl linked_;
    CButtonCtrl prioritize_;
    skin::ToolTip tooltip_;
    bool tooltipRelay_ = true;
    CTransparentStatic2 guardNotice_;
    CButtonCtrl applyAgain_;
    CSaveNotice saveNotice_;
    bool saveNoticeDue_ = false;   // a Save whose profile is written at the busy period's end
    TrialBox trialBox_;
    ocpage::PageState trialBefore_;
    int trialGpu_ = -1;
    std::vector<VfPointOffset> trialCurve_;    // a curve trial's way back (empty: a Save's)
};
