// WarningMsgDlg: the health watch's warning box. A plain modeless dialog
// (template 145: one centred text, OK and Cancel), created hidden by the
// main window and kept for its life; OK and Cancel hide it again.
#pragma once

#include "plain_box.h"
#include "win_owners.h"

#include <string>

class WarningMsgDlg : public PlainBox {
public:
    static constexpr int kTemplateId = 145;
    static constexpr int kTextId = 1003;

    WarningMsgDlg() = default;

    // Creates the hidden box, owned by parent.
    bool Create(HWND parent) { return skin::Dialog::Create(kTemplateId, parent); }
    bool Create(int templateId, HWND parent) override { return skin::Dialog::Create(templateId, parent); }

    // Sets the text, shows the box and brings it to the foreground.
    void ShowWarning(const wchar_t* text);
    // Clears the text and hides the box.
    void ClearAndHide();
    std::wstring GetWarningText() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override { Show(SW_HIDE); }
    void OnCancel() override { Show(SW_HIDE); }

private:
    skin::Font textFont_;
};
