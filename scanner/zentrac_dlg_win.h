// The scan window (dialog 102): the progress of the driver's scan, STOP, and
// the owner of the worker, the result window and the driver binding.
#pragma once

#include "dialog.h"
#include "scan_worker_win.h"
#include "tpff_dlg_win.h"

class CZentracDlg : public skin::Dialog {
public:
    explicit CZentracDlg(int gpuIndex, const ScanPacing& pacing = ScanPacing{})
        : gpuIndex_(gpuIndex), pacing_(pacing) {}

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}       // the template's OK and Cancel are hidden
    void OnCancel() override {}
    bool OnClicked(int id) override;
    bool OnClose() override;
    bool OnTimer(UINT_PTR id) override;
    bool OnSysCommand(UINT command, POINT pt) override;
    bool OnPaint() override;
    bool OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

private:
    void RequestStop();
    void ShowProgress(int percent) const;

    int gpuIndex_;
    ScanPacing pacing_;
    NvPhysicalGpuHandle gpu_ = nullptr;
    bool driverBound_ = false;
    HICON icon_ = nullptr;       // shared resource icons: not destroyed
    HICON smallIcon_ = nullptr;
    ScanWorker worker_;
    CTpffDlg result_;
};
