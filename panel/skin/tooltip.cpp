/*
 * Wraps one tooltip control owned by a window: Create makes it once, AddTool registers each child
 * by its handle, and the owner feeds mouse messages in through RelayEvent.
 */
#include "tooltip.h"

#include <commctrl.h>

namespace skin {

bool ToolTip::Create(HWND owner)
{
    if (hwnd_) return true;
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    owner_ = owner;
    // A maximum tip width makes long texts wrap at 400 pixels instead of running on one line.
    SendMessageW(hwnd_, TTM_SETMAXTIPWIDTH, 0, 400);
    active_ = true;
    return true;
}

bool ToolTip::AddTool(HWND control, const wchar_t* text)
{
    if (!hwnd_ || !control || !::IsWindow(control)) return false;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is keyed by the control's handle under the owner, so its tip shows only for
    // messages the owner relays.
    tool.uFlags = TTF_IDISHWND;     // relayed, not subclassed: the owner relays
    tool.hwnd = owner_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text ? text : L"");
    return SendMessageW(hwnd_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

void ToolTip::Activate(bool on)
{
    active_ = on;
    if (hwnd_) SendMessageW(hwnd_, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

void ToolTip::RelayEvent(const MSG& msg) const
{
    if (!hwnd_) return;
    // The relay message takes a non-const pointer, hence the local copy.
    MSG copy = msg;
    SendMessageW(hwnd_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
}

int ToolTip::ToolCount() const
{
    return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, TTM_GETTOOLCOUNT, 0, 0)) : 0;
}

void ToolTip::Destroy()
{
    // The handle may already be gone with its owner, so it is checked before destroying.
    if (hwnd_ && ::IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    owner_ = nullptr;
}

} // namespace skin
