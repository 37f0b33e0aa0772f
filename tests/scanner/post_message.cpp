// Test helper: posts one message to the visible top-level window with the
// given title, as a user's action inside it would (e.g. a system-menu
// command).
//   post_message TITLE MSG WPARAM LPARAM   numbers in decimal or 0x hex;
//                                          exit code 1 when no such window
#include <windows.h>

#include <cwchar>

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

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) return 2;
    Search search = {argv[1], nullptr};
    EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    const UINT msg = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 0));
    const WPARAM wParam = static_cast<WPARAM>(std::wcstoull(argv[3], nullptr, 0));
    const LPARAM lParam = static_cast<LPARAM>(std::wcstoll(argv[4], nullptr, 0));
    return PostMessageW(search.found, msg, wParam, lParam) ? 0 : 1;
}
