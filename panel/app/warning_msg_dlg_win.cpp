/*
 * Drives a modeless warning dialog that stays created and is only filled, shown and hidden. Each
 * call does nothing before the window exists.
 */
#include "warning_msg_dlg.h"

#include <vector>

bool WarningMsgDlg::OnInitDialog()
{
    PlainBox::OnInitDialog();
    SetDlgItemTextW(hwnd_, kTextId, L"");
    return false;   // no focus change: the box is hidden until needed
}

void WarningMsgDlg::ShowWarning(const wchar_t* text)
{
    if (!hwnd_) return;
    SetDlgItemTextW(hwnd_, kTextId, text);
    // It is centred only when it comes up hidden, so a box already on screen keeps its place.
    if (!IsVisible()) Centre();
    ShowWindow(hwnd_, SW_SHOW);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(hwnd_);
    SetForegroundWindow(hwnd_);
}

void WarningMsgDlg::ClearAndHide()
{
    if (!hwnd_) return;
    SetDlgItemTextW(hwnd_, kTextId, L"");
    ShowWindow(hwnd_, SW_HIDE);
}

std::wstring WarningMsgDlg::GetWarningText() const
{
    HWND text = hwnd_ ? GetDlgItem(hwnd_, kTextId) : nullptr;
    if (!text) return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(GetWindowTextLengthW(text)) + 1);
    GetWindowTextW(text, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data());
}
