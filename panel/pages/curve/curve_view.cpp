/*
 * Draws the VF curve graph into an off-screen canvas and copies it to the window on paint. Every
 * change goes through Redraw, which repaints the whole canvas from the editor's card and edited
 * curves and then invalidates. A mouse press picks the point in the pointer's column and starts an
 * editor drag that follows the pointer relative to the press. Keys move the selection or the
 * selected point. Changed both redraws and tells the listener, so the owner can update its
 * buttons.
 */
#include "curve_view.h"

#include "gdi_draw.h"
#include "skin_fonts.h"
#include "skin_values.h"

#include <algorithm>
#include <cwchar>
#include <vector>

using namespace vfcurve;

namespace {

using skin::Line;
using skin::TextAt;
using skin::TextSize;

// The panel's colours: dark ground, muted lines, the skin's red for what
// the user edits.
const COLORREF kBackground = RGB(0x12, 0x14, 0x18);
const COLORREF kGrid = RGB(0x2E, 0x33, 0x3B);
const COLORREF kAxes = RGB(0x8B, 0x93, 0xA1);
const COLORREF kText = RGB(0xEC, 0xEE, 0xF2);
const COLORREF kCardCurve = RGB(0x6B, 0x73, 0x80);
const COLORREF kEditedCurve = RGB(0xFE, 0x20, 0x20);
const COLORREF kSelection = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kRunning = RGB(0x2E, 0xD0, 0x6E);

constexpr int kVoltageLabels = 8;

// It takes up to four ints, so a format may use at most four conversions; the text is cut to 127
// characters.
std::wstring Format(const wchar_t* format, int a, int b = 0, int c = 0, int d = 0)
{
    wchar_t text[128];
    swprintf(text, 128, format, a, b, c, d);
    return text;
}

DragMode ModeFor(UINT keys)
{
    // Shift is tested first, so Shift with Ctrl drags every point.
    if (keys & MK_SHIFT) return DragMode::kAll;
    if (keys & MK_CONTROL) return DragMode::kRight;
    return DragMode::kPoint;
}

} // namespace

bool CCurveView::Create(const RECT& rect, HWND parent, int id, double scale, Editor* editor, Listener* listener)
{
    editor_ = editor;
    listener_ = listener;
    scale_ = scale;
    if (!CreateCustom(0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return false;
    const RECT client = ClientRect();
    plot_ = PlotForClient(client.right, client.bottom, scale);
    font_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(20, scale, 0));
    skin::WindowDc screen(hwnd_);
    if (!canvas_.Create(screen.Get(), client.right, client.bottom)) return false;
    CurveLoaded();
    return true;
}

void CCurveView::CurveLoaded()
{
    // The scale follows the card curve, not the edited one, so edits beyond it are drawn at its
    // edge. A selection past the end drops to the last point, or to -1 for an empty curve.
    yScale_ = ScaleForCurve(editor_->Card());
    const int count = editor_->Edited().Count();
    if (selected_ >= count) selected_ = count - 1;
    Redraw();
}

void CCurveView::SetRunningPoint(int point)
{
    // The timer calls this every second, and an unchanged point costs no redraw.
    if (point == running_) return;
    running_ = point;
    Redraw();
}

void CCurveView::Redraw()
{
    HDC dc = canvas_.Get();
    if (!dc) return;
    {
        skin::SavedDcState saved(dc);
        RECT all{0, 0, canvas_.Width(), canvas_.Height()};
        skin::Brush background(CreateSolidBrush(kBackground));
        FillRect(dc, &all, background.Get());
        // The order sets what lies on top: the grid, then the card curve as a plain line, the
        // edited curve with its point squares over it, the marks, and the texts last.
        DrawGrid(dc);
        DrawCurve(dc, editor_->Card(), kCardCurve, 0);
        DrawCurve(dc, editor_->Edited(), kEditedCurve, std::max(3, skin::ScaleCoord(5, scale_)));
        DrawMarks(dc);
        DrawTexts(dc);
    }
    Invalidate(false);
}

void CCurveView::DrawGrid(HDC dc) const
{
    skin::Selection font(dc, font_.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kAxes);
    skin::Pen grid(CreatePen(PS_SOLID, 1, kGrid));
    skin::Pen axes(CreatePen(PS_SOLID, 1, kAxes));
    {
        skin::Selection pen(dc, grid.Get());
        // Each grid line and label is kGridStepMHz apart, from the scale's low to its high, and
        // each label is right-aligned 6 pixels left of the plot.
        for (int mhz = yScale_.lowMHz; mhz <= yScale_.highMHz; mhz += kGridStepMHz) {
            const int y = FrequencyY(plot_, yScale_, mhz);
            Line(dc, plot_.left, y, plot_.right, y);
            const std::wstring label = std::to_wstring(mhz);
            const SIZE size = TextSize(dc, label);
            TextAt(dc, plot_.left - size.cx - 6, y - size.cy / 2, label);
        }
        const Curve& curve = editor_->Card();
        const int count = curve.Count();
        for (int c = 0; c <= kVoltageLabels && count > 1; ++c) {
            // Nine lines are spread over the point indices: with 33 points, c from 0 to 8 gives
            // points 0, 4, 8 and so on up to 32. A single point gets no lines.
            const int k = (count - 1) * c / kVoltageLabels;
            const int x = PointX(plot_, k, count);
            Line(dc, x, plot_.top, x, plot_.bottom);
            const std::wstring label = std::to_wstring(curve.voltageUV[k] / 1000);
            const SIZE size = TextSize(dc, label);
            TextAt(dc, x - size.cx / 2, plot_.bottom + 6, label);
        }
    }
    // The axes are drawn after the grid, so they lie over its lines.
    skin::Selection pen(dc, axes.Get());
    Line(dc, plot_.left, plot_.top, plot_.left, plot_.bottom);
    Line(dc, plot_.left, plot_.bottom, plot_.right, plot_.bottom);
}

void CCurveView::DrawCurve(HDC dc, const Curve& curve, COLORREF colour, int squarePixels) const
{
    const int count = curve.Count();
    if (count == 0) return;
    // Points off the scale are drawn at its edge.
    std::vector<POINT> line(count);
    for (int k = 0; k < count; ++k)
        line[k] = POINT{PointX(plot_, k, count),
                        std::clamp(FrequencyY(plot_, yScale_, curve.FrequencyMHz(k)), plot_.top, plot_.bottom)};
    skin::Pen solid(CreatePen(PS_SOLID, std::max(1, skin::ScaleCoord(2, scale_)), colour));
    skin::Selection pen(dc, solid.Get());
    Polyline(dc, line.data(), count);
    // A squarePixels of 0 draws only the line, as for the card curve.
    if (squarePixels <= 0) return;
    skin::Brush fill(CreateSolidBrush(colour));
    for (const POINT& p : line) {
        // Each square is centred on its point: with 5 pixels and x 100, the square spans 98 to
        // 103, right edge excluded.
        RECT square{p.x - squarePixels / 2, p.y - squarePixels / 2, p.x - squarePixels / 2 + squarePixels,
                    p.y - squarePixels / 2 + squarePixels};
        FillRect(dc, &square, fill.Get());
    }
}

void CCurveView::DrawMarks(HDC dc) const
{
    const Curve& curve = editor_->Edited();
    const int count = curve.Count();
    auto ring = [&](int k, COLORREF colour, int radius) {
        const int x = PointX(plot_, k, count);
        const int y = std::clamp(FrequencyY(plot_, yScale_, curve.FrequencyMHz(k)), plot_.top, plot_.bottom);
        skin::Pen pen(CreatePen(PS_SOLID, std::max(1, skin::ScaleCoord(2, scale_)), colour));
        skin::Selection selectPen(dc, pen.Get());
        skin::Selection selectBrush(dc, GetStockObject(NULL_BRUSH));
        // The +1 on the right and bottom gives a ring 2 * radius + 1 across, centred on the point,
        // since Ellipse leaves those edges out.
        Ellipse(dc, x - radius, y - radius, x + radius + 1, y + radius + 1);
    };
    if (running_ >= 0 && running_ < count) {
        // The point the card runs at: a line down to the axis and a ring.
        const int x = PointX(plot_, running_, count);
        skin::Pen dotted(CreatePen(PS_DOT, 1, kRunning));
        skin::Selection pen(dc, dotted.Get());
        Line(dc, x, plot_.top, x, plot_.bottom);
        ring(running_, kRunning, std::max(5, skin::ScaleCoord(9, scale_)));
    }
    // The selection ring is drawn after the running mark, so it shows on top when both are the
    // same point.
    if (selected_ >= 0 && selected_ < count) ring(selected_, kSelection, std::max(4, skin::ScaleCoord(7, scale_)));
}

void CCurveView::DrawTexts(HDC dc) const
{
    skin::Selection font(dc, font_.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kAxes);
    TextAt(dc, plot_.left, skin::ScaleCoord(8, scale_), L"MHz");
    const std::wstring mv = L"mV";
    const SIZE mvSize = TextSize(dc, mv);
    TextAt(dc, plot_.right - mvSize.cx, canvas_.Height() - mvSize.cy - 2, mv);

    // What lies under the pointer, and the selected point.
    const Curve& curve = editor_->Edited();
    std::wstring readout;
    // The readout appears only while the pointer lies inside the plot and there is a curve. It
    // gives the voltage of the point in that column and the frequency at that height.
    if (pointer_.x >= plot_.left && pointer_.x <= plot_.right && pointer_.y >= plot_.top &&
        pointer_.y <= plot_.bottom && curve.Count() > 0) {
        const int k = PointAtX(plot_, pointer_.x, curve.Count());
        readout = Format(L"%d mV   %d MHz", curve.voltageUV[k] / 1000, FrequencyAtY(plot_, yScale_, pointer_.y));
    }
    if (selected_ >= 0 && selected_ < curve.Count()) {
        if (!readout.empty()) readout += L"      ";
        readout += Format(L"Point %d: %d mV, %d MHz (%+d MHz)", selected_, curve.voltageUV[selected_] / 1000,
                          curve.FrequencyMHz(selected_), curve.offsetMHz[selected_]);
    }
    SetTextColor(dc, kText);
    const SIZE size = TextSize(dc, readout);
    TextAt(dc, plot_.right - size.cx, skin::ScaleCoord(8, scale_), readout);
}

bool CCurveView::OnPaint()
{
    skin::PaintScope paint(hwnd_);
    if (canvas_) BitBlt(paint.Dc(), 0, 0, canvas_.Width(), canvas_.Height(), canvas_.Get(), 0, 0, SRCCOPY);
    return true;
}

bool CCurveView::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;   // paint covers every pixel
    return true;
}

bool CCurveView::OnMouseMove(POINT pt, UINT keys)
{
    pointer_ = pt;
    if (editor_->Dragging()) {
        if (!(keys & MK_LBUTTON)) {
            EndDrag();   // the button went up outside the window without telling us
            return true;
        }
        DragWithPointer(pt, keys);
        Changed();
        return true;
    }
    // Without a drag, a move still redraws so the readout follows the pointer.
    Redraw();
    return true;
}

bool CCurveView::OnLButtonDown(POINT pt, UINT /*keys*/)
{
    SetFocus(hwnd_);
    const int count = editor_->Edited().Count();
    if (count == 0) return true;
    // The point is chosen by column alone, whatever the height of the press. Capture keeps the
    // moves and the release coming when the pointer leaves the window.
    selected_ = PointAtX(plot_, pt.x, count);
    SetCapture(hwnd_);
    editor_->BeginDrag(selected_);
    dragFromMHz_ = FrequencyAtY(plot_, yScale_, pt.y);
    dragPointMHz_ = editor_->Edited().FrequencyMHz(selected_);
    Changed();
    return true;
}

bool CCurveView::OnLButtonUp(POINT pt, UINT keys)
{
    if (editor_->Dragging()) {
        DragWithPointer(pt, keys);
        EndDrag();
    }
    return true;
}

void CCurveView::DragWithPointer(POINT pt, UINT keys)
{
    // The point moves by how far the pointer moved since the press. Example: pressed at 1500 MHz
    // on a point at 1800 MHz, a pointer at 1530 MHz asks for 1830.
    editor_->DragTo(dragPointMHz_ + FrequencyAtY(plot_, yScale_, pt.y) - dragFromMHz_, ModeFor(keys));
}

void CCurveView::EndDrag()
{
    editor_->EndDrag();
    if (GetCapture() == hwnd_) ReleaseCapture();
    Changed();
}

void CCurveView::OnKey(UINT key)
{
    const int count = editor_->Edited().Count();
    if (count == 0 || editor_->Dragging()) return;
    // With nothing selected, the first key starts from the last point.
    if (selected_ < 0) selected_ = count - 1;
    switch (key) {
    case VK_LEFT: selected_ = std::max(0, selected_ - 1); break;
    case VK_RIGHT: selected_ = std::min(count - 1, selected_ + 1); break;
    case VK_UP: editor_->MoveBy(selected_, kKeyStepMHz); break;
    case VK_DOWN: editor_->MoveBy(selected_, -kKeyStepMHz); break;
    case VK_PRIOR: editor_->MoveBy(selected_, kPageStepMHz); break;
    case VK_NEXT: editor_->MoveBy(selected_, -kPageStepMHz); break;
    default: return;
    }
    // Left and Right notify too, since the selected point decides whether Flatten is enabled.
    Changed();
}

void CCurveView::Changed()
{
    Redraw();
    if (listener_) listener_->OnCurveEdited();
}

bool CCurveView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_GETDLGCODE:
        *result = DLGC_WANTARROWS;
        return true;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        *result = 0;
        return true;
    case WM_CAPTURECHANGED:
        // lParam names the window taking the capture. When another window takes it mid-drag, the
        // drag ends here without ReleaseCapture.
        if (editor_->Dragging() && reinterpret_cast<HWND>(lParam) != hwnd_) {
            editor_->EndDrag();
            Changed();
        }
        break;
    default:
        break;
    }
    return CustomWnd::OnMessage(msg, wParam, lParam, result);
}
