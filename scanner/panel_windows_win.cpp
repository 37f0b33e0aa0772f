#include "panel_windows_win.h"

#include <cwchar>

namespace {

// This suite's panel, the two sister panels and the sister's demo edition.
const wchar_t* const kPanelTitles[] = {L"Tamsora", L"Kestrovan", L"Ombravane", L"Tamsora Demo"};

// A panel that hangs must not hang the scanner: each message waits this long at most.
constexpr UINT kSendTimeoutMs = 2000;

BOOL CALLBACK CollectPanel(HWND hwnd, LPARAM param)
{
    wchar_t className[16] = {};
    if (GetClassNameW(hwnd, className, 16) == 0 || std::wcscmp(className, L"#32770") != 0) return TRUE;
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    for (const wchar_t* panel : kPanelTitles) {
        if (std::wcscmp(title, panel) == 0) {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
            break;
        }
    }
    return TRUE;
}

void Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &ignored);
}

} // namespace

std::vector<HWND> FindPanelWindows()
{
    std::vector<HWND> panels;
    EnumWindows(&CollectPanel, reinterpret_cast<LPARAM>(&panels));
    return panels;
}

bool OpenCurveEditorInPanel(int gpuIndex)
{
    // Only our own panel knows the message; its sisters share the finder.
    bool found = false;
    for (HWND panel : FindPanelWindows()) {
        wchar_t title[64] = {};
        GetWindowTextW(panel, title, 64);
        if (std::wcscmp(title, L"Kestrovan") != 0) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(panel, &process);
        AllowSetForegroundWindow(process);   // the panel brings its editor forward
        found = PostMessageW(panel, kOpenCurveMessage, static_cast<WPARAM>(gpuIndex), 0) != FALSE || found;
    }
    return found;
}

void TellPanelsScanStarts(const std::vector<HWND>& panels)
{
    for (HWND panel : panels) Send(panel, WM_COMMAND, MAKEWPARAM(kScanStartsCommand, 0), 0);
}

void BringPanelsBack(const std::vector<HWND>& panels)
{
    for (HWND panel : panels) {
        if (!IsWindow(panel)) continue;
        Send(panel, kShowPanelMessage, 0, kShowPanelParam);
        SetForegroundWindow(panel);
    }
}
