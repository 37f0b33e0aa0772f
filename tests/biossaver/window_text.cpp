// Test helper: prints the texts of a visible top-level window and of every
// control in it, so a script can read what a dialog says.
//   window_text TITLE   prints "<class>|<text>" per window, the window first
//                       (a progress bar's text is its position);
//                       exit code 1 when no visible window has that title.
//   window_text --watch TITLE
//                       waits up to a minute for the window, then prints its
//                       texts again, after an empty line, each time they
//                       change, until that window goes: a script sees every
//                       state of a fast-changing window without starting a
//                       process for each look.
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

std::string Line(HWND hwnd)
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
    std::wstring line = std::wstring(cls) + L"|" + text + L"\n";
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    out.resize(bytes > 0 ? bytes - 1 : 0);
    return out;
}

HWND Find(const wchar_t* title)
{
    Search search = {title, nullptr};
    EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK AppendChild(HWND hwnd, LPARAM param)
{
    *reinterpret_cast<std::string*>(param) += Line(hwnd);
    return TRUE;
}

std::string Texts(HWND window)
{
    std::string texts = Line(window);
    EnumChildWindows(window, &AppendChild, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

int Watch(const wchar_t* title)
{
    HWND window = nullptr;
    for (int i = 0; i < 3000 && !window; ++i) {
        window = Find(title);
        if (!window)
            Sleep(20);
    }
    if (!window)
        return 1;
    std::string last;
    while (IsWindow(window) && IsWindowVisible(window)) {
        const std::string texts = Texts(window);
        if (texts != last) {
            std::printf("%s\n", texts.c_str());
            std::fflush(stdout);
            last = texts;
        }
        Sleep(20);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && wcscmp(argv[1], L"--watch") == 0)
        return Watch(argv[2]);
    if (argc != 2)
        return 2;
    HWND window = Find(argv[1]);
    if (!window)
        return 1;
    std::printf("%s", Texts(window).c_str());
    std::fflush(stdout);
    return 0;
}
