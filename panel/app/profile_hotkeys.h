// Profile hot keys: Ctrl+Alt+1 ... Ctrl+Alt+6 choose profiles 1 to 6 of the
// selected GPU from anywhere, while the option "ProfileHotkeys" is 1 (off by
// default). A combination another program registered first stays with it:
// Register reports it, and the panel goes without that key.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class ProfileHotkeys {
public:
    static constexpr const wchar_t* kSettingName = L"ProfileHotkeys";
    static constexpr int kCount = 6;

    ProfileHotkeys() = default;
    ~ProfileHotkeys() { Unregister(); }
    ProfileHotkeys(const ProfileHotkeys&) = delete;
    ProfileHotkeys& operator=(const ProfileHotkeys&) = delete;

    // Registers the six keys for window (WM_HOTKEY goes there); returns the
    // profiles whose key is held by someone else. Keys held already stay.
    std::vector<int> Register(HWND window);
    void Unregister();
    bool Holds(int profile) const;

    // The profile of a WM_HOTKEY identifier, 0 when it is none of ours.
    static int ProfileOfHotKey(int id);
    // "Ctrl+Alt+3".
    static std::wstring KeyText(int profile);
    // "Ctrl+Alt+2, Ctrl+Alt+5".
    static std::wstring KeyList(const std::vector<int>& profiles);

private:
    static constexpr int kFirstId = 0x4B51;   // hot key IDs of profiles 1..6

    HWND window_ = nullptr;
    bool held_[kCount] = {};
};
