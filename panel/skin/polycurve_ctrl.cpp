/*
 * Wraps a PolycurveModel in a child window. Each accepted change to the model repaints the whole
 * off-screen picture and invalidates the window, and a paint only copies that picture. Mouse input
 * goes to the model's hit test, hover and drag. A drag holds the mouse capture, and when it ends
 * by button release or by losing capture, the control posts WM_LBUTTONUP to its parent. Until
 * Create has made the picture, Redraw does nothing.
 */
#include "polycurve_ctrl.h"

#include "gdi_draw.h"
#include "skin_fonts.h"

#include <vector>

namespace {

using skin::Line;

skin::Rect ToRect(const RECT& r)
{
    return skin::Rect{r.left, r.top, r.right, r.bottom};
}

// The box is taken by value because DrawTextW may change it. DT_NOPREFIX shows ampersands as they
// are, and DT_NOCLIP lets text spill past the box.
void Text(HDC dc, const std::wstring& text, RECT box, UINT format)
{
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

} // namespace

CPolycurveCtrl::CPolycurveCtrl() : xLabel_(L"Temerpature, ('C)"), yLabel_(L"Fan Speed, (%)") {}

bool CPolycurveCtrl::Create(DWORD style, const RECT& rect, HWND parent, int id, double scale,
                            int fontOffset)
{
    if (!CreateCustom(0, style, rect, parent, id)) return false;
    client_ = ClientRect();
    // The plot rectangle is derived from the client rectangle at this scale, so the grid, the axes
    // and the hit tests all work in client pixels.
    model_.SetPlot(skin::PolycurvePlotRect(ToRect(client_), scale));
    font_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(17, scale, fontOffset));
    skin::WindowDc screen(hwnd_);
    // The picture matches the client size; without it, Redraw returns at once and paints copy
    // nothing.
    if (!screen.Get() || !picture_.Create(screen.Get(), client_.right, client_.bottom)) return false;
    Redraw();
    return true;
}

void CPolycurveCtrl::SetAxisLabel(int which, const wchar_t* text)
{
    std::wstring value = text ? text : L"";
    if (value.size() > static_cast<size_t>(skin::kMaxTextCount)) value.resize(skin::kMaxTextCount);
    (which == 0 ? xLabel_ : yLabel_) = value;
    Redraw();
}

bool CPolycurveCtrl::SetPointCount(int count)
{
    if (!model_.SetPointCount(count)) return false;
    Redraw();
    return true;
}

void CPolycurveCtrl::SetAxisRange(int which, int min, int max, int step)
{
    // Redraws only when the model accepts the range.
    if (model_.SetAxisRange(which, min, max, step)) Redraw();
}

void CPolycurveCtrl::SetSpeedLimit(int which, int percent)
{
    model_.SetSpeedLimit(which, percent);
    Redraw();
}

void CPolycurveCtrl::ResetPoints()
{
    model_.ResetPoints();
    Redraw();
}

int CPolycurveCtrl::SetPoint(int i, int temperature, int speed)
{
    if (!model_.SetPoint(i, temperature, speed)) return 0;
    Redraw();
    return 1;
}

bool CPolycurveCtrl::SetInnerPoints(const skin::CurvePercent* points, int count)
{
    if (!model_.SetInnerPoints(points, count)) return false;
    Redraw();
    return true;
}

int CPolycurveCtrl::GetPoint(int i, int* temperature, int* speed) const
{
    skin::CurvePercent p;
    const bool ok = model_.GetPoint(i, &p);
    if (temperature) *temperature = p.temperature;
    if (speed) *speed = p.speed;
    return ok ? 1 : 0;
}

void CPolycurveCtrl::SetRpmReadout(bool rpm)
{
    rpmReadout_ = rpm;
    Redraw();
}

void CPolycurveCtrl::SetFahrenheit(bool fahrenheit)
{
    // Choosing the same unit again skips the redraw.
    if (model_.Fahrenheit() == fahrenheit) return;
    model_.SetFahrenheit(fahrenheit);
    Redraw();
}

// ---- Mouse -----------------------------------------------------------------

bool CPolycurveCtrl::OnLButtonDown(POINT pt, UINT)
{
    const int hit = model_.HitTest(pt.x, pt.y);
    // A press outside every point does nothing.
    if (hit < 0) return true;
    SetCapture(hwnd_);
    // The drag starts only if this window really holds the capture, so dragging_ is never true
    // without it.
    if (GetCapture() != hwnd_) return true;
    dragging_ = true;
    model_.Select(hit);
    Redraw();
    return true;
}

bool CPolycurveCtrl::OnMouseMove(POINT pt, UINT)
{
    // Passing over another point's square selects it, during a drag too.
    bool changed = model_.Hover(pt.x, pt.y);
    // DragSelectedTo comes first in the expression so it always runs; a hover change alone still
    // causes a redraw.
    if (dragging_ && GetCapture() == hwnd_) changed = model_.DragSelectedTo(pt.x, pt.y) || changed;
    if (changed) Redraw();
    return true;
}

bool CPolycurveCtrl::OnLButtonUp(POINT pt, UINT)
{
    if (dragging_) EndDrag(pt);
    return true;
}

void CPolycurveCtrl::EndDrag(POINT pt)
{
    dragging_ = false;   // first: releasing the capture comes back as WM_CAPTURECHANGED
    if (GetCapture() == hwnd_) ReleaseCapture();
    // The point is packed as 16-bit words, so a negative coordinate from dragging outside, such as
    // -5, travels as 0xFFFB and reads back as -5 through GET_X_LPARAM.
    if (HWND parent = GetParent(hwnd_))
        PostMessageW(parent, WM_LBUTTONUP, MK_LBUTTON,
                     MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

bool CPolycurveCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A drag cut short (another window took the mouse) still ends the edit,
    // so the owner stores the curve the user sees.
    if (msg == WM_CAPTURECHANGED && dragging_ && reinterpret_cast<HWND>(lParam) != hwnd_) {
        POINT pt{};
        // WM_CAPTURECHANGED carries no position, so the cursor's position when capture is lost
        // serves as the end point.
        GetCursorPos(&pt);
        ScreenToClient(hwnd_, &pt);
        EndDrag(pt);
    }
    // Every message, including this one, still goes on to the base handling.
    return CustomWnd::OnMessage(msg, wParam, lParam, result);
}

void CPolycurveCtrl::OnDestroy()
{
    dragging_ = false;
    // With the picture gone, any later Redraw or paint draws nothing.
    picture_.Reset();
    font_.Reset();
}

// ---- Drawing ---------------------------------------------------------------

bool CPolycurveCtrl::OnPaint()
{
    skin::PaintScope paint(hwnd_);
    if (picture_)
        BitBlt(paint.Dc(), 0, 0, picture_.Width(), picture_.Height(), picture_.Get(), 0, 0, SRCCOPY);
    return true;
}

bool CPolycurveCtrl::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;   // the picture covers the whole client area
    return true;
}

void CPolycurveCtrl::Redraw()
{
    if (!picture_) return;
    HDC dc = picture_.Get();
    skin::SavedDcState saved(dc);
    skin::Brush black(CreateSolidBrush(kBackgroundColour));
    RECT all{0, 0, picture_.Width(), picture_.Height()};
    FillRect(dc, &all, black.Get());
    SetBkMode(dc, TRANSPARENT);
    // Each step draws over the one before it, so the curve lies on top of the grid, the axes and
    // the labels.
    DrawGrid(dc);
    DrawAxes(dc);
    DrawTexts(dc);
    DrawCurve(dc);
    // false: no erase is needed, since the picture covers every pixel.
    Invalidate(false);
}

void CPolycurveCtrl::DrawGrid(HDC dc) const
{
    const skin::Rect& plot = model_.Plot();
    skin::Pen dotted(CreatePen(PS_DOT, 1, kGridColour));
    skin::Selection pen(dc, dotted.Get());
    for (int x : model_.VerticalGridLines()) Line(dc, x, plot.top, x, plot.bottom);
    for (int y : model_.HorizontalGridLines()) Line(dc, plot.left, y, plot.right, y);
}

void CPolycurveCtrl::DrawAxes(HDC dc) const
{
    const skin::Rect& plot = model_.Plot();
    skin::Pen solid(CreatePen(PS_SOLID, 1, kAxisColour));
    skin::Selection pen(dc, solid.Get());
    // Both axes run 3 pixels past the plot's bottom-left corner, and the tick marks below and to
    // the left are each 3 pixels long.
    Line(dc, plot.left, plot.top, plot.left, plot.bottom + 3);
    Line(dc, plot.left - 3, plot.bottom, plot.right + 1, plot.bottom);
    for (int x : model_.VerticalGridLines()) Line(dc, x, plot.bottom, x, plot.bottom + 3);
    for (int y : model_.HorizontalGridLines()) Line(dc, plot.left - 3, y, plot.left, y);
}

void CPolycurveCtrl::DrawTexts(HDC dc) const
{
    const skin::Rect& plot = model_.Plot();
    skin::Selection font(dc, font_.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int th = metrics.tmHeight;

    SetTextColor(dc, kTitleColour);
    Text(dc, yLabel_, RECT{1, 1, client_.right, 1 + th}, DT_LEFT | DT_TOP);
    const int labelTop = client_.bottom - th - 3;
    Text(dc, xLabel_, RECT{plot.left, labelTop, plot.right, labelTop + th}, DT_CENTER | DT_TOP);

    SetTextColor(dc, kAxisColour);
    const std::vector<int> columns = model_.VerticalGridLines();
    for (size_t k = 0; k < columns.size(); ++k) {
        const int x = columns[k];
        // Each X label sits in a box 120 pixels wide, centred on its grid line, just below the
        // tick marks.
        Text(dc, skin::FormatTickLabel(model_.XTickLabel(static_cast<int>(k))),
             RECT{x - 60, plot.bottom + 3, x + 60, plot.bottom + 3 + th}, DT_CENTER | DT_TOP);
    }
    const std::vector<int> rows = model_.HorizontalGridLines();
    for (size_t k = 0; k < rows.size(); ++k) {
        const int y = rows[k];
        // Each Y label is right-aligned against the tick marks and vertically centred on its row,
        // in a box twice the text height.
        Text(dc, skin::FormatTickLabel(model_.YTickValue(static_cast<int>(k))),
             RECT{0, y - th, plot.left - 3, y + th}, DT_RIGHT | DT_VCENTER);
    }
    // In the margin above the plot, clear of the curve's top end.
    const std::wstring readout = model_.Readout(rpmReadout_);
    if (!readout.empty())
        Text(dc, readout, RECT{plot.left, client_.top + 5, plot.right - 3, client_.top + 5 + th},
             DT_RIGHT | DT_TOP);
}

void CPolycurveCtrl::DrawCurve(HDC dc) const
{
    const int n = model_.PointCount();
    skin::Brush fill(CreateSolidBrush(kCurveColour));
    std::vector<POINT> line(n);
    for (int i = 0; i < n; ++i) {
        const skin::CurvePixel p = model_.Pixel(i);
        line[i] = POINT{p.x, p.y};
        // The first and last points are drawn without a square. FillRect leaves out the right and
        // bottom edges, so each inner square covers p.x - 3 to p.x + 2.
        if (i == 0 || i == n - 1) continue;
        RECT square{p.x - 3, p.y - 3, p.x + 3, p.y + 3};
        FillRect(dc, &square, fill.Get());
    }
    skin::Pen solid(CreatePen(PS_SOLID, 1, kCurveColour));
    skin::Selection pen(dc, solid.Get());
    // The line is drawn after the squares and over them, through all n points.
    Polyline(dc, line.data(), n);
}
