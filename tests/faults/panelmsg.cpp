// panelmsg: sends the running panel the system's power and session notices,
// as Windows would around sleep and logoff, and prints the panel's answer.
//
//   panelmsg resume        WM_POWERBROADCAST PBT_APMRESUMEAUTOMATIC
//   panelmsg suspend       WM_POWERBROADCAST PBT_APMSUSPEND
//   panelmsg queryend      WM_QUERYENDSESSION (logoff)
//   panelmsg endsession 0|1  WM_ENDSESSION: 0 the end was cancelled, 1 it ends
//
// Exit codes: 0 answered, 1 usage, 2 no panel window, 3 no answer in time.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: panelmsg resume|suspend|queryend|endsession 0|1\n");
        return 1;
    }
    const std::wstring verb = argv[1];
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (verb == L"resume") {
        msg = WM_POWERBROADCAST;
        wParam = PBT_APMRESUMEAUTOMATIC;
    } else if (verb == L"suspend") {
        msg = WM_POWERBROADCAST;
        wParam = PBT_APMSUSPEND;
    } else if (verb == L"queryend") {
        msg = WM_QUERYENDSESSION;
        lParam = ENDSESSION_LOGOFF;
    } else if (verb == L"endsession" && argc > 2) {
        msg = WM_ENDSESSION;
        wParam = _wtoi(argv[2]) != 0;
        lParam = ENDSESSION_LOGOFF;
    } else {
        return 1;
    }
    HWND panel = FindWindowW(L"#32770", L"Kestrovan");
    if (!panel) {
        fwprintf(stderr, L"panelmsg: no panel window\n");
        return 2;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(panel, msg, wParam, lParam, SMTO_ABORTIFHUNG, 20000, &answer)) {
        fwprintf(stderr, L"panelmsg: no answer\n");
        return 3;
    }
    wprintf(L"%lld\n", static_cast<long long>(answer));
    return 0;
}
