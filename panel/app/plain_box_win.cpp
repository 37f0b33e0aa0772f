/*
 * Gives PlainBox its dark look by answering the dialog's colour messages with one solid brush made
 * at init, and places the box over its owner or over the work area.
 */
#include "plain_box.h"

namespace {

// The panel's colours: a dark face with light text (the box is not skinned).
const COLORREF kFace = RGB(0x16, 0x1A, 0x21);
const COLORREF kText = RGB(0xEC, 0xEE, 0xF2);

} // namespace

bool PlainBox::OnInitDialog()
{
    // The brush lives as long as the box and is handed out for both the dialog face and its static
    // controls.
    face_.Reset(CreateSolidBrush(kFace));
    return false;   // no focus change: the box shows when needed
}

void PlainBox::Centre() const
{
    RECT area{};
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    // GetWindowRect and the work area both give screen coordinates, so the same centring
    // arithmetic fits either source.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT box{};
    GetWindowRect(hwnd_, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    // Example: an area from 0 to 1920 wide and a box 400 wide put the left edge at 0 + (1920 -
    // 400) / 2 = 760.
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool PlainBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_CTLCOLORDLG:
        *result = reinterpret_cast<LRESULT>(face_.Get());
        // Before the brush exists, the message is reported as unhandled and keeps its default
        // colours.
        return face_.Get() != nullptr;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The text and background colours are set on the control's DC so that static text draws
        // light on the same face as the dialog.
        SetTextColor(dc, kText);
        SetBkColor(dc, kFace);
        *result = reinterpret_cast<LRESULT>(face_.Get());
        return face_.Get() != nullptr;
    }
    default:
        return skin::Dialog::OnMessage(msg, wParam, lParam, result);
    }
}
