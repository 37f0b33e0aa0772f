/*
 * Draws a tile by copying its kept picture into a temporary bitmap and letting the subclass draw
 * its changing parts on that copy. The result is then blitted with the key colour transparent. A
 * paint composes all of this over the parent's background off screen and copies it in one blit,
 * while WM_PRINTCLIENT draws the tile straight onto the given DC.
 */
#include "picture_tile.h"

#include "skin_values.h"

namespace skin {

RECT PictureTile::ScaledRect(const RECT& r, double s)
{
    return RECT{ScaleCoord(r.left, s), ScaleCoord(r.top, s), ScaleCoord(r.right, s),
                ScaleCoord(r.bottom, s)};
}

void PictureTile::DrawTile(HDC dc) const
{
    if (!picture_) return;
    // client_ supplies width and height only, so its left and top are taken as 0.
    const int w = client_.right, h = client_.bottom;
    BitmapDc tile;
    if (!tile.Create(dc, w, h)) return;
    BitBlt(tile.Get(), 0, 0, w, h, picture_.Get(), 0, 0, SRCCOPY);
    SetBkMode(tile.Get(), TRANSPARENT);
    DrawOnPicture(tile.Get());
    GdiTransparentBlt(dc, 0, 0, w, h, tile.Get(), 0, 0, w, h, kKeyColour);
}

bool PictureTile::OnPaint()
{
    PaintScope paint(hwnd_);
    const int w = client_.right, h = client_.bottom;
    if (w <= 0 || h <= 0) return true;
    // Composed off screen over what lies behind the tile, then copied at once.
    BitmapDc frame;
    if (!frame.Create(paint.Dc(), w, h)) return true;
    CopyParentBackground(hwnd_, frame.Get());
    DrawTile(frame.Get());
    BitBlt(paint.Dc(), 0, 0, w, h, frame.Get(), 0, 0, SRCCOPY);
    return true;
}

bool PictureTile::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;   // the paint covers every pixel
    return true;
}

bool PictureTile::OnPrintClient(HDC dc)
{
    DrawTile(dc);
    return true;
}

void PictureTile::OnDestroy()
{
    picture_.Reset();
}

} // namespace skin
