// CCurveDlg: the curve editor window, opened from the overclock page on a
// card with a VF curve. It shows the selected GPU's graphics curve as the
// card holds it, lets the user drag and key it into shape (CCurveView),
// "Flatten above" the selected point, Undo, Reset, and Apply: only the
// points whose offset changed go to the card, through the main window's
// clock-offset operation inside a busy period, as the page's Save does.
#pragma once

#include "button_ctrl.h"
#include "curve_view.h"
#include "panel_host.h"
#include "transparent_static2.h"
#include "vf_curve_edit.h"
#include "win_owners.h"
#include "wnd.h"

class CCurveDlg : public skin::CustomWnd, private CCurveView::Listener {
public:
    // Told after an Apply went out, with what the changed points held
    // before (for a trial's way back).
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void CurveApplied(int gpu, const std::vector<VfPointOffset>& previous) = 0;
    };

    static constexpr wchar_t kTitle[] = L"Curve editor";
    static constexpr int kView = 12630;
    static constexpr int kFlatten = 12631;
    static constexpr int kUndo = 12632;
    static constexpr int kReset = 12633;
    static constexpr int kApply = 12634;
    static constexpr int kNotice = 12635;

    // Reads the selected GPU's curve and shows the window (made on first
    // use, owned by ownerWindow, the overclock page, so that the page
    // brought forward after a busy period never covers it; at the skin's
    // scale).
    bool Open(PanelHost& host, Owner* owner, HWND ownerWindow, double scale);
    // The card's curve again (after a busy period, or another GPU), dropping
    // what was not applied. Nothing when the window is not open.
    void ReloadFromCard();
    bool IsOpen() const { return IsWindow() && IsVisible(); }
    // Hides the window; what was not applied is dropped at the next Open.
    void Close();

    // The offsets a curve of gpu's graphics domain holds, read for a caller
    // that only needs to know whether the card holds a curve of its own;
    // false when the read failed.
    static bool ReadCardCurve(int gpu, vfcurve::Curve* curve);

protected:
    bool OnClicked(int id) override;
    bool OnPaint() override;
    bool OnPrintClient(HDC dc) override;
    bool OnEraseBackground(HDC, bool* erased) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnClose() override;

private:
    bool CreateWindowAndControls(HWND ownerWindow, double scale);
    void OnCurveEdited() override;
    void UpdateButtons();
    void UpdateRunningPoint();
    void Apply();
    void ShowNotice(const wchar_t* text);
    void PaintBackground(HDC dc) const;

    PanelHost* host_ = nullptr;
    Owner* owner_ = nullptr;
    int gpu_ = -1;
    bool read_ = false;
    bool applying_ = false;
    vfcurve::Editor editor_;
    CCurveView view_;
    CButtonCtrl flatten_;
    CButtonCtrl undo_;
    CButtonCtrl reset_;
    CButtonCtrl apply_;
    CTransparentStatic2 notice_;
    skin::Font buttonFont_;
    skin::Font textFont_;
};
