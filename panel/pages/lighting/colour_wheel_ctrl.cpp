/*
 * Turns a skin static into a round colour picker: creation sizes a ColourWheel to the client area
 * and cuts the window region to its circle, and the mouse handlers turn a press and the captured
 * drag that follows into calls to the pick handler. dragging_ is the shared state: it is set on
 * button down and cleared on button up, on a move that arrives without the left button, and on
 * WM_CAPTURECHANGED, so a drag ends however capture is lost.
 */
#include "colour_wheel_ctrl.h"

#include "win_owners.h"

bool CColourWheelCtrl::CreateFromSkin(HWND parent, int id, const wchar_t* section, const wchar_t* key,
                                      double scale)
{
    if (!CControlStatic::CreateFromSkin(L"", parent, id, nullptr, section, key, nullptr, scale)) return false;
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The wheel must be sized before ClipToCircle, which asks it which pixels are inside; a 101 x
    // 101 client gives centre (50, 50).
    wheel_ = ledpage::ColourWheel(client.right, client.bottom);
    ClipToCircle();
    return true;
}

void CColourWheelCtrl::ClipToCircle()
{
    // Only the pixels of the circle belong to the control: clicks beside it
    // reach the page, and nothing square is drawn around the wheel.
    RECT client{};
    GetClientRect(hwnd_, &client);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return;
    for (int y = 0; y < client.bottom; ++y) {
        int first = -1;
        // x runs one past the right edge and counts as outside there, so a run that touches the
        // edge is still closed and added.
        for (int x = 0; x <= client.right; ++x) {
            const bool inside = x < client.right && wheel_.Contains(x, y);
            if (inside && first < 0) first = x;
            if (!inside && first >= 0) {
                HRGN run = CreateRectRgn(first, y, x, y + 1);
                if (run) {
                    CombineRgn(region, region, run, RGN_OR);
                    DeleteObject(run);
                }
                first = -1;
            }
        }
    }
    // The window owns the region from here on.
    if (!SetWindowRgn(hwnd_, region, TRUE)) DeleteObject(region);
}

bool CColourWheelCtrl::OnLButtonDown(POINT pt, UINT /*keys*/)
{
    dragging_ = true;
    SetCapture(hwnd_);
    if (onPick_) onPick_(pt.x, pt.y, true);
    return true;
}

bool CColourWheelCtrl::OnMouseMove(POINT pt, UINT keys)
{
    if (!dragging_) return false;
    if (!(keys & MK_LBUTTON)) {   // the release happened elsewhere
        dragging_ = false;
        ReleaseCapture();
        return true;
    }
    if (onPick_) onPick_(pt.x, pt.y, false);
    return true;
}

bool CColourWheelCtrl::OnLButtonUp(POINT /*pt*/, UINT /*keys*/)
{
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
    }
    return true;
}

bool CColourWheelCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_SETCURSOR) {
        SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        *result = TRUE;
        return true;
    }
    if (msg == WM_CAPTURECHANGED) dragging_ = false;
    return CControlStatic::OnMessage(msg, wParam, lParam, result);
}
