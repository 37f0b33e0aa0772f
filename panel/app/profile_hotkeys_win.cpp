/*
 * Registers and releases the six Ctrl+Alt+digit hot keys for one window. held_ records which
 * profiles' keys this object owns, so a repeat Register retries only missing keys and Unregister
 * releases exactly the held ones.
 */
#include "profile_hotkeys.h"

std::vector<int> ProfileHotkeys::Register(HWND window)
{
    // A hot key belongs to the window it was registered for, so switching windows first releases
    // everything held for the old one.
    if (window_ && window_ != window) Unregister();
    window_ = window;
    std::vector<int> takenByOthers;
    for (int n = 1; n <= kCount; ++n) {
        if (held_[n - 1]) continue;
        // '0' + n is the virtual-key code of digit n; MOD_NOREPEAT stops a key that is held down
        // from firing repeatedly.
        held_[n - 1] = RegisterHotKey(window, kFirstId + n - 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT,
                                      '0' + n) != FALSE;
        if (!held_[n - 1]) takenByOthers.push_back(n);
    }
    return takenByOthers;
}

void ProfileHotkeys::Unregister()
{
    for (int n = 1; n <= kCount; ++n) {
        if (held_[n - 1]) UnregisterHotKey(window_, kFirstId + n - 1);
        held_[n - 1] = false;
    }
    window_ = nullptr;
}

bool ProfileHotkeys::Holds(int profile) const
{
    return profile >= 1 && profile <= kCount && held_[profile - 1];
}

int ProfileHotkeys::ProfileOfHotKey(int id)
{
    // Example: id kFirstId + 2 gives profile 3; an id outside the six gives 0.
    const int n = id - kFirstId + 1;
    return n >= 1 && n <= kCount ? n : 0;
}

std::wstring ProfileHotkeys::KeyText(int profile)
{
    return L"Ctrl+Alt+" + std::to_wstring(profile);
}

std::wstring ProfileHotkeys::KeyList(const std::vector<int>& profiles)
{
    std::wstring text;
    for (int n : profiles) text += (text.empty() ? L"" : L", ") + KeyText(n);
    return text;
}
