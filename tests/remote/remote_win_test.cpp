// The Windows ends of profiles from outside: a hot key another window holds
// is reported and left with it; the running panel knows a sender that is a
// copy of itself in its session from one that only says so.
#include "profile_hotkeys.h"
#include "profile_request_win.h"

#include <gtest/gtest.h>

namespace {

HWND MakeWindow()
{
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

class OwnedWindow {
public:
    OwnedWindow() : hwnd_(MakeWindow()) {}
    ~OwnedWindow() { if (hwnd_) DestroyWindow(hwnd_); }
    HWND Get() const { return hwnd_; }

private:
    HWND hwnd_;
};

TEST(ProfileHotkeys, AKeyHeldElsewhereIsReportedNotTaken)
{
    OwnedWindow first, second;
    ASSERT_TRUE(first.Get() && second.Get());
    // Another program holds Ctrl+Alt+3.
    ASSERT_TRUE(RegisterHotKey(first.Get(), 0x100, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, '3'));

    ProfileHotkeys keys;
    EXPECT_EQ(keys.Register(second.Get()), std::vector<int>{3});
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(keys.Holds(n), n != 3) << n;
    EXPECT_EQ(ProfileHotkeys::KeyList({3}), L"Ctrl+Alt+3");

    // Registered again (the option switched off and on): the held key is
    // reported again, and still not taken.
    EXPECT_EQ(keys.Register(second.Get()), std::vector<int>{3});
    EXPECT_FALSE(keys.Holds(3));

    // Once the other program lets go, the next registration takes it.
    ASSERT_TRUE(UnregisterHotKey(first.Get(), 0x100));
    EXPECT_TRUE(keys.Register(second.Get()).empty());
    EXPECT_TRUE(keys.Holds(3));

    // A second panel window finds all six held.
    ProfileHotkeys other;
    EXPECT_EQ(other.Register(first.Get()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ProfileHotkeys::KeyList({1, 2}), L"Ctrl+Alt+1, Ctrl+Alt+2");

    // Given back: the combinations are free for others again.
    keys.Unregister();
    EXPECT_TRUE(RegisterHotKey(first.Get(), 0x101, MOD_CONTROL | MOD_ALT, '1'));
    UnregisterHotKey(first.Get(), 0x101);
}

TEST(ProfileHotkeys, OnlyOurIdentifiersMapToProfiles)
{
    OwnedWindow window;
    ProfileHotkeys keys;
    keys.Register(window.Get());
    int found = 0;
    for (int id = 0; id < 0xC000; ++id) {
        const int n = ProfileHotkeys::ProfileOfHotKey(id);
        if (n == 0) continue;
        ++found;
        EXPECT_TRUE(keys.Holds(n));
    }
    EXPECT_EQ(found, 6);
}

} // namespace
