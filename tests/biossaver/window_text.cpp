// Test helper: prints the texts of a visible top-level window and of every
// control in it, so a script can read what a dialog says.
//   window_text TITLE   prints "<class>|<text>" per window, the window first
//                       (a progress bar's text is its position);
//                       exit code 1 when no visible window has that title.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search {
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t text[256];
    if (IsWindowVisible(hwnd) && GetWindowTextW(hwnd, text, 256) > 0 && wcscmp(text, search->title) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void Print(HWND hwnd)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    // WM_GETTEXT, not GetWindowText: edit controls of other processes answer only that.
    wchar_t text[2048] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &ignored);
    // A progress bar has no text: its position stands in for it.
    if (wcscmp(cls, L"msctls_progress32") == 0) {
        DWORD_PTR position = 0;
        SendMessageTimeoutW(hwnd, 0x0408 /* PBM_GETPOS */, 0, 0, SMTO_ABORTIFHUNG, 2000, &position);
        std::swprintf(text, 2048, L"%u", static_cast<unsigned>(position));
    }
    std::wstring line = std::wstring(cls) + L"|" + text;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    std::printf("%s\n", out.c_str());
}

BOOL CALLBACK PrintChild(HWND hwnd, LPARAM)
{
    Print(hwnd);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    Search search = {argv[1], nullptr};
    EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return 1;
    Print(search.found);
    EnumChildWindows(search.found, &PrintChild, 0);
    std::fflush(stdout);
    return 0;
}
