// WaitBoxDlg: the small borderless always-on-top progress bar shown while
// settings are being written. Driven only by posted message 2051 (see
// wait_box_logic.h for its commands); at the end of a run it posts its
// owner 2050 with wParam 0x20001 and lParam 0x40003 ("wait box finished").
//
// The main window configures it once after creating it:
//   PostMessage(box, 2051, (WPARAM)mainHwnd, 99);   // owner
//   PostMessage(box, 2051, 0, 0xC80003);            // period 200 ms
//   PostMessage(box, 2051, 0, 4);                   // low 0
//   PostMessage(box, 2051, 0, 0xF0005);             // high 15
//   PostMessage(box, 2051, 0, 0x960006);            // threshold 150
// then posts lParam 1 at each busy begin and lParam 0 at each busy end.
#pragma once

#include "dialog.h"
#include "wait_box_logic.h"
#include "win_owners.h"

class WaitBoxDlg : public skin::Dialog {
public:
    static constexpr int kTemplateId = 149;
    static constexpr UINT kCommandMessage = 2051;
    static constexpr UINT kFinishedMessage = 2050;
    static constexpr WPARAM kFinishedWParam = 0x20001;
    static constexpr LPARAM kFinishedLParam = 0x40003;
    static constexpr int kProgressId = 12638;
    static constexpr UINT_PTR kStepTimer = 12311;
    static constexpr int kWidth = 200, kHeight = 40;   // without an owner

    WaitBoxDlg() = default;

    // Creates the hidden box (a top-level window; the owner comes by command 99).
    bool Create() { return skin::Dialog::Create(kTemplateId, nullptr); }
    bool Create(int templateId, HWND parent) override { return skin::Dialog::Create(templateId, parent); }

    // For tests and the owner: the rules' state and the bar as shown.
    const waitbox::State& GetState() const { return state_; }
    HWND GetOwnerWindow() const { return owner_; }
    int GetBarPosition() const;

protected:
    bool OnInitDialog() override;
    bool OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    static constexpr UINT_PTR kFinishTimer = 12312;   // the pause at high before hiding

    void RunCommand(int command, int argument, HWND window);
    void Place();
    void ShowPosition(int position, bool jump) const;
    void EndRun();

    waitbox::State state_;
    HWND owner_ = nullptr;
    HWND bar_ = nullptr;   // child control, destroyed with the box
    skin::Brush frame_;    // the hairline around the bar
    bool finishing_ = false;
};
