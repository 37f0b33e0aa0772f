// The desktop-panel companion program ("Q-VISTA.exe" in the skin folder),
// run together with the panel when the "Q-VISTA" setting is 1.
#pragma once

#include <string>

// Starts the program from uiFolder when the setting is 1 and it is not
// running (and waits until it is listed, at most 3 s); otherwise asks its
// window to close and ends what is left of it.
void ApplyDesktopPanelSetting(const std::wstring& uiFolder);
