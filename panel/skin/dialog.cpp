#include "dialog.h"

#include "message_loop.h"

namespace skin {

bool Dialog::Create(int templateId, HWND parent)
{
    if (hwnd_) return false;
    HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId),
                                   parent, &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return hwnd != nullptr;
}

INT_PTR Dialog::DoModal(int templateId, HWND owner)
{
    modal_ = true;
    ending_ = false;
    result_ = -1;
    if (!Create(templateId, owner)) {
        modal_ = false;
        return -1;
    }
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    if (!ending_ && hwnd_ && !IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOW);

    RunLoopUntil(&ending_);

    // The owner is enabled before the dialog goes, so it gets the activation back.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (hwnd_) DestroyWindow(hwnd_);
    modal_ = false;
    return result_;
}

void Dialog::EndDialog(INT_PTR code)
{
    result_ = code;
    if (modal_) {
        ending_ = true;
        PostMessageW(hwnd_, WM_NULL, 0, 0);   // wakes the modal loop
    } else if (hwnd_) {
        DestroyWindow(hwnd_);
    }
}

bool Dialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    return hwnd_ && IsDialogMessageW(hwnd_, msg);
}

bool Dialog::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDOK) { OnOK(); return true; }
    if (code == BN_CLICKED && id == IDCANCEL) { OnCancel(); return true; }
    return Wnd::OnCommand(id, code);
}

LRESULT Dialog::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager's default processing calls the dialog procedure
    // first; that one call is answered "not handled" so the manager goes on
    // with its own work. Nested messages (sent during it) are dispatched as
    // usual.
    if (!hwnd_) return 0;
    const UINT outerMsg = defaultMsg_;
    const bool outerSkip = skipNextCall_;
    defaultMsg_ = msg;
    skipNextCall_ = true;
    const LRESULT result = DefDlgProcW(hwnd_, msg, wParam, lParam);
    defaultMsg_ = outerMsg;
    skipNextCall_ = outerSkip;
    return result;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Dialog*>(lParam);
        if (!self) return TRUE;
        self->Attach(hwnd);
        return self->OnInitDialog() ? TRUE : FALSE;
    }
    auto* self = static_cast<Dialog*>(FromHandle(hwnd));
    if (!self) return FALSE;
    if (self->skipNextCall_ && msg == self->defaultMsg_) {
        self->skipNextCall_ = false;   // DefaultProc's own call: the manager's turn
        return FALSE;
    }

    LRESULT result = 0;
    const bool handled = self->OnMessage(msg, wParam, lParam, &result);
    if (msg == WM_NCDESTROY) {
        if (self->modal_) self->ending_ = true;   // destroyed from outside: the loop ends
        self->Detach();
        return FALSE;
    }
    if (!handled) return FALSE;
    switch (msg) {
    // These answer through the procedure's return value itself.
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: case WM_COMPAREITEM: case WM_VKEYTOITEM:
    case WM_CHARTOITEM: case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    default:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

} // namespace skin
