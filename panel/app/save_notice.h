// CSaveNotice: the line a page shows once it saved the active profile
// ("Saved to profile 3"), gone after a few seconds. A save that could not
// write a value says which, in the warning colour, until the next save.
#pragma once

#include "panel_host.h"
#include "transparent_static2.h"

#include <string>

class CSaveNotice : public CTransparentStatic2 {
public:
    // Hidden until the first Tell; placed at the layout rectangle (section, key).
    bool Create(HWND page, int id, const wchar_t* section, const wchar_t* key, HFONT font, double scale);
    // failedValue empty: the profile took everything.
    void Tell(int profile, const std::wstring& failedValue);
    // The host's active profile and last save, now or, when the save is still
    // to come in the handler that runs now (the end of a busy period), once
    // that handler has returned.
    void TellFrom(const PanelHost& host);
    void TellLaterFrom(const PanelHost& host);

    static std::wstring Text(int profile, const std::wstring& failedValue);

protected:
    bool OnTimer(UINT_PTR id) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    const PanelHost* host_ = nullptr;
};
