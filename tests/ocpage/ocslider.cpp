// ocslider: moves and reads a slider of the running panel, found through its
// test channel (the panel must run with MIRVALE_TEST_CHANNEL=1). Moving sends
// what a user's drag ends with: the new position, then the scroll
// notification to the slider's page.
//
//   ocslider set ID POS    position POS, then WM_HSCROLL (WM_VSCROLL for a
//                          vertical slider) to the parent
//   ocslider get ID        "POS MIN MAX ENABLED"
//   ocslider thumb ID      the thumb's centre on the screen: "X Y" (for real
//                          drags with xdotool)
//
// Exit codes: 0 done, 1 usage, 2 no panel window, 4 no such control.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "test_channel.h"

namespace {

LRESULT Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &answer)) return -1;
    return static_cast<LRESULT>(answer);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fwprintf(stderr, L"usage: ocslider set ID POS | get ID | thumb ID\n");
        return 1;
    }
    const std::wstring verb = argv[1];
    HWND panel = FindWindowW(L"#32770", L"Kestrovan");
    if (!panel) return 2;
    HWND slider = reinterpret_cast<HWND>(Send(panel, TestChannel::Message(), TestChannel::kWindow, _wtoi(argv[2])));
    if (!slider || !IsWindow(slider)) return 4;
    if (verb == L"get") {
        wprintf(L"%ld %ld %ld %d\n", static_cast<long>(Send(slider, TBM_GETPOS, 0, 0)),
                static_cast<long>(Send(slider, TBM_GETRANGEMIN, 0, 0)),
                static_cast<long>(Send(slider, TBM_GETRANGEMAX, 0, 0)), IsWindowEnabled(slider) ? 1 : 0);
        return 0;
    }
    if (verb == L"thumb") {
        // The trackbar writes the rectangle into the panel's own memory: a
        // RECT of ours would mean nothing in its process.
        DWORD pid = 0;
        GetWindowThreadProcessId(slider, &pid);
        HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (!process) return 4;
        void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        RECT thumb{};
        const bool read = remote && Send(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(remote)) != -1 &&
                          ReadProcessMemory(process, remote, &thumb, sizeof thumb, nullptr);
        if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        CloseHandle(process);
        if (!read) return 4;
        POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        ClientToScreen(slider, &centre);
        wprintf(L"%ld %ld\n", static_cast<long>(centre.x), static_cast<long>(centre.y));
        return 0;
    }
    if (verb == L"set" && argc > 3) {
        const int position = _wtoi(argv[3]);
        Send(slider, TBM_SETPOS, TRUE, position);
        const WPARAM code = MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(position));
        const UINT scroll = (GetWindowLongW(slider, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        Send(GetParent(slider), scroll, code, reinterpret_cast<LPARAM>(slider));
        Send(GetParent(slider), scroll, TB_ENDTRACK, reinterpret_cast<LPARAM>(slider));
        return 0;
    }
    return 1;
}
