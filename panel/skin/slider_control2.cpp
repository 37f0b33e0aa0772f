/*
 * Draws the system trackbar over the page picture through custom draw: the thumb becomes a filled
 * circle and the channel a two-coloured bar laid on a cached copy of the parent's pixels behind
 * the slider. CreateFromSkin places it from the layout and stores the colours. OnReflectNotify
 * sends the thumb and channel stages to DrawThumb and DrawChannel and leaves tick marks to the
 * trackbar. The white control colour from OnReflectCtlColor and the SRCAND step in DrawChannel
 * work as a pair. The mouse handlers track a held thumb so it shows the pressed colour.
 */
#include "slider_control2.h"

#include "skin_files.h"
#include "skin_values.h"

namespace {

skin::Rect FromRECT(const RECT& r)
{
    return skin::Rect{r.left, r.top, r.right, r.bottom};
}

// An outlined, filled rectangle in one colour.
void FillFramed(HDC dc, const skin::Rect& r, COLORREF colour)
{
    // The pen and brush share one colour, so outline and fill merge; the selections are declared
    // after them and so end first.
    skin::Pen pen(CreatePen(PS_SOLID, 1, colour));
    skin::Brush brush(CreateSolidBrush(colour));
    skin::Selection p(dc, pen.Get()), b(dc, brush.Get());
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

} // namespace

bool CSliderControl2::CreateFromSkin(DWORD style, HWND parent, int id, const wchar_t* layoutFile,
                                     const wchar_t* section, const wchar_t* key, double scale,
                                     COLORREF thumbColour, COLORREF thumbPressedColour,
                                     COLORREF restColour, COLORREF fillColour, int minimum,
                                     int maximum, int position)
{
    const RECT rect = ReadSkinRect(section, key, scale, layoutFile);
    if (!Create((style & TBS_VERT) | 0x50000000, rect, parent, id)) return false;
    ModifyStyle(WS_TABSTOP, 0);
    ModifyStyleEx(0, WS_EX_COMPOSITED);
    // A skinned slider draws no dotted focus rectangle.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    // Drops any cached background and repaints, so the first channel drawing copies the parent's
    // pixels anew.
    ResetBackground(true);
    thumbColour_ = thumbColour;
    thumbPressedColour_ = thumbPressedColour;
    restColour_ = restColour;
    fillColour_ = fillColour;
    // The range is set without a redraw, and the position call then repaints once with both in
    // place.
    SetRange(minimum, maximum, false);
    SetPos(position, true);
    return true;
}

void CSliderControl2::ResetBackground(bool erase)
{
    background_.Reset();
    if (erase && hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
        // The toggle makes the trackbar redraw its channel over the new
        // background; it ends in the state the owner gave the slider.
        const BOOL enabled = IsWindowEnabled(hwnd_);
        EnableWindow(hwnd_, !enabled);
        EnableWindow(hwnd_, enabled);
    }
}

HBRUSH CSliderControl2::OnReflectCtlColor(HDC)
{
    // White under the trackbar's own drawing, so the AND in the channel
    // step leaves the page picture exact.
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

bool CSliderControl2::OnEraseBackground(HDC, bool* erased)
{
    *erased = false;   // the trackbar paints its own background
    return true;
}

bool CSliderControl2::OnReflectNotify(NMHDR* header, LRESULT* result)
{
    if (header->code != NM_CUSTOMDRAW) return false;
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    // Asking for item notifications at prepaint is what makes the trackbar send the per-part
    // stages handled below; every other stage gets its default drawing.
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return true;
    }
    if (draw->dwDrawStage != CDDS_ITEMPREPAINT) {
        *result = CDRF_DODEFAULT;
        return true;
    }
    switch (draw->dwItemSpec) {
    case TBCD_THUMB:
        // The thumb counts as pressed when the trackbar reports it selected or when OnLButtonDown
        // saw the press land on it.
        DrawThumb(draw->hdc, GetThumbRect(), (draw->uItemState & CDIS_SELECTED) != 0 || thumbHeld_);
        *result = CDRF_SKIPDEFAULT;
        return true;
    case TBCD_CHANNEL:
        DrawChannel(draw->hdc, draw->rc);
        *result = CDRF_SKIPDEFAULT;
        return true;
    default:   // tick marks and anything else: the trackbar's own drawing
        *result = CDRF_DODEFAULT;
        return true;
    }
}

bool CSliderControl2::OnLButtonDown(POINT pt, UINT)
{
    const RECT thumb = GetThumbRect();
    // A press outside the thumb leaves thumbHeld_ false, so a click on the channel never shows the
    // pressed colour; only the thumb's area is redrawn.
    thumbHeld_ = PtInRect(&thumb, pt) != FALSE;
    if (thumbHeld_) InvalidateRect(hwnd_, &thumb, FALSE);
    return false;   // the trackbar's own handling follows
}

bool CSliderControl2::OnLButtonUp(POINT pt, UINT keys)
{
    const bool wasHeld = thumbHeld_;
    // Cleared before the trackbar's own handling runs, so any drawing it does on release already
    // uses the normal colour; true is returned because that handling has run here.
    thumbHeld_ = false;
    LRESULT result = CallDefault(WM_LBUTTONUP, keys, MAKELPARAM(pt.x, pt.y));
    (void)result;
    if (wasHeld) Invalidate(false);
    return true;
}

void CSliderControl2::DrawThumb(HDC dc, const RECT& thumb, bool pressed) const
{
    const skin::Rect square = skin::ThumbSquare(FromRECT(thumb));
    COLORREF colour = pressed ? thumbPressedColour_ : thumbColour_;
    // A colour of 0 never gives a black thumb: it selects the system colours instead.
    if (colour == 0) colour = GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE);
    skin::Pen pen(CreatePen(PS_SOLID, 1, colour));
    skin::Brush brush(CreateSolidBrush(colour));
    skin::Selection p(dc, pen.Get()), b(dc, brush.Get());
    Ellipse(dc, square.left, square.top, square.right, square.bottom);
}

void CSliderControl2::DrawChannel(HDC dc, const RECT& item)
{
    RECT client{}, window{};
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &window);
    const int width = client.right, height = client.bottom;
    // The sizes come from the client area, so a slider with no client area draws nothing.
    if (width <= 0 || height <= 0) return;

    // Copied once and kept until ResetBackground or OnDestroy, so moving the thumb does not copy
    // the parent each time.
    if (!background_) {
        if (!background_.Create(dc, width, height)) return;
        skin::CopyParentBackground(hwnd_, background_.Get());
    }
    // The trackbar's drawing so far, set aside.
    skin::BitmapDc drawn;
    if (!drawn.Create(dc, width, height)) return;
    BitBlt(drawn.Get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);

    // Centres the client area in the window rectangle, taking the border as equal on each side: a
    // 104 x 24 window with a 100 x 20 client gives offsets 2 and 2.
    const int offsetX = ((window.right - window.left) - width) / 2;
    const int offsetY = ((window.bottom - window.top) - height) / 2;
    BitBlt(dc, 0, 0, width, height, background_.Get(), offsetX, offsetY, SRCCOPY);
    // Light parts of the trackbar's drawing vanish; darker marks stay.
    BitBlt(dc, 0, 0, width, height, drawn.Get(), 0, 0, SRCAND);

    // The whole channel takes the fill colour, then the part from the position to the maximum is
    // painted over in the rest colour; an empty rest, as at the maximum, is skipped.
    const skin::Rect channel = skin::ChannelRect(FromRECT(item));
    FillFramed(dc, channel, fillColour_);
    const skin::Rect rest = skin::RestRect(channel, GetPos(), GetRangeMin(), GetRangeMax());
    if (rest.Width() > 0 && rest.Height() > 0) FillFramed(dc, rest, restColour_);
}
