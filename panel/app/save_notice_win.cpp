/*
 * Shows the outcome of a profile save as a line of coloured text on a page. A success is green and
 * hides itself after a timer; a failure is red, names the value that was not written, and stays
 * until the next tell. TellLaterFrom keeps the host and posts a private message to this window,
 * and OnMessage answers it through TellFrom, so the host is read only after the current message
 * has finished. Create must come first, because every tell does nothing without a window.
 */
#include "save_notice.h"

#include <cwchar>

namespace {

constexpr UINT_PTR kFadeTimer = 1;
constexpr UINT kTellMessage = WM_APP + 41;
constexpr UINT kShownMs = 4000;
constexpr COLORREF kSavedColour = RGB(0x8B, 0xD3, 0x9A);
constexpr COLORREF kFailedColour = RGB(0xFF, 0x4A, 0x50);

} // namespace

bool CSaveNotice::Create(HWND page, int id, const wchar_t* section, const wchar_t* key, HFONT font,
                         double scale)
{
    // The notice starts with empty text in the success colour and stays hidden until the first
    // tell.
    if (!CreateFromSkin(L"", 0, page, id, nullptr, section, key, font, scale, kSavedColour)) return false;
    Show(SW_HIDE);
    return true;
}

// For example, profile 3 with no failed value gives "Saved to profile 3".
std::wstring CSaveNotice::Text(int profile, const std::wstring& failedValue)
{
    wchar_t text[160];
    if (failedValue.empty())
        swprintf(text, 160, L"Saved to profile %d", profile);
    else
        swprintf(text, 160, L"Profile %d not fully saved: \"%ls\" could not be written", profile,
                 failedValue.c_str());
    return text;
}

void CSaveNotice::Tell(int profile, const std::wstring& failedValue)
{
    if (!GetSafeHwnd()) return;
    SetTextColour(failedValue.empty() ? kSavedColour : kFailedColour);
    SetText(Text(profile, failedValue).c_str());
    // SW_SHOWNA shows the notice without activating it, so focus stays where the user left it.
    Show(SW_SHOWNA);
    // A failure stays until the user saves again; a success fades on its own.
    if (failedValue.empty())
        SetTimer(hwnd_, kFadeTimer, kShownMs, nullptr);
    else
        KillTimer(hwnd_, kFadeTimer);
}

void CSaveNotice::TellFrom(const PanelHost& host)
{
    Tell(host.CurrentProfile(), host.ProfileSaveFailure());
}

void CSaveNotice::TellLaterFrom(const PanelHost& host)
{
    host_ = &host;
    // The host pointer is kept until the posted message arrives, so the host must outlive that
    // wait.
    if (GetSafeHwnd()) PostMessageW(hwnd_, kTellMessage, 0, 0);
}

bool CSaveNotice::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg != kTellMessage) return CTransparentStatic2::OnMessage(msg, wParam, lParam, result);
    // Clearing host_ makes a second post that arrives before the next TellLaterFrom do nothing, so
    // two posts in a row give one tell.
    if (host_) TellFrom(*host_);
    host_ = nullptr;
    *result = 0;
    return true;
}

bool CSaveNotice::OnTimer(UINT_PTR id)
{
    if (id != kFadeTimer) return false;
    // A Win32 timer repeats, so it is killed here to make the fade happen once.
    KillTimer(hwnd_, kFadeTimer);
    Show(SW_HIDE);
    return true;
}
