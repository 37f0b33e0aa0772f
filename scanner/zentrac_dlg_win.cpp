#include "zentrac_dlg_win.h"

#include "about_dlg_win.h"
#include "gpu_table.h"
#include "program_log.h"
#include "resource.h"
#include "scan_driver_win.h"
#include "scan_state.h"
#include "win_owners.h"

#include <commctrl.h>

#include <string>

namespace {

constexpr UINT_PTR kProgressTimer = 12345;
constexpr UINT kProgressTimerMs = 1000;
// The worker needs at most the driver's final-callback wait and the settle
// time once a stop is requested; past this the driver is left loaded.
constexpr DWORD kWorkerEndMs = 30000;

const wchar_t kScanningCaption[] = L"Zentrac - Scanning...";
const wchar_t kStoppingCaption[] = L"Zentrac - terminate the procress, please waiting...";

std::wstring LoadText(UINT id)
{
    const wchar_t* text = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

} // namespace

bool CZentracDlg::OnInitDialog()
{
    // The About item on the system menu.
    if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
        const std::wstring about = LoadText(IDS_ABOUTBOX);
        if (!about.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0,
                                          LR_DEFAULTSIZE | LR_SHARED));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_SHARED));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

    SetText(kScanningCaption);
    for (int id : {IDOK, IDCANCEL, IDC_PLACEHOLDER})
        if (HWND control = GetDlgItem(hwnd_, id)) ShowWindow(control, SW_HIDE);
    SetDlgItemTextW(hwnd_, IDC_STOP, L"STOP");
    SendDlgItemMessageW(hwnd_, IDC_PROGRESS, PBM_SETRANGE32, 0, 100);
    ShowProgress(0);

    // Nothing to scan without the timer, the driver or a GPU: the window
    // closes at once (the panels are still brought back).
    const bool timer = SetTimer(hwnd_, kProgressTimer, kProgressTimerMs, nullptr) != 0;
    driverBound_ = true;
    const uint32_t gpuCount = InitializeNvAPI();
    if (!timer || gpuCount == 0) {
        EndDialog(IDCANCEL);
        return true;
    }
    gpu_ = GetGpuHandle(gpuIndex_);   // null beyond the list: the driver refuses the start

    result_.SetScanWindow(hwnd_);
    result_.SetGpuIndex(gpuIndex_);
    result_.Create(IDD_RESULT, nullptr);

    ScanState& state = TheScanState();
    state.progress = 0;
    state.scanning = false;
    state.stopRequested = false;
    state.memoryGainMHz = 0;
    state.graphicsGainMHz = 0;
    diag::LogLine("apply", "overclock scan of GPU %d starts", gpuIndex_);
    if (!worker_.Start(hwnd_, gpu_, pacing_)) {
        diag::LogLine("apply", "overclock scan: no worker thread");
        EndDialog(IDCANCEL);
    }
    return true;
}

bool CZentracDlg::PreTranslateMessage(MSG* msg)
{
    // Enter and Esc would end the dialog: the scan window ignores them.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return true;
    return Dialog::PreTranslateMessage(msg);
}

void CZentracDlg::ShowProgress(int percent) const
{
    SendDlgItemMessageW(hwnd_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void CZentracDlg::RequestStop()
{
    TheScanState().stopRequested = true;
    diag::LogLine("apply", "overclock scan of GPU %d: stop requested", gpuIndex_);
    NvApiScanDriver(gpu_).Stop();
    SetText(kStoppingCaption);
}

bool CZentracDlg::OnClicked(int id)
{
    if (id != IDC_STOP) return false;
    if (TheScanState().scanning) RequestStop();
    return true;
}

bool CZentracDlg::OnClose()
{
    // While the driver scans, closing asks it to stop and waits for the end.
    if (TheScanState().scanning) RequestStop();
    else EndDialog(IDCANCEL);
    return true;
}

bool CZentracDlg::OnTimer(UINT_PTR id)
{
    if (id != kProgressTimer) return false;
    const TimerStep step = StepScanTimer(TheScanState().progress);
    ShowProgress(step.shownPercent);
    if (step.close) EndDialog(IDOK);
    return true;
}

bool CZentracDlg::OnSysCommand(UINT command, POINT)
{
    if ((command & 0xFFF0) != IDM_ABOUTBOX) return false;
    CAboutDlg about;
    about.DoModal(IDD_ABOUTBOX, hwnd_);
    return true;
}

bool CZentracDlg::OnPaint()
{
    if (!IsIconic(hwnd_)) return false;
    skin::PaintScope paint(hwnd_);
    const RECT client = ClientRect();
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(paint.Dc(), x, y, icon_);
    return true;
}

bool CZentracDlg::OnAppMessage(UINT msg, WPARAM, LPARAM, LRESULT* result)
{
    *result = 0;
    if (msg == kScanResultMessage) {
        // Filled here, on the window's thread, while the driver is surely loaded.
        ScanState& state = TheScanState();
        diag::LogLine("apply", "overclock scan of GPU %d ended: graphics %+d MHz, memory %+d MHz", gpuIndex_,
                      state.graphicsGainMHz.load(), state.memoryGainMHz.load());
        result_.FillResult(state.graphicsGainMHz, state.memoryGainMHz, gpu_);
        result_.Show(SW_SHOW);
        SetForegroundWindow(result_.GetSafeHwnd());
        return true;
    }
    if (msg == kResultClosedMessage) {
        if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
        TheScanState().progress = kProgressClose;
        return true;
    }
    return false;
}

void CZentracDlg::OnDestroy()
{
    KillTimer(hwnd_, kProgressTimer);
    bool workerEnded = worker_.Join(0);
    if (!workerEnded) {
        TheScanState().stopRequested = true;
        NvApiScanDriver(gpu_).Stop();
        workerEnded = worker_.Join(kWorkerEndMs);
    }
    result_.SetScanWindow(nullptr);
    result_.Destroy();
    // A worker that is still in a driver call keeps the driver loaded.
    if (driverBound_ && workerEnded) ShutdownNvAPI();
    driverBound_ = false;
}
