#include "warning_msg_dlg.h"

#include <vector>

namespace {

// The panel's colours: a dark face with light text (the box is not skinned).
const COLORREF kFace = RGB(0x16, 0x1A, 0x21);
const COLORREF kText = RGB(0xEC, 0xEE, 0xF2);

} // namespace

bool WarningMsgDlg::OnInitDialog()
{
    face_.Reset(CreateSolidBrush(kFace));
    SetDlgItemTextW(hwnd_, kTextId, L"");
    return false;   // no focus change: the box is hidden until needed
}

void WarningMsgDlg::ShowWarning(const wchar_t* text)
{
    if (!hwnd_) return;
    SetDlgItemTextW(hwnd_, kTextId, text);
    ShowWindow(hwnd_, SW_SHOW);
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

bool WarningMsgDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_CTLCOLORDLG:
        *result = reinterpret_cast<LRESULT>(face_.Get());
        return face_.Get() != nullptr;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kText);
        SetBkColor(dc, kFace);
        *result = reinterpret_cast<LRESULT>(face_.Get());
        return face_.Get() != nullptr;
    }
    default:
        return skin::Dialog::OnMessage(msg, wParam, lParam, result);
    }
}
