// panelctl: drives and reads the running panel through its test channel
// (the panel must run with MIRVALE_TEST_CHANNEL=1).
//
//   panelctl press ID      press a control as a click would
//   panelctl command ID    a menu command to the main window
//   panelctl text ID       the control's text
//   panelctl rect ID       the control's client area on the screen: "LEFT TOP RIGHT BOTTOM"
//   panelctl state ID      bits: 1 visible, 2 enabled, 4 checked
//   panelctl busy          the busy count
//   panelctl page          button ID of the visible page (0: none)
//   panelctl ping          "on" when the channel answers
//   panelctl calls|windows|gdi|user   driver calls so far; window count;
//                          GDI and USER objects (0 where Wine stubs them)
//   panelctl regopens      registry keys the settings store opened so far
//
// Exit codes: 0 answered, 1 usage, 2 no panel window, 3 channel off,
// 4 no such control.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "test_channel.h"

namespace {

LRESULT Ask(HWND panel, WPARAM command, LPARAM argument)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(panel, TestChannel::Message(), command, argument, SMTO_ABORTIFHUNG,
                             10000, &answer))
        return -2;
    return static_cast<LRESULT>(answer);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: panelctl press|command|text|state ID | busy | page | ping\n");
        return 1;
    }
    const std::wstring verb = argv[1];
    const LPARAM id = argc > 2 ? _wtoi(argv[2]) : 0;
    HWND panel = FindWindowW(L"#32770", L"Kestrovan");
    if (!panel) {
        fwprintf(stderr, L"panelctl: no panel window\n");
        return 2;
    }
    if (Ask(panel, TestChannel::kPing, 0) != TestChannel::kPingAnswer) {
        fwprintf(stderr, L"panelctl: the test channel is off\n");
        return 3;
    }
    if (verb == L"ping") {
        wprintf(L"on\n");
        return 0;
    }
    if (verb == L"press" || verb == L"command") {
        const LRESULT done = Ask(panel, verb == L"press" ? TestChannel::kPress : TestChannel::kCommand, id);
        if (done != 1) {
            fwprintf(stderr, L"panelctl: control %ld not found or disabled\n", static_cast<long>(id));
            return 4;
        }
        return 0;
    }
    if (verb == L"text") {
        HWND control = reinterpret_cast<HWND>(Ask(panel, TestChannel::kWindow, id));
        if (!control || !IsWindow(control)) return 4;
        wchar_t text[1024] = {};
        SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 10000, nullptr);
        // UTF-8 out, so bash compares what the user reads.
        char utf8[4096] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        fwrite(utf8, 1, strlen(utf8), stdout);
        fputc('\n', stdout);
        return 0;
    }
    if (verb == L"rect") {
        HWND control = reinterpret_cast<HWND>(Ask(panel, TestChannel::kWindow, id));
        if (!control || !IsWindow(control)) return 4;
        RECT client{};
        GetClientRect(control, &client);
        MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
        wprintf(L"%ld %ld %ld %ld\n", client.left, client.top, client.right, client.bottom);
        return 0;
    }
    WPARAM command = 0;
    if (verb == L"state") command = TestChannel::kState;
    else if (verb == L"busy") command = TestChannel::kBusy;
    else if (verb == L"page") command = TestChannel::kPage;
    else if (verb == L"calls") command = TestChannel::kDriverCalls;
    else if (verb == L"windows") command = TestChannel::kWindows;
    else if (verb == L"gdi") command = TestChannel::kGdiObjects;
    else if (verb == L"user") command = TestChannel::kUserObjects;
    else if (verb == L"regopens") command = TestChannel::kRegistryOpens;
    else return 1;
    const LRESULT answer = Ask(panel, command, id);
    if (command == TestChannel::kState && answer < 0) return 4;
    wprintf(L"%lld\n", static_cast<long long>(answer));
    return 0;
}
