/*
 * An owner-drawn static that shows one picture out of a set named by the layout keys key0, key1
 * and so on. With fit_ at 0, each picture loads at the skin scale and the frame takes its size.
 * Otherwise the pictures load at their own size and are fitted into the layout box when drawn.
 * current_ selects the picture shown. DrawItem composes it over the parent's background, and
 * double clicks and right-button releases are posted on to the parent.
 */
#include "control_static.h"

#include "skin_files.h"
#include "skin_values.h"
#include "win_owners.h"

bool CControlStatic::CreateFromSkin(const wchar_t* text, HWND parent, int id,
                                    const wchar_t* layoutFile, const wchar_t* section,
                                    const wchar_t* key, const wchar_t* uiFolder, double scale,
                                    int count, int current, int fit)
{
    scale_ = scale;
    // A missing key leaves a zero box (not the one-pixel default of ReadSkinRect).
    RECT rect{};
    if (!ReadSkinLayoutValue(section, key, L"", layoutFile).empty())
        rect = ReadSkinRect(section, key, scale, layoutFile);
    boxWidth_ = rect.right - rect.left;
    boxHeight_ = rect.bottom - rect.top;
    fit_ = fit;

    const std::wstring folder = uiFolder ? uiFolder : GetSkinPaths().uiFolder;
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i) {
        const std::wstring name =
            ReadSkinLayoutValue(section, (std::wstring(key) + std::to_wstring(i)).c_str(), L"",
                                layoutFile);
        // An empty path is kept for a missing name, so the index always matches the key number;
        // for example, with key1 missing, paths[1] is empty.
        paths.push_back(name.empty() ? std::wstring() : folder + name);
    }
    current_ = current;
    count_ = count;
    if (!Create(text, 0x50000100, rect, parent, id)) return false;
    // SetPictures needs the window for its SetWindowPos; a picture that fails to load does not
    // make creation fail.
    SetPictures(paths);
    return true;
}

bool CControlStatic::SetPictures(const std::vector<std::wstring>& paths)
{
    pictures_.clear();
    bool allLoaded = true;
    for (const std::wstring& path : paths) {
        if (fit_ == 0) {
            SkinImage picture = LoadSkinImage(path, scale_);
            if (picture) {
                // Each loaded picture sets the box in turn, so the last one wins: pictures of
                // 40×20 and then 60×30 leave a 60×30 box.
                boxWidth_ = picture.width;
                boxHeight_ = picture.height;
            }
            pictures_.push_back(std::move(picture));
        } else {
            pictures_.push_back(LoadSkinImage(path, 1.0));   // its own size, fitted when drawn
        }
        // Any path that gives no picture, an empty name included, makes the result false.
        allLoaded = allLoaded && pictures_.back();
    }
    if (fit_ == 0) {
        // Take the picture's size now, so the frame shows it from the first paint.
        SetWindowPos(hwnd_, nullptr, 0, 0, boxWidth_, boxHeight_,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate(false);
    return allLoaded;
}

void CControlStatic::PreSubclassWindow()
{
    ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
}

RECT CControlStatic::PictureRect() const
{
    // When the index is out of range or the picture is missing, an empty rectangle is returned.
    if (current_ < 0 || current_ >= static_cast<int>(pictures_.size()) || !pictures_[current_])
        return RECT{};
    const SkinImage& picture = pictures_[current_];
    if (!fit_) return RECT{0, 0, picture.width, picture.height};
    return ToRECT(skin::FitPicture(picture.width, picture.height, boxWidth_, boxHeight_));
}

void CControlStatic::DrawItem(const DRAWITEMSTRUCT& item)
{
    // An index out of range draws nothing at all, not even the background.
    if (current_ < 0 || current_ >= static_cast<int>(pictures_.size())) return;
    const SkinImage& picture = pictures_[current_];
    const int width = fit_ ? boxWidth_ : picture.width;
    const int height = fit_ ? boxHeight_ : picture.height;
    const RECT& now = item.rcItem;
    // The window is resized only when a picture exists. A fitted frame keeps the box size; an
    // unfitted one takes the picture's size.
    if (picture && (now.right - now.left != width || now.bottom - now.top != height)) {
        SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int w = now.right - now.left, h = now.bottom - now.top;
    if (w <= 0 || h <= 0) return;

    // Composed off screen over the page picture: a fitted photo's spare
    // space and the key colour show the page, not old pixels.
    skin::BitmapDc memory;
    if (!memory.Create(item.hDC, w, h)) return;
    skin::CopyParentBackground(hwnd_, memory.Get());
    // A hidden picture leaves only the parent's background showing.
    if (!hidden_ && picture) {
        RECT dest{0, 0, w, h};
        if (fit_) dest = ToRECT(skin::FitPicture(picture.width, picture.height, w, h));
        DrawSkinImage(memory.Get(), picture, dest);
    }
    BitBlt(item.hDC, 0, 0, w, h, memory.Get(), 0, 0, SRCCOPY);
}

bool CControlStatic::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;
    return true;
}

void CControlStatic::ForwardToParent(UINT msg, POINT pt, UINT keys) const
{
    HWND parent = GetParent(hwnd_);
    // Without a parent, the message is dropped.
    if (!parent) return;
    // The parent receives screen coordinates, not coordinates in its own client area.
    ClientToScreen(hwnd_, &pt);
    // The message is posted, so the parent handles it after this handler has returned.
    PostMessageW(parent, msg, keys, MAKELPARAM(pt.x, pt.y));
}

bool CControlStatic::OnLButtonDblClk(POINT pt, UINT keys)
{
    ForwardToParent(WM_LBUTTONDBLCLK, pt, keys);
    // Returning false lets the control's default handling run as well.
    return false;
}

bool CControlStatic::OnRButtonUp(POINT pt, UINT keys)
{
    ForwardToParent(WM_RBUTTONUP, pt, keys);
    return false;
}
