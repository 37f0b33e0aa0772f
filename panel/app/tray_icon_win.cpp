/*
 * Keeps one shell notification-area icon for a window. Add registers the icon and remembers its
 * window, icon and tip, and every later call has Notify rebuild the full NOTIFYICONDATAW from that
 * state, with the flags choosing which fields the shell reads. The added_ flag gates Refresh, the
 * shell update in SetTip, ShowBalloon and Remove, so Add must succeed first.
 */
#include "tray_icon.h"

#include "main_ids.h"

#include <shellapi.h>

#include <cwchar>

namespace {

// {7888A9FD-ACB2-4B5D-8E99-7F37EE55D6E1}
const GUID kTrayGuid = {0x7888A9FD, 0xACB2, 0x4B5D, {0x8E, 0x99, 0x7F, 0x37, 0xEE, 0x55, 0xD6, 0xE1}};

} // namespace

bool TrayIcon::Add(HWND window, HICON icon, const wchar_t* tip)
{
    window_ = window;
    icon_ = icon;
    // wcsncpy leaves no terminator when the tip is 127 characters or longer, so the last slot is
    // set by hand; a null tip becomes empty.
    wcsncpy(tip_, tip ? tip : L"", 127);
    tip_[127] = L'\0';
    added_ = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_GUID | NIF_SHOWTIP);
    // The version is requested only after the add succeeded, and its result is not checked.
    if (added_) Notify(NIM_SETVERSION, 0);
    return added_;
}

bool TrayIcon::Refresh()
{
    return added_ && Notify(NIM_MODIFY, NIF_GUID | NIF_SHOWTIP);
}

bool TrayIcon::SetTip(const wchar_t* tip)
{
    wchar_t next[128] = {};
    wcsncpy(next, tip ? tip : L"", 127);
    // The comparison uses the truncated copy, so a longer tip that matches in its first 127
    // characters counts as unchanged. It returns true even when no icon is added.
    if (wcscmp(next, tip_) == 0) return true;
    wcscpy(tip_, next);
    return added_ && Notify(NIM_MODIFY, NIF_TIP | NIF_GUID | NIF_SHOWTIP);
}

bool TrayIcon::ShowBalloon(const wchar_t* title, const wchar_t* text)
{
    if (!added_) return false;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = mainwnd::kTrayIconId;
    data.uFlags = NIF_INFO | NIF_GUID;
    data.guidItem = kTrayGuid;
    data.dwInfoFlags = NIIF_INFO | NIIF_NOSOUND;
    wcsncpy(data.szInfoTitle, title ? title : L"", 63);
    wcsncpy(data.szInfo, text ? text : L"", 255);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void TrayIcon::Remove()
{
    if (added_) Notify(NIM_DELETE, NIF_GUID);
    added_ = false;
}

bool TrayIcon::Notify(DWORD action, UINT flags)
{
    if (!window_) return false;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = mainwnd::kTrayIconId;
    data.uFlags = flags;
    data.uCallbackMessage = mainwnd::kTrayMessage;
    data.hIcon = icon_;
    data.guidItem = kTrayGuid;
    wcsncpy(data.szTip, tip_, 127);
    data.uVersion = NOTIFYICON_VERSION_4;
    return Shell_NotifyIconW(action, &data) != FALSE;
}
