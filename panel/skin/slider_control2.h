// CSliderControl2: the system trackbar placed from the skin and drawn over
// the page picture with a round thumb and a two-coloured channel. Value
// logic stays with the page, which reads the position on the usual scroll
// notifications.
#pragma once

#include "control.h"
#include "win_owners.h"

class CSliderControl2 : public skin::TrackbarControl {
public:
    // The colours every caller of the panel passes.
    static constexpr COLORREF kThumbColour = 0xEBEBEB;
    static constexpr COLORREF kThumbPressedColour = 0xFFFFFF;
    static constexpr COLORREF kRestColour = 0xFEFEFE;
    static constexpr COLORREF kFillColour = 0x0000FE;

    CSliderControl2() = default;

    // style: 0 horizontal, 2 (TBS_VERT) vertical. Colour 0 for a thumb means
    // the system's button face (pressed: button highlight).
    bool CreateFromSkin(DWORD style, HWND parent, int id, const wchar_t* layoutFile,
                        const wchar_t* section, const wchar_t* key, double scale,
                        COLORREF thumbColour, COLORREF thumbPressedColour, COLORREF restColour,
                        COLORREF fillColour, int minimum, int maximum, int position);
    // Forgets the cached background (the picture behind the slider changed);
    // erase also repaints now.
    void ResetBackground(bool erase);

protected:
    bool OnReflectNotify(NMHDR* header, LRESULT* result) override;
    HBRUSH OnReflectCtlColor(HDC dc) override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnLButtonUp(POINT pt, UINT keys) override;
    // The focus stays, but the trackbar never learns of it, so it draws no
    // dotted focus rectangle over the skin (keys still work).
    bool OnSetFocus(HWND) override { return true; }
    void OnDestroy() override { background_.Reset(); }

private:
    void DrawThumb(HDC dc, const RECT& thumb, bool pressed) const;
    void DrawChannel(HDC dc, const RECT& item);

    skin::BitmapDc background_;   // the parent's pixels behind the slider
    COLORREF thumbColour_ = 0;
    COLORREF thumbPressedColour_ = 0;
    COLORREF restColour_ = 0xFAFFFF;
    COLORREF fillColour_ = 0xFAC000;
    // Held on the thumb: some trackbars do not report it in the item state.
    bool thumbHeld_ = false;
};
