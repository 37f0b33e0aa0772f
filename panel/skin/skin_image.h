// Skin pictures: loaded with GDI+, scaled to the window's scale and
// flattened onto the key colour as a GDI bitmap, so every control can copy
// them with the key colour transparent.
#pragma once

#include "win_owners.h"

#include <windows.h>

#include <memory>
#include <string>

struct SkinImage {
    skin::Bitmap bitmap;   // null when the file could not be loaded
    int width = 0;         // scaled size, 0 x 0 without a bitmap
    int height = 0;
    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// (int)(w*s) x (int)(h*s); no bitmap and 0 x 0 when the file does not load.
SkinImage LoadSkinImage(const std::wstring& path, double s);

// The picture of path at scale s in a memory DC compatible with reference,
// to copy from and never to draw into: one copy for every window that shows
// the same picture at the same scale (the six pages share one background of
// some 1.7 MB), freed with its last holder. Null when the file does not load.
// User-interface thread only.
std::shared_ptr<const skin::BitmapDc> SharedSkinPicture(const std::wstring& path, double s,
                                                        HDC reference);

// Size of a picture file without converting it; false when it does not load.
bool ReadSkinImageSize(const std::wstring& path, int* width, int* height);

// Copies a flattened picture with the key colour transparent, stretched to dest.
bool DrawSkinImage(HDC dc, const SkinImage& image, const RECT& dest);

// GDI+ for the life of the application object.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};
