/*
 * Draws the result graph into an off-screen bitmap and copies that bitmap to the window on paint.
 * Create computes the plot rectangle from the client size, places the points and makes the bitmap.
 * SetCurve places the points again for new samples. Redraw paints the bitmap in a fixed order and
 * invalidates the window. Mouse moves choose a hovered point and redraw only when that choice
 * changes; every draw step reads the shared samples, pixels and plot rectangle.
 */
#include "polycurve2_ctrl_win.h"

#include "curve_texts.h"
#include "gdi_draw.h"

#include <vector>

namespace {

using skin::Line;
using skin::TextAt;
using skin::TextSize;

const COLORREF kBackground = RGB(0, 0, 0);
const COLORREF kGrid = RGB(64, 64, 64);
const COLORREF kTitles = RGB(208, 208, 208);
const COLORREF kAxes = RGB(192, 192, 192);
const COLORREF kBaseCurve = RGB(15, 192, 83);
const COLORREF kScannedCurve = RGB(192, 15, 41);

// The length of the axis ticks, which also sets how far the labels sit from the axes.
constexpr int kTickPixels = 3;
constexpr int kSquarePixels = 4;
constexpr size_t kMaxLabelChars = 259;

} // namespace

bool CPolycurve2Ctrl::Create(DWORD style, const RECT& rect, HWND parent, int id)
{
    if (!CreateCustom(0, style, rect, parent, id)) return false;
    const RECT client = ClientRect();
    plot_ = curve::PlotRectForClient(client.right - client.left, client.bottom - client.top);
    // The points are placed from the placeholder samples here, so the view can draw before
    // SetCurve supplies real ones; plot_ must be set before this call.
    pixels_ = curve::PlaceCurves(samples_, plot_, yTopMHz_);
    font_.Reset(CreateFontW(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2"));
    skin::WindowDc screen(hwnd_);
    // If the bitmap is not made, canvas_ stays empty: Redraw then draws nothing and OnPaint copies
    // nothing.
    if (!canvas_.Create(screen.Get(), client.right - client.left, client.bottom - client.top)) return false;
    Redraw();
    return true;
}

void CPolycurve2Ctrl::SetAxisLabels(const wchar_t* xLabel, const wchar_t* yLabel)
{
    xLabel_ = std::wstring(xLabel ? xLabel : L"").substr(0, kMaxLabelChars);
    yLabel_ = std::wstring(yLabel ? yLabel : L"").substr(0, kMaxLabelChars);
}

void CPolycurve2Ctrl::SetCurve(const curve::CurveSamples& samples)
{
    samples_ = samples;
    // This does not redraw; callers follow it with Redraw.
    pixels_ = curve::PlaceCurves(samples_, plot_, yTopMHz_);
}

void CPolycurve2Ctrl::Redraw()
{
    HDC dc = canvas_.Get();
    if (!dc) return;
    {
        // The inner scope restores the DC's selections before the window is invalidated.
        skin::SavedDcState saved(dc);
        RECT all{0, 0, canvas_.Width(), canvas_.Height()};
        skin::Brush background(CreateSolidBrush(kBackground));
        FillRect(dc, &all, background.Get());
        DrawGrid(dc);
        DrawAxes(dc);
        DrawTexts(dc);
        // The curves come last so they lie over the grid and the labels, and the scanned curve
        // covers the base curve wherever the two meet.
        DrawCurve(dc, pixels_.base, kBaseCurve);
        DrawCurve(dc, pixels_.scanned, kScannedCurve);
    }
    Invalidate(false);
}

void CPolycurve2Ctrl::DrawGrid(HDC dc) const
{
    skin::Pen dotted(CreatePen(PS_DOT, 1, kGrid));
    skin::Selection pen(dc, dotted.Get());
    // Transparent mode leaves the gaps of the dotted pen showing the black background instead of
    // filling them.
    SetBkMode(dc, TRANSPARENT);
    for (int x : curve::GridColumnsX(plot_)) Line(dc, x, plot_.top, x, plot_.bottom);
    for (int y : curve::GridRowsY(plot_)) Line(dc, plot_.left, y, plot_.right, y);
}

void CPolycurve2Ctrl::DrawAxes(HDC dc) const
{
    skin::Pen solid(CreatePen(PS_SOLID, 1, kAxes));
    skin::Selection pen(dc, solid.Get());
    Line(dc, plot_.left, plot_.top, plot_.left, plot_.bottom + kTickPixels);
    Line(dc, plot_.left - kTickPixels, plot_.bottom, plot_.right, plot_.bottom);
    for (int x : curve::GridColumnsX(plot_)) Line(dc, x, plot_.bottom, x, plot_.bottom + kTickPixels);
    for (int y : curve::GridRowsY(plot_)) Line(dc, plot_.left - kTickPixels, y, plot_.left, y);
}

void CPolycurve2Ctrl::DrawTexts(HDC dc) const
{
    skin::Selection font(dc, font_.Get());
    SetBkMode(dc, TRANSPARENT);

    // Titles: the Y axis's at the top left, the X axis's centred under the plot.
    SetTextColor(dc, kTitles);
    TextAt(dc, 1, 1, yLabel_);
    const SIZE xTitle = TextSize(dc, xLabel_);
    // For example, a plot with left edge 40 and width 400 and a title 100 wide gives x = 40 + 150
    // = 190; the title sits 3 pixels above the bitmap's bottom.
    TextAt(dc, plot_.left + (plot_.Width() - xTitle.cx) / 2, canvas_.Height() - xTitle.cy - 3, xLabel_);

    // Voltages under the vertical grid lines, frequencies left of the horizontal ones.
    SetTextColor(dc, kAxes);
    const std::vector<int> columns = curve::GridColumnsX(plot_);
    for (size_t c = 0; c < columns.size(); ++c) {
        const std::wstring label =
            curve::VoltageLabel(samples_.voltageUV[curve::VoltageLabelPoint(static_cast<int>(c))]);
        const SIZE size = TextSize(dc, label);
        TextAt(dc, columns[c] - size.cx / 2, plot_.bottom + kTickPixels, label);
    }
    const std::vector<int> rows = curve::GridRowsY(plot_);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::wstring label = curve::FrequencyLabel(curve::FrequencyLabelMHz(static_cast<int>(r), yTopMHz_, yStepMHz_));
        const SIZE size = TextSize(dc, label);
        // Each frequency is right-aligned to end kTickPixels left of the Y axis and is vertically
        // centred on its row.
        TextAt(dc, plot_.left - kTickPixels - size.cx, rows[r] - size.cy / 2, label);
    }

    if (hovered_ >= 0 && hovered_ < curve::kDrawnPoints) {
        const std::wstring readout = curve::HoverReadout(samples_.voltageUV[hovered_], samples_.baseKHz[hovered_],
                                                         samples_.scannedKHz[hovered_]);
        // The readout is right-aligned to 3 pixels inside the plot's right edge and starts 5
        // pixels from the top; DT_NOCLIP lets it run past the box.
        RECT box{0, 5, plot_.right - 3, canvas_.Height()};
        DrawTextW(dc, readout.c_str(), static_cast<int>(readout.size()), &box, DT_RIGHT | DT_TOP | DT_NOCLIP);
    }
}

void CPolycurve2Ctrl::DrawCurve(HDC dc, const curve::Point* points, COLORREF colour) const
{
    skin::Brush fill(CreateSolidBrush(colour));
    for (int k = 0; k < curve::kDrawnPoints; ++k) {
        // Each point gets a 4-by-4 square covering x-2 through x+1, so the square sits half a
        // pixel off the point's centre.
        RECT square{points[k].x - 2, points[k].y - 2, points[k].x - 2 + kSquarePixels,
                    points[k].y - 2 + kSquarePixels};
        FillRect(dc, &square, fill.Get());
    }
    POINT line[curve::kDrawnPoints];
    for (int k = 0; k < curve::kDrawnPoints; ++k) line[k] = POINT{points[k].x, points[k].y};
    skin::Pen solid(CreatePen(PS_SOLID, 1, colour));
    skin::Selection pen(dc, solid.Get());
    // The line joins the points in index order, so points must hold kDrawnPoints entries.
    Polyline(dc, line, curve::kDrawnPoints);
}

bool CPolycurve2Ctrl::OnPaint()
{
    skin::PaintScope paint(hwnd_);
    if (canvas_)
        BitBlt(paint.Dc(), 0, 0, canvas_.Width(), canvas_.Height(), canvas_.Get(), 0, 0, SRCCOPY);
    return true;
}

bool CPolycurve2Ctrl::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;   // paint covers every pixel
    return true;
}

bool CPolycurve2Ctrl::OnMouseMove(POINT pt, UINT)
{
    // Only the pointer's x decides the choice, and the previous choice is passed in; a change
    // triggers a full redraw of the bitmap.
    const int hovered = curve::ChooseHoveredPoint(pixels_, pt.x, hovered_);
    if (hovered != hovered_) {
        hovered_ = hovered;
        Redraw();
    }
    return true;
}
