/*
 * Estimates how tall a pop-up menu will be from system metrics and the menu font, then uses that
 * height to move the opening point up so the whole menu fits in the work area of the point's
 * monitor. TrackPopupMenu then shows the menu top-aligned at that point. Each estimate briefly
 * opens a screen DC and a font to measure the menu text.
 */
#include "menu_placement.h"

#include <algorithm>

namespace skin {

namespace {

// Falls back to 16 pixels when the metrics, the screen DC or the measurement fails. The font is
// deselected before it is deleted, so the DC never keeps a deleted object selected.
int MenuTextHeight()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 16;
    HDC dc = GetDC(nullptr);
    if (!dc) return 16;
    HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW text{};
    const bool measured = GetTextMetricsW(dc, &text) != FALSE;
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return measured ? text.tmHeight : 16;
}

} // namespace

int EstimatedMenuHeight(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    if (count <= 0) return 0;
    // Each text item gets the largest of three heights. For example, font 16, SM_CYMENU 19 and
    // check 15 give max(20, 19, 17) = 20.
    const int item = std::max({MenuTextHeight() + 4, GetSystemMetrics(SM_CYMENU),
                               GetSystemMetrics(SM_CYMENUCHECK) + 2});
    const int separator = GetSystemMetrics(SM_CYMENUSIZE) / 2 + 2;
    int height = 4 * GetSystemMetrics(SM_CYEDGE) + 4;   // frame and margins
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        // An item whose type cannot be read counts as a text item, which is the larger size.
        const bool isSeparator = GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) &&
                                 (info.fType & MFT_SEPARATOR);
        height += isSeparator ? separator : item;
    }
    return height;
}

int TrackMenuInWorkArea(HMENU menu, UINT flags, POINT at, HWND owner)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        const int height = EstimatedMenuHeight(menu);
        // Below the point when it fits, else as low as it still fits; a menu
        // taller than the area starts at its top (the system scrolls it).
        if (at.y + height > area.bottom) at.y = std::max<LONG>(area.top, area.bottom - height);
        // Example: with a work area from 0 to 1040 and a height of 300, a point at y 900 gives
        // 1200 > 1040, so y becomes 740. With a height of 1200, max(0, -160) puts y at 0.
        if (at.y < area.top) at.y = area.top;
    }
    // Bottom or centre alignment would place the menu away from the adjusted point, so those flags
    // are cleared.
    flags &= ~(TPM_VCENTERALIGN | TPM_BOTTOMALIGN);
    return static_cast<int>(TrackPopupMenu(menu, flags | TPM_TOPALIGN, at.x, at.y, 0, owner, nullptr));
}

} // namespace skin
