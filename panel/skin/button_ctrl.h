// Picture buttons drawn entirely from skin pictures, one per state, with
// hover feedback and an optional checked look. CCButton has no caption;
// CButtonCtrl draws one in state colours. Both are owner-drawn system
// buttons: clicks reach the page as ordinary BN_CLICKED commands.
#pragma once

#include "control.h"
#include "skin_image.h"
#include "skin_values.h"

class CCButton : public skin::ButtonControl {
public:
    enum Type { kPlain = 0, kToggle = 1, kTwoState = 2 };

    CCButton() = default;

    // Placed at the layout point of key (a width and height there are
    // ignored: the pictures decide the size); pictures from key + N, H, D,
    // and TN, TH, TD for types 1 and 2, U when hasDisabledPicture.
    bool CreateFromSkin(const wchar_t* caption, HWND parent, int id, const wchar_t* layoutFile,
                        const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder,
                        double scale, int type, bool hasDisabledPicture = false);

    void SetChecked(bool checked);
    bool IsChecked() const { return checked_ != 0; }
    int GetButtonType() const;
    bool IsHover() const { return hover_ != 0; }

protected:
    void PreSubclassWindow() override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    bool OnMouseMove(POINT pt, UINT keys) override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnMouseHover(POINT pt) override;
    bool OnMouseLeave() override;
    bool OnLButtonUp(POINT pt, UINT keys) override;

    // Colours and format of the caption; CCButton has none.
    virtual void ReadCaptionStyle(const wchar_t* /*layoutFile*/, const wchar_t* /*section*/,
                                  const wchar_t* /*key*/) {}
    virtual void DrawCaption(HDC /*dc*/, const RECT& /*rect*/, int /*picture*/) {}

    int hover_ = 0;
    int tracking_ = 0;
    int focused_ = 0, isDefault_ = 0;
    int checked_ = 0;
    int hasCheckedPictures_ = 0;
    int colourKeyed_ = 0;
    int toggle_ = 0;
    int hasDisabledPicture_ = 0;
    SkinImage pictures_[skin::kButtonPictureCount];
    double scale_ = 1.0;
};

class CButtonCtrl : public CCButton {
public:
    bool CreateFromSkin(const wchar_t* caption, HWND parent, int id, const wchar_t* layoutFile,
                        const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder,
                        HFONT font, double scale, int type, bool hasDisabledPicture = false);

protected:
    void ReadCaptionStyle(const wchar_t* layoutFile, const wchar_t* section,
                          const wchar_t* key) override;
    void DrawCaption(HDC dc, const RECT& rect, int picture) override;

private:
    COLORREF colours_[skin::kButtonPictureCount] = {};
    UINT textFormat_ = 0;
    int noCaption_ = 1;
};
