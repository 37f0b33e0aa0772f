// CCurveView: the graph of the curve editor. The card's curve and the edited
// one over the points (spaced by index, labelled with their voltages), drawn
// into an off-screen bitmap and copied on paint. The pointer drags points
// (Shift: all of them, Ctrl: those to the right); the keys move the selected
// point. The view edits a vfcurve::Editor that its owner holds.
#pragma once

#include <string>

#include "vf_curve_edit.h"
#include "vf_curve_geometry.h"
#include "win_owners.h"
#include "wnd.h"

class CCurveView : public skin::CustomWnd {
public:
    // Told after every change of the edited curve or of the selection.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnCurveEdited() = 0;
    };

    bool Create(const RECT& rect, HWND parent, int id, double scale, vfcurve::Editor* editor, Listener* listener);

    // The editor took a new curve: the scale follows it.
    void CurveLoaded();
    // The point the card runs at now (-1: unknown), marked on the graph.
    void SetRunningPoint(int point);
    int SelectedPoint() const { return selected_; }
    void Redraw();

    // Arrows move the selected point by one step, Page Up/Down by ten.
    static constexpr int kKeyStepMHz = 1;
    static constexpr int kPageStepMHz = 10;

protected:
    bool OnPaint() override;
    bool OnEraseBackground(HDC, bool* erased) override;
    bool OnMouseMove(POINT pt, UINT keys) override;
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnLButtonUp(POINT pt, UINT keys) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnKey(UINT key);
    // The grabbed point follows the pointer's vertical movement (a click
    // alone moves nothing).
    void DragWithPointer(POINT pt, UINT keys);
    void EndDrag();
    void Changed();
    void DrawGrid(HDC dc) const;
    void DrawCurve(HDC dc, const vfcurve::Curve& curve, COLORREF colour, int squarePixels) const;
    void DrawMarks(HDC dc) const;
    void DrawTexts(HDC dc) const;

    vfcurve::Editor* editor_ = nullptr;
    Listener* listener_ = nullptr;
    double scale_ = 1.0;
    vfcurve::PlotRect plot_{};
    vfcurve::FrequencyScale yScale_{0, vfcurve::kGridStepMHz};
    int selected_ = -1;
    int running_ = -1;
    POINT pointer_{-1, -1};      // last pointer position inside the view
    int dragFromMHz_ = 0;        // the pointer's height where the drag began
    int dragPointMHz_ = 0;       // the grabbed point's frequency then
    skin::Font font_;
    skin::BitmapDc canvas_;
};
