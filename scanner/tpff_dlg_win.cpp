/*
 * Builds the result dialog. OnInitDialog hides the template's controls and puts the curve view at
 * the placeholder's size and control ID. It then sizes the window around the view and lays out OK,
 * the result text and an editor button. Later, FillResult writes the gains and reads the scanned
 * curve into the view; OnClicked asks the running panel to open its editor, and OnDestroy tells
 * the scan window that the result is closed.
 */
#include "tpff_dlg_win.h"

#include "curve_texts.h"
#include "panel_windows_win.h"
#include "resource.h"
#include "vf_curve_read_win.h"

namespace {

void Hide(HWND dialog, int id)
{
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, SW_HIDE);
}

void CenterOnScreen(HWND hwnd)
{
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // For example, a window 600 wide in a work area from 0 to 1920 is placed at x = 660.
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool CTpffDlg::OnInitDialog()
{
    SetText(L"Zentrac");
    for (int id : {IDCANCEL, IDC_CURVE, IDC_RESULT_UNUSED1, IDC_RESULT_TEXT, IDC_RESULT_UNUSED2, IDC_RESULT_UNUSED3,
                   IDC_RESULT_UNUSED4, IDC_RESULT_UNUSED5, IDC_RESULT_UNUSED6})
        Hide(hwnd_, id);

    // The view takes the placeholder's size, at (1, 50); disabled until filled.
    RECT placeholder{};
    if (HWND holder = GetDlgItem(hwnd_, IDC_CURVE)) {
        GetWindowRect(holder, &placeholder);
        // This converts the screen rectangle to dialog coordinates, but only its size is used
        // below; without a placeholder the rectangle stays empty and the view is 0 by 0.
        MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&placeholder), 2);
        // The view takes over the control ID.
        SetWindowLongPtrW(holder, GWLP_ID, 0);
    }
    const int viewWidth = placeholder.right - placeholder.left;
    const int viewHeight = placeholder.bottom - placeholder.top;
    const RECT viewRect{1, 50, 1 + viewWidth, 50 + viewHeight};
    view_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, viewRect, hwnd_, IDC_CURVE);
    view_.SetAxisLabels(curve::kVoltageTitle, curve::kFrequencyTitle);
    view_.Redraw();
    view_.Enable(false);

    // The window around the view, then OK and the text along its top.
    SetWindowPos(hwnd_, nullptr, 0, 0, viewWidth + 18, viewHeight + 90,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    GetWindowRect(hwnd_, &window);
    // The window is the view plus 18 by 90, so a 600-by-300 view gives 618 by 390; OK then sits at
    // x 478 and the text is 218 wide.
    const int width = window.right - window.left;
    if (HWND ok = GetDlgItem(hwnd_, IDOK)) {
        MoveWindow(ok, width - 140, 10, 65, 25, FALSE);
        ShowWindow(ok, SW_SHOW);
    }
    if (HWND text = GetDlgItem(hwnd_, IDC_RESULT_TEXT)) {
        SetWindowTextW(text, L"");
        MoveWindow(text, 200, 16, width - 400, 41, FALSE);
        ShowWindow(text, SW_SHOW);
    }
    // The scanned curve, point by point, in the running panel's editor.
    HWND open = CreateWindowExW(0, L"BUTTON", L"Open in curve editor", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                10, 10, 170, 25, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOpenCurveEditor)),
                                GetModuleHandleW(nullptr), nullptr);
    // The new button takes the dialog's font so that it matches the template's controls.
    if (open) SendMessageW(open, WM_SETFONT, SendMessageW(hwnd_, WM_GETFONT, 0, 0), FALSE);
    CenterOnScreen(hwnd_);
    return true;
}

bool CTpffDlg::OnClicked(int id)
{
    // Any other ID is not handled here and returns false.
    if (id != kOpenCurveEditor) return false;
    if (!OpenCurveEditorInPanel(gpuIndex_))
        MessageBoxW(hwnd_, L"The Kestrovan panel is not running. Start it, then open the curve editor from its overclock page.",
                    L"Zentrac", MB_OK | MB_ICONINFORMATION);
    return true;
}

void CTpffDlg::FillResult(int graphicsGainMHz, int memoryGainMHz, NvPhysicalGpuHandle gpu)
{
    graphicsGainMHz_ = graphicsGainMHz;
    memoryGainMHz_ = memoryGainMHz;
    SetDlgItemTextW(hwnd_, IDC_RESULT_TEXT, curve::ResultText(graphicsGainMHz, memoryGainMHz).c_str());
    curve::CurveSamples samples{};
    ReadScannedCurve(gpu, &samples);   // a failed read leaves the curve flat and the voltages 0
    view_.SetCurve(samples);
    view_.Redraw();
    // The view is enabled only once the real samples are in.
    view_.Enable(true);
}

void CTpffDlg::OnDestroy()
{
    // The message is posted, so the scan window handles it from its own queue; nothing is posted
    // when no scan window was set.
    if (scanWindow_) PostMessageW(scanWindow_, kResultClosedMessage, 0, 0);
}
