// ledctl: what the lighting page's end-to-end test needs beyond panelctl,
// through the panel's test channel (MIRVALE_TEST_CHANNEL=1).
//
//   ledctl rect ID          the control's screen rectangle "LEFT TOP RIGHT BOTTOM"
//   ledctl click ID [ID..]  posts each control's click to its page back to back,
//                           as clicks that arrive before the panel disables itself
//
// Exit codes: 0 done, 1 usage, 2 no panel window, 4 no such control.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "test_channel.h"

namespace {

HWND ControlOf(HWND panel, int id)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(panel, TestChannel::Message(), TestChannel::kWindow, id, SMTO_ABORTIFHUNG, 10000,
                             &answer))
        return nullptr;
    HWND control = reinterpret_cast<HWND>(answer);
    return control && IsWindow(control) ? control : nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fwprintf(stderr, L"usage: ledctl rect ID | click ID [ID...]\n");
        return 1;
    }
    const std::wstring verb = argv[1];
    HWND panel = FindWindowW(L"#32770", L"Kestrovan");
    if (!panel) return 2;
    if (verb == L"rect") {
        HWND control = ControlOf(panel, _wtoi(argv[2]));
        if (!control) return 4;
        RECT r{};
        GetWindowRect(control, &r);
        wprintf(L"%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (verb == L"click") {
        HWND controls[16] = {};
        int count = 0;
        for (int i = 2; i < argc && count < 16; ++i) {
            controls[count] = ControlOf(panel, _wtoi(argv[i]));
            if (!controls[count]) return 4;
            ++count;
        }
        for (int i = 0; i < count; ++i)
            PostMessageW(GetParent(controls[i]), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(controls[i]), BN_CLICKED), reinterpret_cast<LPARAM>(controls[i]));
        return 0;
    }
    return 1;
}
