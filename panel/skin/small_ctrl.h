// CSmallCtrl: the lighting page's small tile, built like a gadget: either a
// number tile (a temperature threshold with an icon and "'C") or a colour
// swatch (a filled disc on the tile). A click on it reaches the parent as a
// click at that point of the parent.
#pragma once

#include "picture_tile.h"

#include <cstdint>
#include <string>

class CSmallCtrl : public skin::PictureTile {
public:
    enum Mode { kNumber = 0, kSwatch = 1 };

    CSmallCtrl() = default;

    // Rectangle from layout key K (layout file null: the skin's); background
    // from K + "BK" (built-in "led-temperature_bg.png"), the icon from
    // "Small1Icon" (uiFolder null: the skin's). A number tile takes the scaled
    // background's size at the rectangle's top-left corner, a swatch the
    // rectangle. initial is the number (kNumber) or the colour word
    // (kSwatch: red bits 0-7, green 8-15, blue 16-23).
    bool CreateFromSkin(HWND parent, int id, const wchar_t* layoutFile, const wchar_t* section,
                        const wchar_t* key, const wchar_t* uiFolder, double scale, int fontOffset,
                        int mode, uint32_t initial);

    // Number tiles only: the number, drawn right-aligned in four places.
    void SetValue(int value);
    int GetValue() const { return value_; }
    // Swatches only: the colour word, its top byte (white) ignored.
    void SetColour(uint32_t colour);
    uint32_t GetColour() const { return colour_; }
    int GetMode() const { return mode_; }

protected:
    void DrawOnPicture(HDC tile) const override;   // a number tile's number
    bool OnLButtonDown(POINT pt, UINT keys) override;

private:
    void RebuildPicture();

    double scale_ = 1.0;
    skin::Font valueFont_, unitFont_;
    std::wstring backgroundPath_;
    std::wstring iconPath_;
    int mode_ = kNumber;
    int value_ = 0;
    uint32_t colour_ = 0;
    COLORREF textColour_ = RGB(255, 255, 255);
    RECT valueRect_{45, 7, 84, 27};
    RECT iconRect_{0, 0, 0, 0};
    RECT unitRect_{92, 9, 107, 29};
};
