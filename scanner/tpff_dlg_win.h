// CTpffDlg: the result window. One line that reports the gains the scan
// found, OK, and the VF curve as the driver now holds it. Modeless, without
// parent; created hidden at start, filled and shown once a scan completes.
// Its destruction tells the scan window (message kResultClosedMessage).
#pragma once

#include "dialog.h"
#include "nvapi_binding.h"
#include "polycurve2_ctrl_win.h"

constexpr UINT kResultClosedMessage = 0x478;

class CTpffDlg : public skin::Dialog {
public:
    // The window told when this one is destroyed.
    void SetScanWindow(HWND scanWindow) { scanWindow_ = scanWindow; }
    // The GPU scanned (0-based), for "Open in curve editor".
    void SetGpuIndex(int gpuIndex) { gpuIndex_ = gpuIndex; }
    static constexpr int kOpenCurveEditor = 1012;

    // Writes the text, reads the curve from gpu and redraws the view, then
    // enables it for hovering. Runs on the window's own thread.
    void FillResult(int graphicsGainMHz, int memoryGainMHz, NvPhysicalGpuHandle gpu);

    CPolycurve2Ctrl& View() { return view_; }

protected:
    bool OnInitDialog() override;
    bool OnClicked(int id) override;
    void OnDestroy() override;

private:
    HWND scanWindow_ = nullptr;
    int gpuIndex_ = 0;
    int graphicsGainMHz_ = 0;
    int memoryGainMHz_ = 0;
    CPolycurve2Ctrl view_;
};
