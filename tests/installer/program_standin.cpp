// Stands in for one of the suite's programs in the closing tests, copied
// under the program's file name: a visible window titled TITLE that closes
// when asked (exit code 0), or with /STAY refuses, as an updater writing
// the controller's flash does.
//   program_standin TITLE [/STAY]
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

bool g_stay = false;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        if (!g_stay)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const wchar_t* title = argc > 1 ? argv[1] : L"standin";
    g_stay = argc > 2 && _wcsicmp(argv[2], L"/STAY") == 0;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"ProgramStandin";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    HWND window = CreateWindowW(L"ProgramStandin", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                100, 100, 320, 120, nullptr, nullptr, instance, nullptr);
    LocalFree(argv);
    if (!window)
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
