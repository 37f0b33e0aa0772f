// The floor for the panel's idle cost under Wine: a bare dialog with one
// 1 s timer and nothing else. "--hidden" keeps it hidden (as in the tray).
#include <windows.h>

#include <cwchar>

namespace {

INT_PTR CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(hwnd, L"Floor Dialog");
        SetTimer(hwnd, 1, 1000, nullptr);
        if (lParam) PostMessageW(hwnd, WM_APP, 0, 0);   // hide once shown
        return TRUE;
    case WM_APP:
        ShowWindow(hwnd, SW_HIDE);
        return TRUE;
    case WM_TIMER:
        return TRUE;
    case WM_CLOSE:
        EndDialog(hwnd, 0);
        return TRUE;
    default:
        (void)wParam;
        return FALSE;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // An empty dialog template: style, no controls, 200 x 100 units.
    alignas(4) WORD buffer[64] = {};
    auto* tmpl = reinterpret_cast<DLGTEMPLATE*>(buffer);
    tmpl->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER;
    tmpl->cx = 200;
    tmpl->cy = 100;
    const bool hidden = commandLine && wcsstr(commandLine, L"--hidden") != nullptr;
    return static_cast<int>(DialogBoxIndirectParamW(instance, tmpl, nullptr, FloorProc, hidden ? 1 : 0));
}
