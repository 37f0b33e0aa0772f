/*
 * Loads picture files through GDI+, redraws them at a scale into a 32-bit ARGB bitmap and flattens
 * that onto the key colour as a GDI bitmap. SharedSkinPicture keeps one memory DC per path and
 * scale for as long as someone holds it, and DrawSkinImage copies a flattened picture with the key
 * colour dropped. GDI+ must be running, as GdiplusSession starts it, before any loading call.
 */
#include "skin_image.h"

#include "gdiplus_include.h"
#include "skin_values.h"

#include <map>
#include <memory>
#include <utility>

SkinImage LoadSkinImage(const std::wstring& path, double s)
{
    SkinImage image;
    if (path.empty()) return image;
    Gdiplus::Bitmap source(path.c_str());
    // Each failure returns the empty SkinImage.
    if (source.GetLastStatus() != Gdiplus::Ok) return image;
    const int w = static_cast<int>(source.GetWidth()), h = static_cast<int>(source.GetHeight());
    // Sizes truncate; a scale that makes either side zero gives no image.
    const int sw = skin::ScaleLength(w, s), sh = skin::ScaleLength(h, s);
    if (sw <= 0 || sh <= 0) return image;

    Gdiplus::Bitmap scaled(sw, sh, PixelFormat32bppARGB);
    if (scaled.GetLastStatus() != Gdiplus::Ok) return image;
    {
        Gdiplus::Graphics g(&scaled);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        // Source copy writes pixels unblended, so transparent areas stay transparent in the scaled
        // bitmap.
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        // Clamped edges: no half-transparent fringe from outside the picture.
        Gdiplus::ImageAttributes attributes;
        attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        if (g.DrawImage(&source, Gdiplus::Rect(0, 0, sw, sh), 0, 0, w, h, Gdiplus::UnitPixel,
                        &attributes) != Gdiplus::Ok)
            return image;
    }
    HBITMAP flat = nullptr;
    // GetHBITMAP composes the bitmap onto the given colour, so transparent areas become the key
    // colour that the transparent copy later drops.
    if (scaled.GetHBITMAP(Gdiplus::Color(skin::kKeyColourArgb), &flat) != Gdiplus::Ok || !flat)
        return image;
    // The new bitmap's ownership moves into the image.
    image.bitmap.Reset(flat);
    image.width = sw;
    image.height = sh;
    return image;
}

std::shared_ptr<const skin::BitmapDc> SharedSkinPicture(const std::wstring& path, double s,
                                                        HDC reference)
{
    // Held weakly: the cache never keeps a picture nobody shows.
    static std::map<std::pair<std::wstring, double>, std::weak_ptr<const skin::BitmapDc>> shown;
    const auto key = std::make_pair(path, s);
    // operator[] inserts an empty entry for a new key; lock fails for it as for an expired
    // picture.
    if (auto held = shown[key].lock()) return held;
    SkinImage image = LoadSkinImage(path, s);
    auto picture = std::make_shared<skin::BitmapDc>();
    if (!image || !picture->Attach(reference, std::move(image.bitmap), image.width, image.height)) {
        // A failed load erases the entry, so no empty slot stays behind.
        shown.erase(key);
        return nullptr;
    }
    shown[key] = picture;
    return picture;
}

bool ReadSkinImageSize(const std::wstring& path, int* width, int* height)
{
    if (path.empty()) return false;
    Gdiplus::Bitmap source(path.c_str());
    if (source.GetLastStatus() != Gdiplus::Ok) return false;
    *width = static_cast<int>(source.GetWidth());
    *height = static_cast<int>(source.GetHeight());
    return true;
}

bool DrawSkinImage(HDC dc, const SkinImage& image, const RECT& dest)
{
    if (!image) return false;
    // The bitmap is selected into a memory DC compatible with dc only for this copy.
    skin::BorrowedBitmapDc memory(dc, image.bitmap.Get());
    if (!memory) return false;
    return GdiTransparentBlt(dc, dest.left, dest.top, dest.right - dest.left,
                          dest.bottom - dest.top, memory.Get(), 0, 0, image.width,
                          image.height, skin::kKeyColour) != FALSE;
}

GdiplusSession::GdiplusSession()
{
    Gdiplus::GdiplusStartupInput input;
    // A failed start leaves the token 0, so Ok reports false and the destructor skips the
    // shutdown.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusSession::~GdiplusSession()
{
    if (token_) Gdiplus::GdiplusShutdown(token_);
}
