// Test helper: a stand-in for the panel's window, a dialog titled
// "Kestrovan" that writes each message the scanner sends it, in order, to a
// log file, one line each:
//   command <id>                     WM_COMMAND
//   message <msg> <wParam> <lParam>  0x800 (the "show yourself" request)
//   panel_standin LOGFILE
#include <windows.h>

#include <cstdio>

namespace {

FILE* g_log = nullptr;

void Write(const char* format, unsigned a, unsigned long long b = 0, unsigned long long c = 0)
{
    if (!g_log) return;
    std::fprintf(g_log, format, a, b, c);
    std::fflush(g_log);
}

INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(hwnd, L"Kestrovan");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, 0);
            return TRUE;
        }
        Write("command %u\n", LOWORD(wParam));
        return TRUE;
    case 0x800:
        Write("message %u %llu 0x%llx\n", msg, static_cast<unsigned long long>(wParam),
              static_cast<unsigned long long>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// An empty dialog template: no menu, the dialog class, no controls.
struct alignas(4) EmptyDialog {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    g_log = _wfopen(argv[1], L"ab");   // binary: lines end in \n alone
    if (!g_log) return 1;
    EmptyDialog dialog{};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    dialog.header.x = 10;
    dialog.header.y = 10;
    dialog.header.cx = 160;
    dialog.header.cy = 60;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialog.header, nullptr, &Proc, 0);
    std::fclose(g_log);
    return 0;
}
