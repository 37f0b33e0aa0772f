// The panel's tray icon: icon ID 1 with its GUID, callback message 2048,
// tip "Kestrovan", notification version 4. Removed by its owner (or when
// the object goes).
#pragma once

#include <windows.h>

class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon() { Remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon for window (again after the taskbar restarted); false
    // when the shell refused it.
    bool Add(HWND window, HICON icon, const wchar_t* tip);
    // Refreshes the icon in place (hidden window, balloon ended).
    bool Refresh();
    // A new tip; the shell is told only when it changed.
    bool SetTip(const wchar_t* tip);
    // A balloon notice from the icon (information icon, no sound).
    bool ShowBalloon(const wchar_t* title, const wchar_t* text);
    void Remove();
    bool Added() const { return added_; }

private:
    bool Notify(DWORD action, UINT flags);

    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    wchar_t tip_[128] = {};
    bool added_ = false;
};
