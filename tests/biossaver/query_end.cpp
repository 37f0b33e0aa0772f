// query_end: asks Tessaro's main window, as Windows does before a logoff,
// whether the session may end, and prints its answer (1 yes, 0 no).
// Exit codes: 0 answered, 2 no Tessaro window, 3 no answer in time.
#include <windows.h>

#include <cstdio>

int wmain()
{
    // The main window is never shown; its class is the program's own.
    HWND tessaro = FindWindowW(L"TESSARO", nullptr);
    if (!tessaro) {
        fwprintf(stderr, L"query_end: no Tessaro window\n");
        return 2;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(tessaro, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 20000, &answer)) {
        fwprintf(stderr, L"query_end: no answer\n");
        return 3;
    }
    wprintf(L"%d\n", answer ? 1 : 0);
    return 0;
}
