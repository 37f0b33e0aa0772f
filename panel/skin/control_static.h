// CControlStatic: a picture frame placed from the skin. Shows one of its
// pictures at the picture's scaled size or fitted into its box, and hands
// double-clicks and right-clicks to its parent at screen coordinates.
#pragma once

#include "control.h"
#include "skin_image.h"

#include <string>
#include <vector>

class CControlStatic : public skin::StaticControl {
public:
    CControlStatic() = default;

    // Pictures from key + "0", key + "1", ... (count of them); fit 0: the
    // frame takes the picture's scaled size; fit 1: the picture is fitted
    // into the layout rectangle.
    bool CreateFromSkin(const wchar_t* text, HWND parent, int id, const wchar_t* layoutFile,
                        const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder,
                        double scale, int count = 1, int current = 0, int fit = 0);
    // Replaces the pictures (one path each) and repaints.
    // False when a path is no picture that loads (it then draws nothing).
    bool SetPictures(const std::vector<std::wstring>& paths);
    void SetHidden(bool hidden) { hidden_ = hidden ? 1 : 0; Invalidate(false); }

    // For tests and the owner: where the current picture is drawn.
    RECT PictureRect() const;

protected:
    void PreSubclassWindow() override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnLButtonDblClk(POINT pt, UINT keys) override;
    bool OnRButtonUp(POINT pt, UINT keys) override;

private:
    void ForwardToParent(UINT msg, POINT pt, UINT keys) const;

    std::vector<SkinImage> pictures_;
    int count_ = 1;
    int current_ = 0;
    int hidden_ = 0;
    int boxHeight_ = 0, boxWidth_ = 0;
    int fit_ = 0;
    double scale_ = 1.0;
};
