// Dialogs from a template, modal or modeless (the framework's stand-in for
// an extended dialog class). Modal dialogs run the framework's own message
// loop, so PreTranslateMessage works in both kinds.
#pragma once

#include "wnd.h"

namespace skin {

class Dialog : public Wnd {
public:
    // Modeless: creates the window from dialog template templateId of the
    // program; parent null makes it a top-level window without owner.
    virtual bool Create(int templateId, HWND parent);
    // Modal: creates, disables the owner, runs until EndDialog; returns the
    // code given to EndDialog, or -1 when the window could not be made.
    INT_PTR DoModal(int templateId, HWND owner);
    // Ends a modal dialog with code; destroys a modeless one.
    void EndDialog(INT_PTR code);

    // Keyboard navigation between the dialog's controls.
    bool PreTranslateMessage(MSG* msg) override;

protected:
    // After the controls of the template exist; true lets the system set
    // the focus to the first control.
    virtual bool OnInitDialog() { return true; }
    // Enter and Esc buttons of the template (IDOK, IDCANCEL).
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    bool OnCommand(int id, int code) override;

    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool modal_ = false;
    // DefaultProc in progress: the dialog procedure's next call for
    // defaultMsg_ comes from the dialog manager and is left to it.
    UINT defaultMsg_ = 0;
    bool skipNextCall_ = false;
    bool ending_ = false;
    INT_PTR result_ = 0;
};

} // namespace skin
