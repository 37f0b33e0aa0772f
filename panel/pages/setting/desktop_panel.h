// The desktop-panel companion program ("Q-VISTA.exe" in the skin folder),
// run together with the panel when the "Q-VISTA" setting is 1.
#pragma once

#include <string>

// on: starts the program from uiFolder unless it runs, and waits until it
// is listed (at most 3 s; not at all when it could not be started).
// Off: asks its window to close and ends what is left of it.
void ApplyDesktopPanelSetting(const std::wstring& uiFolder, bool on);

// The same by the "Q-VISTA" setting.
void ApplyDesktopPanelSetting(const std::wstring& uiFolder);
