// FanDlg: the fan page (template 135). Up to three fan columns, each with
// Auto, Fixed and User modes, a fixed-duty slider, two curve editors (the
// percent editor for a panel-run curve, the RPM editor for the driver's
// curve; one of them is shown) and Fan Stop. Every user action writes the
// page into the GPU's settings, reads it back, applies it and saves the
// active profile.
#pragma once

#include "button_ctrl.h"
#include "fan_card_win.h"
#include "panel_page.h"
#include "save_notice.h"
#include "polycurve_ctrl.h"
#include "slider_control2.h"
#include "transparent_static2.h"
#include "win_owners.h"

class FanDlg : public FanPage {
public:
    // Control IDs of column c (0 ... 2).
    static constexpr int kAutoButton[3] = {12421, 12424, 12427};
    static constexpr int kFixedButton[3] = {12422, 12425, 12428};
    static constexpr int kUserButton[3] = {12423, 12426, 12429};
    static constexpr int kFanStopButton[3] = {12430, 12431, 12432};
    static constexpr int kSlider[3] = {12433, 12434, 12435};
    static constexpr int kValueText[3] = {12436, 12437, 12438};
    static constexpr int kPercentEditor[3] = {12441, 12448, 12455};
    static constexpr int kRpmEditor[3] = {12442, 12449, 12456};
    static constexpr int kFanStopLabel[3] = {12457, 12458, 12459};
    // The Auto row's label, which also says when the fan is not what it shows.
    static constexpr int kAutoLabel[3] = {12439, 12440, 12450};
    // The panel curve's hysteresis and spin-down delay sliders.
    static constexpr int kHysteresisSlider[3] = {12443, 12444, 12445};
    static constexpr int kDelaySlider[3] = {12446, 12447, 12452};
    // "Fan 1" ... "Fan 3" over each column; the save notice of the page.
    static constexpr int kHeading[3] = {12525, 12526, 12527};
    static constexpr int kSaveNotice = 12524;

    FanDlg() = default;

    // Brings the page up to date with the driver and the store; force lays
    // the columns out again.
    void RefreshFanPage(bool force);

    // FanPage hooks.
    void SelectMode(int buttonId) override;
    void StoreDriverPoints(int fanId) override;
    void ApplyFanSettings() override;
    int EvaluatePanelCurve(int gpu, int fanId, int temperatureC) override;
    void SendDriverCurve(int gpu, int fanId) override;
    bool FansSwapped() const override { return swapped_; }
    int GetActivePointCount(int gpu, int fanId) override;
    profiles::CurvePoint GetDriverOrDefaultPoint(int gpu, int fanId, int i) override;
    void LoadFanSettings() override;

    void OnGpuChanged() override { RefreshFanPage(true); }
    void OnBusyEnded() override { RefreshFanPage(false); }
    void OnTemperatureUnitChanged() override { ShowTemperatureUnit(); }

protected:
    bool OnInitDialog() override;
    bool OnClicked(int id) override;
    bool OnScroll(int id, int code, bool vertical) override;
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnLButtonUp(POINT pt, UINT keys) override;
    bool OnShowWindow(bool show, int status) override;

private:
    // The page's skin sections and text colours (fan_dlg.cpp, fan_dlg_hold.cpp).
    static constexpr const wchar_t* kLayoutSection = L"Fancontrol";
    static constexpr const wchar_t* kTextSection = L"FanControl";
    static constexpr COLORREF kLabelColour = RGB(0xEC, 0xEE, 0xF2);
    static constexpr COLORREF kMutedColour = RGB(0x8B, 0x93, 0xA1);
    static constexpr COLORREF kHeadingColour = RGB(0xE3, 0x26, 0x2E);
    // A control to its item rectangle r in the column that starts at origin.
    static void MoveControl(HWND control, RECT r, POINT origin);

    struct Column {
        HWND modeButtons[3] = {};   // standard check boxes, children of the page
        CTransparentStatic2 heading;
        CTransparentStatic2 labels[3];
        CTransparentStatic2 unit;
        CTransparentStatic2 value;
        CTransparentStatic2 fanStopLabel;
        CSliderControl2 slider;
        CPolycurveCtrl percent;
        CPolycurveCtrl rpm;
        CButtonCtrl fanStop;
        // Hysteresis and delay: label, slider, value each.
        CTransparentStatic2 holdLabels[2];
        CSliderControl2 holdSliders[2];
        CTransparentStatic2 holdValues[2];
        fanpage::FanCard card;
        int shownButton = fanpage::kButtonAuto;
        int storedMode = 0;
        bool storedFanStop = true;
        // The fixed duty last sent, or -1 when unknown: a release of the
        // slider applies when it differs, and only then.
        int appliedDuty = -1;
        // The last apply found the fan's ranges unreadable and left it automatic.
        bool rangeUnread = false;
        CPolycurveCtrl& Active() { return card.hasDriverCurve ? rpm : percent; }
        CPolycurveCtrl& Inactive() { return card.hasDriverCurve ? percent : rpm; }
    };

    void CreateColumn(int c);
    // fan_dlg_hold.cpp: the panel curve's hysteresis and delay of a column.
    void CreateHoldControls(int c);
    void LayOutHoldControls(int c, POINT origin);
    void ShowHoldControls(int c, bool show);
    void LoadHoldSettings(int c);
    void ShowHoldValues(int c);
    bool OnHoldScroll(int id, int code);
    void LayOut(int columns);
    // Each mode label's text centred on its check box's middle, whatever the
    // scale (the box keeps the system's size, the text follows the scale).
    void AlignLabelsWithBoxes(Column& col);
    // The curve editors' temperature axis in the panel's unit.
    void ShowTemperatureUnit();
    void ReadCards();
    void SetUpEditors(int c);
    void ShowColumn(int c, bool show);
    void ShowMode(int c, int button);
    // The Auto row's text: its label, or why the fan is not what it says.
    void ShowAutoNote(int c);
    // An apply that cannot be made from what the card reports: the fan goes
    // to the driver's control, and the store and the page say Auto.
    void FallBackToAutomatic(int gpu, int c);
    void SaveFanSettings();
    void ApplyColumn(int c);
    // A real edit of the user: save, read back, apply, save the profile.
    void ApplyAndSaveProfile();

    CSaveNotice saveNotice_;
    // Stored point i of column c of gpu, or its stand-in; clamped.
    skin::CurvePercent ReadCurvePoint(int gpu, int c, const fanpage::FanCard& card, int i, bool useStored);
    // The column whose control lies under a page point, and what it is.
    int ColumnAt(POINT pt, bool* onSlider, bool* onCurve) const;
    int Gpu() const;

    Column columns_[fanpage::kColumnCount];
    int columnCount_ = 1;
    int laidOutCount_ = 0;
    bool swapped_ = false;
    bool swapForbidden_ = false;
    bool sliderDragging_ = false;
    skin::Font textFont_;
};
