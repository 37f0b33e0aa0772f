/*
 * Turns a skinned static label into one that paints a cached copy of the parent's pixels behind it
 * in the erase step and then draws only its text over them. The copy is made on the first erase
 * and dropped when the background-changed message arrives, when ResetBackground is called, or on
 * destruction.
 */
#include "transparent_static2.h"

#include "skin_files.h"

bool CTransparentStatic2::CreateFromSkin(const wchar_t* text, DWORD style, HWND parent, int id,
                                         const wchar_t* layoutFile, const wchar_t* section,
                                         const wchar_t* key, HFONT font, double scale,
                                         COLORREF textColour)
{
    const RECT rect = ReadSkinRect(section, key, scale, layoutFile);
    backgroundColour_ = 0;
    transparent_ = 1;
    textColour_ = textColour;
    // Only the alignment bits of style are kept.
    if (!Create(text, (style & 3) | 0x50000100, rect, parent, id)) return false;
    // Above the siblings it overlaps, so they show through it (and not over it).
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return true;
}

bool CTransparentStatic2::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg != skin::BackgroundChangedMessage())
        return skin::StaticControl::OnMessage(msg, wParam, lParam, result);
    // The erase forced by the invalidation copies the parent's pixels again.
    background_.Reset();
    Invalidate(true);
    *result = 0;
    return true;
}

HBRUSH CTransparentStatic2::OnReflectCtlColor(HDC dc)
{
    SetBkMode(dc, transparent_ ? TRANSPARENT : OPAQUE);
    SetBkColor(dc, backgroundColour_);
    SetTextColor(dc, textColour_);
    // A null brush keeps the control's own painting from covering the background put down in the
    // erase step.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

bool CTransparentStatic2::OnEraseBackground(HDC dc, bool* erased)
{
    const RECT client = ClientRect();
    if (!background_) {
        skin::WindowDc reference(hwnd_);
        // Without a bitmap the erase is still reported as done, and nothing is painted.
        if (!background_.Create(reference.Get(), client.right, client.bottom)) {
            *erased = true;
            return true;
        }
        skin::CopyParentBackground(hwnd_, background_.Get());
    }
    // Borderless labels: the client area starts at the window's corner.
    BitBlt(dc, 0, 0, client.right, client.bottom, background_.Get(), 0, 0, SRCCOPY);
    *erased = true;
    return true;
}

bool CTransparentStatic2::OnSetText(const wchar_t* text, LRESULT* result)
{
    *result = CallDefault(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    // Wipe the old text with the cached background before the new one is drawn.
    InvalidateRect(hwnd_, nullptr, TRUE);
    // Painting now, not at the next paint message, replaces the old text at once.
    UpdateWindow(hwnd_);
    return true;
}
