// PictureTile: a child window drawn from a picture of itself kept off screen
// (background, icon, fixed texts), with what changes often (a value) drawn
// over a copy of it at each paint. The picture's key colour shows what lies
// behind the tile. The top zone's gadgets and the lighting page's small
// tiles are such tiles.
#pragma once

#include "win_owners.h"
#include "wnd.h"

namespace skin {

class PictureTile : public CustomWnd {
protected:
    // What changes often, drawn onto a copy of the picture (background mode
    // already transparent).
    virtual void DrawOnPicture(HDC tile) const = 0;
    // The picture with DrawOnPicture over it, key colour transparent.
    void DrawTile(HDC dc) const;
    // A layout rectangle at scale s.
    static RECT ScaledRect(const RECT& r, double s);

    bool OnPaint() override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnPrintClient(HDC dc) override;
    void OnDestroy() override;

    RECT client_{};
    BitmapDc picture_;
};

} // namespace skin
