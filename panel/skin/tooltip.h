// ToolTip: one tooltip control for a window and its controls. The owner adds
// a tool per control with its text, switches the whole control on or off,
// and relays its mouse messages (RelayEvent from PreTranslateMessage) while
// it wants tips shown. Destroyed with its owner or by Destroy.
#pragma once

#include <windows.h>

namespace skin {

class ToolTip {
public:
    ToolTip() = default;
    ~ToolTip() { Destroy(); }
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // Creates the control for owner; false when it cannot be made.
    bool Create(HWND owner);
    bool Exists() const { return hwnd_ != nullptr; }
    HWND Get() const { return hwnd_; }

    // A tip for control (a child of the owner); text is copied. False when
    // the control does not exist or the tool cannot be added.
    bool AddTool(HWND control, const wchar_t* text);
    // Activates (shows tips) or deactivates the whole control.
    void Activate(bool on);
    bool IsActive() const { return active_; }
    // Hands a mouse message to the control (TTM_RELAYEVENT).
    void RelayEvent(const MSG& msg) const;
    // Number of tools added.
    int ToolCount() const;
    void Destroy();

private:
    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    bool active_ = true;
};

} // namespace skin
