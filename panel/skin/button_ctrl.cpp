/*
 * Builds skinned owner-drawn push buttons. CreateFromSkin reads the position and the picture name
 * for each state from the layout file, creates the system button, then loads only the pictures its
 * type needs. PreSubclassWindow makes the button owner-drawn, so the parent's reflected
 * WM_DRAWITEM reaches DrawItem. DrawItem picks one picture from the hover, checked, pressed and
 * disabled states, sizes the window to it, and composes it off screen over the parent's
 * background. The mouse handlers keep hover_ and tracking_ in step with TrackMouseEvent, and
 * CButtonCtrl adds a caption through the ReadCaptionStyle and DrawCaption hooks.
 */
#include "button_ctrl.h"

#include "skin_files.h"
#include "win_owners.h"

#include <string>

bool CCButton::CreateFromSkin(const wchar_t* caption, HWND parent, int id,
                              const wchar_t* layoutFile, const wchar_t* section,
                              const wchar_t* key, const wchar_t* uiFolder, double scale, int type,
                              bool hasDisabledPicture)
{
    scale_ = scale;
    const RECT position = ReadSkinPoint(section, key, scale, layoutFile);
    ReadCaptionStyle(layoutFile, section, key);

    std::wstring paths[skin::kButtonPictureCount];
    // A null uiFolder falls back to the skin's own UI folder.
    const std::wstring folder = uiFolder ? uiFolder : GetSkinPaths().uiFolder;
    for (int i = 0; i < skin::kButtonPictureCount; ++i) {
        // The disabled picture's name is not even read unless the caller asked for one.
        if (i == skin::kDisabled && !hasDisabledPicture) continue;
        const std::wstring name =
            ReadSkinLayoutValue(section, (std::wstring(key) + skin::ButtonPictureSuffix(i)).c_str(),
                                L"", layoutFile);
        if (!name.empty()) paths[i] = folder + name;
    }

    // If creation fails, no state flag is set and the pictures stay unloaded.
    if (!Create(caption, WS_CHILD | WS_VISIBLE, position, parent, id)) return false;
    colourKeyed_ = 1;
    // Both kToggle and kTwoState get checked pictures, but only kToggle flips checked_ itself on
    // release.
    hasCheckedPictures_ = (type == kToggle || type == kTwoState) ? 1 : 0;
    toggle_ = type == kToggle ? 1 : 0;
    hasDisabledPicture_ = hasDisabledPicture ? 1 : 0;

    for (int i = 0; i < skin::kButtonPictureCount; ++i) {
        // Each slot is first emptied, so a state that is not wanted holds an empty picture, which
        // DrawItem treats as having nothing to draw.
        pictures_[i] = SkinImage();
        // This relies on the index order: the plain states come up to kPressed and the checked
        // states after them up to kCheckedPressed. For example, kPlain without a disabled picture
        // loads only the slots up to kPressed.
        const bool wanted = i <= skin::kPressed ||
                            (i <= skin::kCheckedPressed && hasCheckedPictures_) ||
                            (i == skin::kDisabled && hasDisabledPicture_);
        if (wanted) pictures_[i] = LoadSkinImage(paths[i], scale);
    }
    // Take the normal picture's size now, so the button is clickable before its first paint.
    if (pictures_[skin::kNormal])
        SetWindowPos(hwnd_, nullptr, 0, 0, pictures_[skin::kNormal].width,
                     pictures_[skin::kNormal].height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CCButton::PreSubclassWindow()
{
    // Clearing BS_TYPEMASK drops whatever button type the style had, so BS_OWNERDRAW is the only
    // type left.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CCButton::SetChecked(bool checked)
{
    checked_ = checked ? 1 : 0;
    Invalidate(false);
}

int CCButton::GetButtonType() const
{
    // toggle_ is only ever set together with hasCheckedPictures_, so the three types read back as
    // they were given.
    if (toggle_ && hasCheckedPictures_) return kToggle;
    return hasCheckedPictures_ ? kTwoState : kPlain;
}

void CCButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    skin::SavedDcState saved(item.hDC);
    focused_ = (item.itemState & ODS_FOCUS) ? 1 : 0;
    isDefault_ = (item.itemState & ODS_DEFAULT) ? 1 : 0;

    const int chosen = skin::ChooseButtonPicture(hover_ != 0, checked_ != 0,
                                                 (item.itemState & ODS_SELECTED) != 0,
                                                 (item.itemState & ODS_DISABLED) != 0,
                                                 hasDisabledPicture_ != 0);
    const SkinImage& picture = pictures_[chosen];
    if (!picture) return;   // no picture for this state: size and screen stay

    RECT rect = item.rcItem;
    // When the window and the picture sizes differ, the window takes the picture's size and rect
    // is rebuilt at the origin, so the memory bitmap and the final copy both use the picture's
    // size.
    if (rect.right - rect.left != picture.width || rect.bottom - rect.top != picture.height) {
        SetWindowPos(hwnd_, nullptr, 0, 0, picture.width, picture.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rect = RECT{0, 0, picture.width, picture.height};
    }
    // Composed off screen over the page picture, so a state whose picture
    // has other transparent parts leaves nothing of the previous one.
    skin::BitmapDc memory;
    // rcItem starts at 0,0, so right and bottom serve as the width and height.
    if (!memory.Create(item.hDC, rect.right, rect.bottom)) return;
    skin::CopyParentBackground(hwnd_, memory.Get());
    // CreateFromSkin always sets colourKeyed_ to 1, so buttons made through it take this branch;
    // the other branch copies the picture's bitmap stretched over the area.
    if (colourKeyed_) {
        DrawSkinImage(memory.Get(), picture, rect);
    } else {
        skin::BorrowedBitmapDc src(item.hDC, picture.bitmap.Get());
        if (src)
            StretchBlt(memory.Get(), 0, 0, rect.right, rect.bottom, src.Get(), 0, 0,
                       picture.width, picture.height, SRCCOPY);
    }
    // The caption goes on after the picture, and it uses the same state index to pick its colour.
    DrawCaption(memory.Get(), rect, chosen);
    // A single copy to the screen, so the half-built state is never seen.
    BitBlt(item.hDC, 0, 0, rect.right, rect.bottom, memory.Get(), 0, 0, SRCCOPY);
}

bool CCButton::OnMouseMove(POINT, UINT)
{
    // Tracking is armed only once until the mouse leaves; without this flag every move would
    // register it again.
    if (!tracking_) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = hwnd_;
        // A one-millisecond hover time makes the hover look appear almost at once.
        track.dwHoverTime = 1;
        if (TrackMouseEvent(&track)) tracking_ = 1;
    }
    return false;
}

bool CCButton::OnEraseBackground(HDC, bool* erased)
{
    *erased = true;
    return true;
}

bool CCButton::OnMouseHover(POINT)
{
    hover_ = 1;
    Invalidate(true);
    return true;
}

bool CCButton::OnMouseLeave()
{
    hover_ = 0;
    // Clearing tracking_ lets the next mouse move arm tracking again.
    tracking_ = 0;
    Invalidate(false);
    return true;
}

bool CCButton::OnLButtonUp(POINT, UINT)
{
    // The flip happens before the default processing sends the click, so a BN_CLICKED handler
    // calling IsChecked already sees the new state.
    if (toggle_) checked_ = !checked_;
    Invalidate(false);
    return false;   // the default sends the click when released over the button
}

bool CButtonCtrl::CreateFromSkin(const wchar_t* caption, HWND parent, int id,
                                 const wchar_t* layoutFile, const wchar_t* section,
                                 const wchar_t* key, const wchar_t* uiFolder, HFONT font,
                                 double scale, int type, bool hasDisabledPicture)
{
    if (!CCButton::CreateFromSkin(caption, parent, id, layoutFile, section, key, uiFolder, scale,
                                  type, hasDisabledPicture))
        return false;
    // This is sent after the window exists; DrawCaption reads the font back with WM_GETFONT.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return true;
}

void CButtonCtrl::ReadCaptionStyle(const wchar_t* layoutFile, const wchar_t* section,
                                   const wchar_t* key)
{
    // One caption colour for each picture index.
    ReadSkinColours(section, key, colours_, layoutFile);
    UINT format = 0;
    // The caption is turned on only when a text format is found; otherwise noCaption_ stays 1 and
    // DrawCaption draws nothing.
    if (ReadSkinTextFormat(section, key, &format, layoutFile)) {
        textFormat_ = format;
        noCaption_ = 0;
    }
}

void CButtonCtrl::DrawCaption(HDC dc, const RECT& rect, int picture)
{
    if (noCaption_) return;
    // Captions longer than 259 characters are cut off.
    wchar_t text[260] = {};
    GetWindowTextW(hwnd_, text, 260);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    skin::Selection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colours_[picture]);
    // A copy is made because DrawTextW may write to the rectangle it is given.
    RECT box = rect;
    DrawTextW(dc, text, -1, &box, textFormat_);
}
