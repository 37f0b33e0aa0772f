// The test channel: lets an end-to-end test drive and read the running
// panel as a user's clicks would, through one registered window message
// sent to the main window. Only the panel's test twin (build/testpanel/
// Mirvale.exe) has it, and only when started with the environment variable
// MIRVALE_TEST_CHANNEL=1; the shipped Mirvale.exe never answers it, whatever
// its environment holds (a program of the user could set that variable for
// the panel that starts elevated at logon). The helper tests/e2e/panelctl.exe
// speaks it.
//
//   wParam     lParam       answer
//   kPress     control ID   1 when found: the control's parent gets the
//                           click's BN_CLICKED (posted)
//   kWindow    control ID   the control's HWND (its text: WM_GETTEXT)
//   kState     control ID   bit 0 visible, 1 enabled, 2 checked; -1 unknown
//   kBusy      -            the busy count, plus one while a shown start is
//                           still applying and painting (clicks would be lost)
//   kPage      -            the button ID of the visible page, 0 for none
//   kCommand   command ID   1: the window gets WM_COMMAND id (menu items)
//   kPing      -            kPingAnswer: the channel is on
//   kDriverCalls -          driver calls made so far (the binding's count)
//   kWindows   -            windows of this process (top-level and children)
//   kGdiObjects, kUserObjects  GetGuiResources (0 where it is a stub, Wine)
//   kRegistryOpens -        registry keys the settings store opened so far
#pragma once

#include <windows.h>

// Whether this program may open the channel: defined once per program, by
// test_channel_shipped_win.cpp (never) or test_channel_twin_win.cpp (when
// MIRVALE_TEST_CHANNEL=1).
bool TestChannelWanted();

class TestChannel {
public:
    enum Command : WPARAM {
        kPress = 1, kWindow = 2, kState = 3, kBusy = 4, kPage = 5, kCommand = 6, kPing = 7,
        kDriverCalls = 8, kWindows = 9, kGdiObjects = 10, kUserObjects = 11,
        kRegistryOpens = 12
    };
    // Windows of the calling thread's process: top-level ones and their children.
    static int CountProcessWindows();
    static constexpr LRESULT kPingAnswer = 0x4B56;

    static const wchar_t* MessageName() { return L"Kestrovan.TestChannel"; }
    static UINT Message()
    {
        static const UINT message = RegisterWindowMessageW(MessageName());
        return message;
    }

    // Reads the switch once (at the main window's start).
    void Init();
    bool On() const { return on_; }

private:
    bool on_ = false;
};
