// dialog_text: the text of one control of a visible top-level dialog, for
// end-to-end tests of boxes the panel shows (the warning box).
//
//   dialog_text TITLE ID       prints the control's text; exit 2 when no such
//                              visible dialog, 3 when it has no such control
//   dialog_text --foreground   prints the title of the foreground window
//   dialog_text --over TITLE   prints the title of the top-level window seen at
//                              the centre of the visible dialog TITLE
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

void PrintTitle(HWND window)
{
    wchar_t title[256] = {};
    if (window) GetWindowTextW(window, title, 256);
    wprintf(L"%ls\n", title);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 2 && wcscmp(argv[1], L"--foreground") == 0) {
        PrintTitle(GetForegroundWindow());
        return 0;
    }
    if (argc != 3) {
        fwprintf(stderr, L"usage: dialog_text TITLE ID | --foreground | --over TITLE\n");
        return 1;
    }
    const bool over = wcscmp(argv[1], L"--over") == 0;
    HWND dialog = FindWindowW(L"#32770", over ? argv[2] : argv[1]);
    if (!dialog || !IsWindowVisible(dialog)) return 2;
    if (over) {
        RECT rc{};
        GetWindowRect(dialog, &rc);
        const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        PrintTitle(GetAncestor(WindowFromPoint(centre), GA_ROOT));
        return 0;
    }
    HWND control = GetDlgItem(dialog, _wtoi(argv[2]));
    if (!control) return 3;
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1);
    GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    wprintf(L"%ls\n", text.data());
    return 0;
}
