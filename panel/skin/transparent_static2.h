// CTransparentStatic2: a text label drawn without background over the
// page picture, so a value rewritten every second leaves no remains of the
// old text and no grey box. Placed over a tile or another control, it sits
// above it and shows it behind its text.
#pragma once

#include "control.h"
#include "win_owners.h"

class CTransparentStatic2 : public skin::StaticControl {
public:
    CTransparentStatic2() = default;

    // style: 0 left, 1 centred, 2 right; placed from the layout rectangle
    // (layoutFile null: the skin's layout file).
    bool CreateFromSkin(const wchar_t* text, DWORD style, HWND parent, int id,
                        const wchar_t* layoutFile, const wchar_t* section, const wchar_t* key,
                        HFONT font, double scale, COLORREF textColour);
    // Forgets the cached background (after the label moved or the page
    // picture changed); the next erase captures it again.
    void ResetBackground() { background_.Reset(); }
    void SetTextColour(COLORREF colour) { textColour_ = colour; Invalidate(true); }

protected:
    HBRUSH OnReflectCtlColor(HDC dc) override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnSetText(const wchar_t* text, LRESULT* result) override;
    // The control under the label changed (BackgroundChangedMessage): capture again.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override { background_.Reset(); }

private:
    skin::BitmapDc background_;
    COLORREF backgroundColour_ = 0;
    COLORREF textColour_ = 0;
    int transparent_ = 1;
};
