// foreground_probe: what Windows (here Wine) itself holds as the foreground,
// and what the panel shows, for tests of applies in the tray. The X window
// manager sees neither a layered box nor an activation that Wine keeps to
// itself.
//
//   foreground_probe   prints "FOREGROUND TITLE|N", N the panel process's
//                      visible top-level windows (the wait box among them)
//
// Exit codes: 0 answered, 2 no panel window.
#include <windows.h>

#include <cstdio>

namespace {

struct Count {
    DWORD processId;
    int visible;
};

BOOL CALLBACK CountVisible(HWND window, LPARAM param)
{
    auto* count = reinterpret_cast<Count*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count->processId && IsWindowVisible(window)) ++count->visible;
    return TRUE;
}

} // namespace

int wmain()
{
    HWND panel = FindWindowW(L"#32770", L"Kestrovan");
    if (!panel) {
        fwprintf(stderr, L"foreground_probe: no panel window\n");
        return 2;
    }
    Count count{0, 0};
    GetWindowThreadProcessId(panel, &count.processId);
    EnumWindows(&CountVisible, reinterpret_cast<LPARAM>(&count));
    wchar_t title[256] = L"(none)";
    if (HWND front = GetForegroundWindow()) {
        title[0] = 0;
        GetWindowTextW(front, title, 256);
        if (!title[0]) swprintf(title, 256, L"(untitled %p)", static_cast<void*>(front));
    }
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
    printf("%s|%d\n", utf8, count.visible);
    return 0;
}
