#include "ccdlg.h"

#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"

#include <cwchar>

namespace {

void CopyText(wchar_t (&to)[260], const wchar_t* from)
{
    // At most 259 characters, always terminated.
    wcsncpy(to, from ? from : L"", 259);
    to[259] = L'\0';
}

} // namespace

CCDlg::CCDlg(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

void CCDlg::SetSkin(const wchar_t* title, const wchar_t* backgroundPath, const Placement& placement,
                    int margin, int shrink, int fontOffset, int showCommand, bool isPage)
{
    CopyText(title_, title);
    CopyText(backgroundPath_, backgroundPath);
    placement_ = placement;
    margin_ = skin::NormaliseMargin(margin);
    shrink_ = skin::NormaliseShrink(shrink, margin_);
    fontOffset_ = fontOffset;
    showCommand_ = showCommand;
    isPage_ = isPage ? 1 : 0;
}

bool CCDlg::Create(int templateId, HWND parent)
{
    templateId_ = templateId;
    parent_ = parent;
    return Dialog::Create(templateId, parent);
}

bool CCDlg::OnInitDialog()
{
    // A borderless popup. The layered style is left out on purpose: a layered
    // window without layered attributes is never shown (on Windows and under
    // Wine), and one with full opacity looks exactly like a plain window.
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(0x00C40000)) | WS_POPUP;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    ex &= ~static_cast<LONG_PTR>(0x301);
    if (isPage_) {
        ex = (ex & ~static_cast<LONG_PTR>(0x40301)) | WS_EX_TOOLWINDOW;   // no taskbar button
    } else {
        ex = (ex & ~static_cast<LONG_PTR>(0x381)) | WS_EX_APPWINDOW;
    }
    ex |= WS_EX_COMPOSITED;
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    scale_ = skin::ScaleFromShrink(shrink_);
    {
        skin::WindowDc screen(nullptr);
        dpi_ = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 96;
    }
    dpiFactor_ = skin::DpiFactorFromDpi(dpi_);

    for (int id : {-1, IDOK, IDCANCEL}) {
        if (HWND item = GetDlgItem(hwnd_, id)) ShowWindow(item, SW_HIDE);
    }

    SetWindowTextW(hwnd_, title_);
    titleFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(45, scale_, fontOffset_));

    if (isPage_) {
        titleLabel_.CreateFromSkin(title_, 0, hwnd_, kTitleLabelId, nullptr, L"Static",
                                   L"TextDlgLabel", titleFont_.Get(), scale_, RGB(254, 0, 0));
    }

    // A window that is not visible gets no paint, so the first paint could
    // never size, place and show it: build its background now instead.
    if (!(style & WS_VISIBLE)) {
        skin::WindowDc reference(hwnd_);
        BuildBackground(reference.Get());
    }
    return true;
}

bool CCDlg::BuildBackground(HDC reference)
{
    needBackground_ = 0;
    std::shared_ptr<const skin::BitmapDc> picture = SharedSkinPicture(backgroundPath_, scale_, reference);
    if (!picture) return false;   // no background: neither sized, moved nor shown

    int x = placement_.x, y = placement_.y;
    if (placement_.x == 0 && placement_.y == 0 && placement_.width == 0 && placement_.height == 0) {
        x = GetSystemMetrics(SM_CXSCREEN) / 2 - picture->Width() / 2;
        y = GetSystemMetrics(SM_CYSCREEN) / 2 - picture->Height() / 2;
    }
    const int width = picture->Width(), height = picture->Height();
    SetWindowPos(hwnd_, HWND_TOP, x, y, width, height, SWP_HIDEWINDOW | SWP_NOACTIVATE);
    background_ = std::move(picture);
    ShowWindow(hwnd_, showCommand_);
    return true;
}

bool CCDlg::OnPaint()
{
    if (needBackground_) {
        skin::WindowDc reference(hwnd_);
        BuildBackground(reference.Get());
    }
    skin::PaintScope paint(hwnd_);
    if (!background_) return true;
    SetBkMode(paint.Dc(), TRANSPARENT);
    const RECT& dirty = paint.Dirty();
    BitBlt(paint.Dc(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top,
           background_->Get(), dirty.left, dirty.top, SRCCOPY);
    return true;
}

bool CCDlg::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;   // the paint covers everything
    return true;
}

bool CCDlg::OnPrintClient(HDC dc)
{
    // What lies behind the controls, for those that draw over the page.
    if (!background_) return false;
    BitBlt(dc, 0, 0, background_->Width(), background_->Height(), background_->Get(), 0, 0,
           SRCCOPY);
    return true;
}

bool CCDlg::OnLButtonDown(POINT pt, UINT)
{
    // Any background point drags the main window (a page's owner), through
    // the system's own caption drag, started while the button is down. A
    // tap whose button is already up starts none: a move begun after the
    // release would follow the pointer until the next click.
    HWND main = isPage_ ? GetWindow(hwnd_, GW_OWNER) : hwnd_;
    MSG up{};
    const bool released = PeekMessageW(&up, hwnd_, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
                          (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) &
                           0x8000) == 0;
    if (main && !released) {
        POINT screen = pt;
        ClientToScreen(hwnd_, &screen);
        ReleaseCapture();
        SendMessageW(main, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    return false;
}

bool CCDlg::OnSysCommand(UINT command, POINT)
{
    if ((command & 0xFFF0) != SC_MINIMIZE) return false;
    ShowWindow(hwnd_, isPage_ ? SW_HIDE : SW_MINIMIZE);
    return true;
}

bool CCDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return true;
    return Dialog::PreTranslateMessage(msg);
}

void CCDlg::OnDestroy()
{
    background_.reset();
    needBackground_ = 1;
}
