// Pop-up menus that stay inside the monitor's work area: a long menu opened
// near the bottom of the screen (a gadget's twenty readings) would otherwise
// run off it or under the taskbar.
#pragma once

#include <windows.h>

namespace skin {

// The menu's height as the system will draw it, from the menu font and the
// item kinds (text items, separators), slightly generous.
int EstimatedMenuHeight(HMENU menu);

// TrackPopupMenu at the point, moved up (and left) just enough for the whole
// menu to fit in the work area of the point's monitor. flags as for
// TrackPopupMenu; the vertical alignment is always top.
int TrackMenuInWorkArea(HMENU menu, UINT flags, POINT at, HWND owner);

} // namespace skin
