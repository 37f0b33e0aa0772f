// CHalvexDlg: the updater's one dialog. It names the controller's present
// firmware version and the version it can install, checks for other GPU
// tools, and runs FlashWorker when the user presses Start, following the
// worker's messages with its status line, progress bar and result boxes.
#pragma once

#include <windows.h>

#include <vector>

#include "control.h"
#include "dialog.h"
#include "firmware_images.h"
#include "flash_worker_win.h"
#include "win_owners.h"

namespace halvex {

struct HalvexOptions {
    int gpuIndex = 0;
    bool force = false;
    int imageOverride = 0;
    EnterDelayTable enterDelay = EnterDelayMs;
};

// A static text in a colour of its own on the dialog's background.
class ColouredStatic : public skin::StaticControl {
public:
    void SetColour(COLORREF colour) { colour_ = colour; }

protected:
    HBRUSH OnReflectCtlColor(HDC dc) override;

private:
    COLORREF colour_ = 0;
};

class CHalvexDlg : public skin::Dialog {
public:
    explicit CHalvexDlg(const HalvexOptions& options) : options_(options) {}
    // Enter and Escape never reach the dialog: neither starts nor closes it.
    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}   // only the close command closes
    bool OnClicked(int id) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnSysCommand(UINT command, POINT pt) override;
    bool OnClose() override;
    bool OnHelp() override { return true; }
    bool OnPaint() override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

private:
    void CreateControls();
    void BindDriver();
    void IdentifyControllers();
    void ShowVersions();
    int SelectedCode() const;
    void OnStartPressed();
    // After each box of the Start sequence: a close asked for meanwhile ends
    // the dialog before anything is written (true then).
    bool EndIfCloseAsked();
    void StartUpgrade();
    void RecordUpgrade();
    void OfferToFinish();
    // A stop by Cancel or Close: true when the run ends before erasing
    // (false with no run, or once erasing has begun).
    bool StopRun();
    void OnRunStopped();
    void OnJobMessage(int value);
    void OnStatusMessage(int status);
    void AdvanceProgress();
    void EndShutdownBlock();

    HalvexOptions options_;
    int gpuCount_ = 0;
    bool gpuFound_ = false;        // the selected GPU index names a GPU
    std::vector<int> codes_;       // controller code of every GPU
    ImageChoice choice_;
    int jobs_ = 0;
    bool blockingShutdown_ = false;
    bool starting_ = false;         // the Start sequence's boxes are up
    bool closeAsked_ = false;       // a close came while they were
    bool closeAfterStop_ = false;   // a close stopped the run: end once it has

    FlashWorker worker_;

    HICON icon_ = nullptr;         // shared icon from the resources: not destroyed
    skin::Font headingFont_;
    skin::Font textFont_;
    ColouredStatic heading_;
    skin::StaticControl headingFrame_, bodyFrame_;
    skin::StaticControl currentLabel_, currentVersion_, newLabel_, newVersion_;
    ColouredStatic status_;
    skin::ProgressControl progress_;
    skin::ButtonControl start_;
    skin::ButtonControl cancel_;
};

} // namespace halvex
