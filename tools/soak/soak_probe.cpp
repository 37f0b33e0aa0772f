// soak_probe: what the running panel holds, for the long run's leak checks
// (tools/soak/soak.sh). Wine stubs GetGuiResources, GetProcessHandleCount
// and the private-bytes counter, so each figure is counted another way
// (process_counts_win.h):
//   handles    kernel handles of the panel
//   threads    its threads
//   windows    its top-level windows and their children
//   gdi, gdi_XX  live entries of its GDI handle table, in all and by type byte
//   owned_*    the framework owners' own tallies (a counting build only)
// One line of key=value pairs; then one "box=CLASS|TITLE|TEXT" line for
// every visible top-level window of the panel other than its main window and
// the visible page (TEXT: its first static text, the message of a box). The
// page is the window that holds control PAGE_CONTROL (its ID, asked through
// the panel's test channel). With --answer each box is then answered OK, as
// the user's click on OK would:
//   soak_probe [PAGE_CONTROL] [--answer]
// Exit codes: 0 answered, 2 no panel window, 3 the panel cannot be opened.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process_counts_win.h"
#include "test_channel.h"

namespace {

struct WindowScan {
    DWORD pid = 0;
    HWND main = nullptr;
    HWND page = nullptr;
    long windows = 0;
    std::vector<std::wstring> boxes;
    std::vector<HWND> boxWindows;
};

BOOL CALLBACK FirstStaticText(HWND child, LPARAM text)
{
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0 || GetWindowTextLengthW(child) == 0) return TRUE;
    wchar_t buffer[512] = {};
    GetWindowTextW(child, buffer, 512);
    *reinterpret_cast<std::wstring*>(text) = buffer;
    return FALSE;
}

BOOL CALLBACK CountChild(HWND, LPARAM scan)
{
    ++reinterpret_cast<WindowScan*>(scan)->windows;
    return TRUE;
}

BOOL CALLBACK ScanTopLevel(HWND hwnd, LPARAM param)
{
    auto* scan = reinterpret_cast<WindowScan*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != scan->pid) return TRUE;
    ++scan->windows;
    EnumChildWindows(hwnd, CountChild, param);
    if (hwnd != scan->main && hwnd != scan->page && IsWindowVisible(hwnd)) {
        wchar_t cls[128] = {}, title[256] = {};
        GetClassNameW(hwnd, cls, 128);
        GetWindowTextW(hwnd, title, 256);
        std::wstring text;
        EnumChildWindows(hwnd, FirstStaticText, reinterpret_cast<LPARAM>(&text));
        for (wchar_t& c : text)
            if (c == L'\r' || c == L'\n') c = L' ';
        scan->boxes.push_back(std::wstring(cls) + L"|" + title + L"|" + text);
        scan->boxWindows.push_back(hwnd);
    }
    return TRUE;
}

void PrintUtf8(const std::wstring& text)
{
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    fputs(utf8, stdout);
}

} // namespace

// The top-level window that holds the panel's control id, or null.
HWND WindowHolding(HWND panel, int id)
{
    DWORD_PTR control = 0;
    if (!SendMessageTimeoutW(panel, TestChannel::Message(), TestChannel::kWindow, id,
                             SMTO_ABORTIFHUNG, 10000, &control) || !control)
        return nullptr;
    return GetAncestor(reinterpret_cast<HWND>(control), GA_ROOT);
}

int wmain(int argc, wchar_t** argv)
{
    HWND panel = FindWindowW(L"#32770", L"Kestrovan");
    if (!panel) {
        fwprintf(stderr, L"soak_probe: no panel window\n");
        return 2;
    }
    WindowScan scan;
    scan.main = panel;
    bool answer = false;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--answer") == 0) answer = true;
        else scan.page = WindowHolding(panel, _wtoi(argv[i]));
    }
    GetWindowThreadProcessId(panel, &scan.pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE,
                                 FALSE, scan.pid);
    if (!process) {
        fwprintf(stderr, L"soak_probe: cannot open the panel (error %lu)\n", GetLastError());
        return 3;
    }
    const soak::GdiCounts gdi = soak::CountGdiObjects(process, scan.pid);
    const long handles = soak::CountKernelHandles(process);
    CloseHandle(process);
    EnumWindows(ScanTopLevel, reinterpret_cast<LPARAM>(&scan));

    printf("handles=%ld threads=%ld windows=%ld boxes=%zu gdi=%ld", handles,
           soak::CountThreads(scan.pid), scan.windows, scan.boxes.size(), gdi.total);
    for (int type = 0; type < 256; ++type)
        if (gdi.byType[type]) printf(" gdi_%02x=%ld", type, gdi.byType[type]);
    skin::OwnerCounts owned{};
    if (soak::ReadOwnerCounts(scan.pid, owned)) {
        using skin::Owned;
        printf(" owned_gdi=%ld owned_dc=%ld owned_menu=%ld owned_handle=%ld",
               owned.counts[int(Owned::kGdiObject)], owned.counts[int(Owned::kDc)],
               owned.counts[int(Owned::kMenu)], owned.counts[int(Owned::kKernelHandle)]);
    }
    printf("\n");
    for (const std::wstring& box : scan.boxes) {
        fputs("box=", stdout);
        PrintUtf8(box);
        fputs("\n", stdout);
    }
    if (answer)
        for (HWND box : scan.boxWindows)
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return 0;
}
