/*
 * Builds the lighting page's small tile as a prepared picture. It is either a number tile with a
 * background, an icon, a unit mark and a right-aligned number, or a colour swatch drawn as a disc.
 * CreateFromSkin reads paths and the rectangle from the layout, makes the fonts, sizes the window
 * and calls RebuildPicture, which paints the fixed parts into picture_ over the transparency key
 * colour. The number itself is drawn onto the tile by DrawOnPicture, and SetValue and SetColour
 * rebuild the picture when the shown value changes. Clicks are passed on to the parent window.
 */
#include "small_ctrl.h"

#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"
#include "skin_values.h"

#include <algorithm>
#include <cwchar>

namespace {

const wchar_t kBuiltInBackground[] = L"led-temperature_bg.png";

COLORREF ToColorref(uint32_t colour)
{
    // The colour word has red in its low byte, like a GDI colour.
    return static_cast<COLORREF>(colour & 0x00FFFFFFu);
}

} // namespace

bool CSmallCtrl::CreateFromSkin(HWND parent, int id, const wchar_t* layoutFile,
                                const wchar_t* section, const wchar_t* key,
                                const wchar_t* uiFolder, double scale, int fontOffset, int mode,
                                uint32_t initial)
{
    scale_ = scale;
    // Any mode other than kSwatch becomes kNumber.
    mode_ = mode == kSwatch ? kSwatch : kNumber;
    const RECT rect = ReadSkinRect(section, key, scale, layoutFile);
    const std::wstring folder = uiFolder ? uiFolder : GetSkinPaths().uiFolder;
    const std::wstring background =
        ReadSkinLayoutValue(section, (std::wstring(key) + L"BK").c_str(), L"", layoutFile);
    backgroundPath_ = folder + (background.empty() ? std::wstring(kBuiltInBackground) : background);
    const std::wstring icon = ReadSkinLayoutValue(section, L"Small1Icon", L"", layoutFile);
    iconPath_ = icon.empty() ? std::wstring() : folder + icon;

    // Only the field of the chosen mode is set, and a swatch keeps only the low three bytes of the
    // colour word.
    if (mode_ == kNumber) value_ = static_cast<int>(initial);
    else colour_ = initial & 0x00FFFFFFu;

    // Only the number's font takes the caller's offset; the unit font stays at its scaled base
    // size.
    valueFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(24, scale, fontOffset));
    unitFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(21, scale, 0));
    if (!valueFont_ || !unitFont_) return false;

    RECT place = rect;
    if (mode_ == kNumber) {
        // When the background's size cannot be read, both stay 0 and the tile gets no area.
        int width = 0, height = 0;
        if (ReadSkinImageSize(backgroundPath_, &width, &height)) {
            width = skin::ScaleLength(width, scale);
            height = skin::ScaleLength(height, scale);
        }
        place = RECT{rect.left, rect.top, rect.left + width, rect.top + height};
        // The inner rectangles start in design pixels and are scaled here, once per creation; a
        // swatch uses none of them.
        valueRect_ = ScaledRect(valueRect_, scale);
        unitRect_ = ScaledRect(unitRect_, scale);
        iconRect_ = ScaledRect(iconRect_, scale);
    }
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (!CreateCustom(0, style, place, parent, id)) return false;
    // Client coordinates of the tile, which RebuildPicture uses for the picture's size.
    client_ = RECT{0, 0, place.right - place.left, place.bottom - place.top};
    RebuildPicture();
    return true;
}

void CSmallCtrl::RebuildPicture()
{
    picture_.Reset();
    if (!hwnd_) return;
    const int w = client_.right, h = client_.bottom;
    skin::WindowDc reference(hwnd_);
    if (!picture_.Create(reference.Get(), w, h)) return;
    HDC dc = picture_.Get();
    SetBkMode(dc, TRANSPARENT);

    // Around the background (or without one) the tile shows what lies behind it.
    {
        skin::Brush key(CreateSolidBrush(skin::kKeyColour));
        RECT all = client_;
        FillRect(dc, &all, key.Get());
    }
    const SkinImage background = LoadSkinImage(backgroundPath_, scale_);
    if (background) {
        skin::BorrowedBitmapDc source(dc, background.bitmap.Get());
        if (source)
            BitBlt(dc, 0, 0, background.width, background.height, source.Get(), 0, 0, SRCCOPY);
    }

    if (mode_ == kSwatch) {
        // A plain disc, pixel by pixel: no smoothing into the key colour.
        const int r = std::min(w, h) / 2 - 2;
        const int cx = w / 2, cy = h / 2;
        const COLORREF colour = ToColorref(colour_);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) SetPixelV(dc, x, y, colour);
    } else {
        // The icon is drawn at its own scaled size from the top-left corner of iconRect_.
        const SkinImage icon = LoadSkinImage(iconPath_, scale_);
        if (icon)
            DrawSkinImage(dc, icon, RECT{iconRect_.left, iconRect_.top, iconRect_.left + icon.width,
                                         iconRect_.top + icon.height});
        SetTextColor(dc, textColour_);
        skin::Selection font(dc, unitFont_.Get());
        RECT unit = unitRect_;
        DrawTextW(dc, L"'C", -1, &unit, DT_NOCLIP);
    }
    // The siblings above are told after the repaint request, so labels laid over the tile can
    // capture it again.
    Invalidate(true);
    skin::NotifySiblingsAbove(hwnd_);
}

void CSmallCtrl::SetValue(int value)
{
    // An unchanged number rebuilds nothing, and a swatch ignores the call.
    if (mode_ != kNumber || value == value_) return;
    value_ = value;
    RebuildPicture();
}

void CSmallCtrl::SetColour(uint32_t colour)
{
    if (mode_ != kSwatch) return;
    colour_ = colour & 0x00FFFFFFu;
    RebuildPicture();
}

void CSmallCtrl::DrawOnPicture(HDC tile) const
{
    if (mode_ != kNumber) return;
    wchar_t text[16];
    // The %4d format pads to four places, so 7 becomes "   7" and DT_RIGHT keeps the digits
    // against the right edge of valueRect_.
    swprintf(text, 16, L"%4d", value_);
    SetTextColor(tile, textColour_);
    skin::Selection font(tile, valueFont_.Get());
    RECT box = valueRect_;
    DrawTextW(tile, text, -1, &box, DT_RIGHT | DT_NOCLIP);
}

bool CSmallCtrl::OnLButtonDown(POINT pt, UINT)
{
    // The page handles the click as one on itself at that point.
    if (HWND parent = GetParent(hwnd_)) {
        // The tile's client coordinates become the parent's and the click is posted, so it arrives
        // after this handler returns; false lets the tile's own handling go on.
        MapWindowPoints(hwnd_, parent, &pt, 1);
        PostMessageW(parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    return false;
}
