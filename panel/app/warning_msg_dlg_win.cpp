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
    if (!IsVisible()) Centre();
    ShowWindow(hwnd_, SW_SHOW);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(hwnd_);
    SetForegroundWindow(hwnd_);
}

void WarningMsgDlg::Centre() const
{
    // Over the panel when it is on screen, else in the middle of the work area.
    RECT area{};
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT box{};
    GetWindowRect(hwnd_, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
