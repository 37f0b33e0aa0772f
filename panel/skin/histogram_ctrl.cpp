/*
 * Keeps the graph as an offscreen picture that the paint only copies. BuildPicture fills it with
 * the background and the grid from trace_. On each timer tick, trace_ returns a plan, and Draw
 * scrolls the picture left and adds the new grid column, the row stubs and the line segment. While
 * the window cannot be seen, plans queue in waiting_. OnPaint and PictureDc draw them first,
 * oldest first.
 */
#include "histogram_ctrl.h"

#include "gdi_draw.h"
#include "skin_files.h"

namespace {

using skin::Line;

skin::Rect ToRect(const RECT& r)
{
    return skin::Rect{r.left, r.top, r.right, r.bottom};
}

} // namespace

bool CHistogramCtrl::CreateFromSkin(HWND parent, int id, const wchar_t* layoutFile, double scale,
                                    const wchar_t* section, const wchar_t* key, int minimum,
                                    int maximum, COLORREF gridColour, COLORREF backgroundColour,
                                    int lineWidth, COLORREF lineColour)
{
    const RECT rect = ReadSkinRect(section, key, scale, layoutFile);
    if (!CreateCustom(0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return false;
    client_ = ClientRect();
    // The colours and the pen even without a range: a range given later
    // (after a GPU change) then draws like every other graph of the page.
    gridColour_ = gridColour;
    backgroundColour_ = backgroundColour;
    // The pen is kept for later ticks; BuildPicture draws only the grid.
    SetLinePen(lineWidth, lineColour);
    BuildPicture();
    SetRange(minimum, maximum);
    return true;
}

void CHistogramCtrl::SetRange(int minimum, int maximum)
{
    trace_.SetRange(minimum, maximum);
}

void CHistogramCtrl::SetGridColour(COLORREF colour)
{
    gridColour_ = colour;
    // BuildPicture does nothing while a picture exists, so the old one is dropped first.
    picture_.Reset();
    BuildPicture();
}

void CHistogramCtrl::SetBackgroundColour(COLORREF colour)
{
    backgroundColour_ = colour;
    picture_.Reset();
    BuildPicture();
}

void CHistogramCtrl::SetLinePen(int width, COLORREF colour)
{
    linePen_.Reset(CreatePen(PS_SOLID, width, colour));
}

void CHistogramCtrl::AddValue(int v)
{
    trace_.AddValue(v);
}

int CHistogramCtrl::SetInterval(int milliseconds)
{
    const int previous = interval_;
    // Negative intervals count as 0. Without a window the interval is only stored, and no timer
    // starts until SetInterval is called again.
    interval_ = milliseconds > 0 ? milliseconds : 0;
    if (!hwnd_) return previous;
    KillTimer(hwnd_, kTickTimer);
    if (interval_) SetTimer(hwnd_, kTickTimer, static_cast<UINT>(interval_), nullptr);
    return previous;
}

void CHistogramCtrl::Clear()
{
    waiting_.clear();
    trace_.DropValues();
    picture_.Reset();
    BuildPicture();
}

void CHistogramCtrl::BuildPicture()
{
    if (picture_ || !hwnd_) return;
    waiting_.clear();   // ticks of the picture before: it is gone
    {
        skin::WindowDc screen(hwnd_);
        // The screen DC is released at the end of this block, before any drawing.
        if (!screen.Get() || !picture_.Create(screen.Get(), client_.right, client_.bottom)) return;
    }
    HDC dc = picture_.Get();
    skin::Brush background(CreateSolidBrush(backgroundColour_));
    FillRect(dc, &client_, background.Get());
    skin::Pen grid(CreatePen(PS_SOLID, 1, gridColour_));
    skin::Selection pen(dc, grid.Get());
    const skin::Rect client = ToRect(client_);
    for (int x : trace_.GridColumns(client)) Line(dc, x, client.top, x, client.bottom);
    for (int y : trace_.GridRows(client)) Line(dc, client.left, y, client.right, y);
    // The trace starts over on the new, empty picture.
    trace_.Restart();
    Invalidate(true);
}

void CHistogramCtrl::Tick()
{
    if (!picture_) return;
    const skin::HistoryTrace::TickPlan plan = trace_.Tick(ToRect(client_));
    if (!IsWindowVisible(hwnd_)) {
        // Ticks older than the picture is wide have scrolled out of it by
        // now (the newest segment starts 14 pixels in): they need no drawing.
        const size_t kept = static_cast<size_t>(client_.right / skin::kHistoryScrollStep + 6);
        waiting_.push_back(plan);
        while (waiting_.size() > kept) waiting_.pop_front();
        return;
    }
    // Queued plans go before the new one, so the scroll happens in tick order.
    DrawWaitingTicks();
    Draw(plan);
    Invalidate(true);
}

void CHistogramCtrl::DrawWaitingTicks() const
{
    for (const skin::HistoryTrace::TickPlan& plan : waiting_) Draw(plan);
    waiting_.clear();
}

void CHistogramCtrl::Draw(const skin::HistoryTrace::TickPlan& plan) const
{
    if (!picture_) return;
    HDC dc = picture_.Get();
    const skin::Rect client = ToRect(client_);
    const int step = skin::kHistoryScrollStep;

    // The newest columns are background; everything else moves left.
    skin::Brush background(CreateSolidBrush(backgroundColour_));
    RECT strip{client.right - step, client.top, client.right, client.bottom};
    FillRect(dc, &strip, background.Get());
    // Source and destination are the same DC; copying from step pixels to the right onto the left
    // part moves the picture left.
    BitBlt(dc, client.left, client.top, client.Width() - step, client.Height(), dc,
           client.left + step, client.top, SRCCOPY);

    {
        skin::Pen grid(CreatePen(PS_SOLID, 1, gridColour_));
        skin::Selection pen(dc, grid.Get());
        Line(dc, plan.gridColumn, client.top, plan.gridColumn, client.bottom);
        // Rows are drawn only over the last 6 pixels, because the rest of each row scrolled in
        // from earlier ticks.
        for (int y : trace_.GridRows(client)) Line(dc, client.right - 6, y, client.right, y);
    }
    // No segment is drawn when the plan has none or no pen was made.
    if (plan.hasSegment && linePen_) {
        skin::Selection pen(dc, linePen_.Get());
        const skin::HistoryTrace::Segment& s = plan.segment;
        Line(dc, s.x0, s.y0, s.x1, s.y1);
    }
}

bool CHistogramCtrl::OnTimer(UINT_PTR id)
{
    if (id != kTickTimer) return false;
    Tick();
    return true;
}

bool CHistogramCtrl::OnPaint()
{
    // Waiting ticks are drawn before the picture is copied, so this paint shows them.
    DrawWaitingTicks();
    skin::PaintScope paint(hwnd_);
    if (picture_)
        BitBlt(paint.Dc(), 0, 0, picture_.Width(), picture_.Height(), picture_.Get(), 0, 0, SRCCOPY);
    return true;
}

bool CHistogramCtrl::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;   // the picture covers the whole client area
    return true;
}

void CHistogramCtrl::OnDestroy()
{
    // With the picture gone, a later Tick returns at once.
    KillTimer(hwnd_, kTickTimer);
    waiting_.clear();
    picture_.Reset();
}
