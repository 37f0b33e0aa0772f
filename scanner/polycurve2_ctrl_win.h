// CPolycurve2Ctrl: the result graph. The VF curve's base and scanned
// frequencies over the points (spaced by index, labelled with their
// voltages), drawn into an off-screen bitmap and copied on paint; the
// pointer picks a point whose numbers the graph then shows.
#pragma once

#include <string>

#include "curve_geometry.h"
#include "win_owners.h"
#include "wnd.h"

class CPolycurve2Ctrl : public skin::CustomWnd {
public:
    // A child window at rect (parent's client coordinates); computes the
    // plot, makes the off-screen bitmap and draws.
    bool Create(DWORD style, const RECT& rect, HWND parent, int id);

    // Axis titles (at most 259 characters each); no redraw.
    void SetAxisLabels(const wchar_t* xLabel, const wchar_t* yLabel);
    // Takes the curve read from the driver and places its points.
    void SetCurve(const curve::CurveSamples& samples);
    // Draws into the bitmap and invalidates the window.
    void Redraw();

    int HoveredPoint() const { return hovered_; }
    const curve::PlotRect& Plot() const { return plot_; }
    const curve::CurvePixels& Pixels() const { return pixels_; }

protected:
    bool OnPaint() override;
    bool OnEraseBackground(HDC, bool* erased) override;
    bool OnMouseMove(POINT pt, UINT keys) override;

private:
    void DrawGrid(HDC dc) const;
    void DrawAxes(HDC dc) const;
    void DrawTexts(HDC dc) const;
    void DrawCurve(HDC dc, const curve::Point* points, COLORREF colour) const;

    curve::CurveSamples samples_ = curve::PlaceholderSamples();
    curve::CurvePixels pixels_{};
    curve::PlotRect plot_{};
    int yTopMHz_ = curve::kDefaultYTopMHz;
    int yStepMHz_ = curve::kDefaultYStepMHz;
    int hovered_ = curve::kNoPoint;
    std::wstring xLabel_ = L"Voltage, ('mV)";
    std::wstring yLabel_ = L"Frequency, (MHz)";
    skin::Font font_;
    skin::BitmapDc canvas_;
};
