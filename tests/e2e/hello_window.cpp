// A tiny window for the window-test helpers: a title the tests look for and a
// painted marker the screenshot must show.
#include <windows.h>

namespace {

// Fills the client area with a dark brush, then draws a red square from (20,20) to (120,120) in
// client coordinates; messages other than paint and destroy go to the default procedure.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Each brush is deleted right after its fill, so repeated paints do not pile up GDI
        // objects.
        HBRUSH background = CreateSolidBrush(RGB(24, 26, 32));
        FillRect(dc, &rc, background);
        DeleteObject(background);
        RECT marker = {20, 20, 120, 120};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &marker, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        // Posting WM_QUIT ends the loop in wWinMain, so the process exits when the window is
        // closed.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"HelloWindow";
    RegisterClassW(&wc);
    // The window starts at (100,100) with an outer size of 400 x 300; its title is the text the
    // helpers search for.
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Hello from Wine", WS_OVERLAPPEDWINDOW,
                                100, 100, 400, 300, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, so the > 0 test ends the loop in both
    // cases.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
