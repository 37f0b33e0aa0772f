/*
 * Builds a top-zone tile from the skin and keeps its static picture. CreateFromSkin reads names,
 * picture paths, fonts and placement, makes the window and scales the design rectangles.
 * RebuildPicture then draws the background, icon, unit and name into picture_. The changing value
 * is not part of that picture: DrawOnPicture draws it over the picture with the value font.
 * SetReading and SetFahrenheit rebuild the picture when what it shows changes, while SetValue only
 * updates the window text and asks for a repaint.
 */
#include "gadget.h"

#include "menu_placement.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"
#include "skin_values.h"

#include <cwchar>

namespace {

const wchar_t kBuiltInBackground[] = L"topzone_bg01.png";
const COLORREF kWhite = RGB(255, 255, 255);

// A layout picture name, or the built-in one when the key is missing or empty.
std::wstring PicturePath(const std::wstring& folder, const wchar_t* section, const wchar_t* key,
                         const wchar_t* builtIn, const wchar_t* layoutFile)
{
    // An empty value counts as missing, so a key written with nothing after it still gets the
    // built-in picture.
    const std::wstring name = ReadSkinLayoutValue(section, key, L"", layoutFile);
    return folder + (name.empty() ? std::wstring(builtIn) : name);
}

} // namespace

bool CGadget::CreateFromSkin(HWND parent, int id, const wchar_t* layoutFile,
                             const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder,
                             double scale, int fontOffset, int reading, int value)
{
    scale_ = scale;
    // Names are numbered from 1 in the text file (Label01 is reading 0). An empty text falls back
    // to the table's name, so every entry of names_ is filled.
    for (int n = 1; n <= gadget::kReadingCount; ++n) {
        const wchar_t* builtIn = gadget::GetReadingInfo(n - 1).name;
        wchar_t labelKey[16];
        swprintf(labelKey, 16, L"Label%02d", n);
        const std::wstring name = ReadSkinText(L"Gadget", labelKey, builtIn);
        names_[n - 1] = name.empty() ? std::wstring(builtIn) : name;
    }
    // Only left and top are used; the size comes from the background picture below.
    const RECT at = ReadSkinPoint(section, key, scale, layoutFile);

    const std::wstring folder = uiFolder ? uiFolder : GetSkinPaths().uiFolder;
    backgroundPath_ = PicturePath(folder, section, L"GadgetBK", kBuiltInBackground, layoutFile);
    for (int n = 1; n <= gadget::kReadingCount; ++n) {
        wchar_t iconKey[24];
        swprintf(iconKey, 24, L"Gadget%dIcon", n);
        iconPaths_[n - 1] =
            PicturePath(folder, section, iconKey, gadget::GetReadingInfo(n - 1).icon, layoutFile);
    }

    // An out-of-range reading becomes reading 0 rather than failing creation.
    reading_ = gadget::IsValidReading(reading) ? reading : 0;
    value_ = value;
    valueFont_ = CreateSkinFont(kSkinFaceValue, skin::ScaleFont(100, scale, fontOffset));
    unitFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(36, scale, fontOffset));
    labelFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(36, scale, fontOffset));
    if (!valueFont_ || !unitFont_ || !labelFont_) return false;

    // A missing background leaves a tile of size 0: nothing to see or click.
    int width = 0, height = 0;
    if (ReadSkinImageSize(backgroundPath_, &width, &height)) {
        width = skin::ScaleLength(width, scale);
        height = skin::ScaleLength(height, scale);
    }
    // Clipped by its siblings: a label placed over the tile stays visible.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;
    if (!CreateCustom(0, style, RECT{at.left, at.top, at.left + width, at.top + height}, parent,
                      id))
        return false;
    client_ = RECT{0, 0, width, height};

    // The design rectangles are member defaults at scale 1 and are scaled here once, after the
    // window exists, so later drawing uses them as they are.
    valueRect_ = ScaledRect(valueRect_, scale);
    iconRect_ = ScaledRect(iconRect_, scale);
    unitRect_ = ScaledRect(unitRect_, scale);
    labelRect_ = ScaledRect(labelRect_, scale);
    RebuildPicture();
    return true;
}

void CGadget::RebuildPicture()
{
    // The old picture goes first, so a window or bitmap that cannot be made leaves no picture
    // instead of the previous one.
    picture_.Reset();
    if (!hwnd_) return;
    UpdateText();
    skin::WindowDc reference(hwnd_);
    if (!picture_.Create(reference.Get(), client_.right, client_.bottom)) return;
    HDC dc = picture_.Get();
    SetBkMode(dc, TRANSPARENT);

    const SkinImage background = LoadSkinImage(backgroundPath_, scale_);
    // Without a background the tile also gets no icon or text, and no repaint is requested.
    if (!background) return;
    skin::BorrowedBitmapDc source(dc, background.bitmap.Get());
    if (!source) return;
    // client_ came from this picture's size scaled the same way, so the copy fills the tile.
    BitBlt(dc, 0, 0, background.width, background.height, source.Get(), 0, 0, SRCCOPY);

    const SkinImage icon = LoadSkinImage(iconPaths_[reading_], scale_);
    if (icon)
        DrawSkinImage(dc, icon, RECT{iconRect_.left, iconRect_.top, iconRect_.left + icon.width,
                                     iconRect_.top + icon.height});

    SetTextColor(dc, kWhite);
    {
        skin::Selection font(dc, unitFont_.Get());
        RECT unit = unitRect_;
        DrawTextW(dc, gadget::UnitText(reading_, fahrenheit_), -1, &unit, DT_NOCLIP);
    }
    {
        skin::Selection font(dc, labelFont_.Get());
        RECT label = labelRect_;
        DrawTextW(dc, names_[reading_].c_str(), -1, &label, DT_NOCLIP);
    }
    Invalidate(true);
    skin::NotifySiblingsAbove(hwnd_);
}

void CGadget::SetValue(int value)
{
    // Equal values return early, so a refresh that brings an unchanged number causes no repaint.
    if (value == value_) return;
    value_ = value;
    UpdateText();
    Invalidate(true);
    skin::NotifySiblingsAbove(hwnd_);
}

void CGadget::UpdateText() const
{
    if (!hwnd_) return;
    wchar_t text[128];
    // For example, the temperature with value 26 and Fahrenheit on gives "GPU TEMPERATURE: 79 'F";
    // a failed read shows "--" as the value.
    swprintf(text, 128, L"%ls: %ls %ls", names_[reading_].c_str(),
             gadget::ValueText(reading_, value_, fahrenheit_).c_str(), gadget::UnitText(reading_, fahrenheit_));
    SetWindowTextW(hwnd_, text);
}

int CGadget::SetReading(int index)
{
    // An invalid index changes nothing and returns the reading still shown.
    if (!gadget::IsValidReading(index)) return reading_;
    reading_ = index;
    RebuildPicture();
    return reading_;
}

void CGadget::SetFahrenheit(bool on)
{
    if (on == fahrenheit_) return;
    fahrenheit_ = on;
    // Other readings look the same in both units, so they skip the rebuild.
    if (reading_ == gadget::kTemperature) RebuildPicture();
}

const std::wstring& CGadget::ReadingName(int index) const
{
    return names_[gadget::IsValidReading(index) ? index : 0];
}

void CGadget::DrawOnPicture(HDC tile) const
{
    const std::wstring text = gadget::ValueText(reading_, value_, fahrenheit_);
    SetTextColor(tile, kWhite);
    skin::Selection font(tile, valueFont_.Get());
    RECT box = valueRect_;
    // A number wider than its place (a five-digit memory clock) would run
    // into the unit: it ends just before the unit instead, growing leftwards.
    SIZE size{};
    UINT align = DT_CENTER;
    // Example at scale 1: the value box is 157 pixels wide. A wider text gets a box ending at 262
    // - 68 / 8 = 254, right-aligned.
    if (GetTextExtentPoint32W(tile, text.c_str(), static_cast<int>(text.size()), &size) &&
        size.cx > box.right - box.left) {
        box.right = unitRect_.left - (unitRect_.right - unitRect_.left) / 8;
        align = DT_RIGHT;
    }
    DrawTextW(tile, text.c_str(), -1, &box, align | DT_SINGLELINE | DT_NOCLIP);
}

int CGadget::ChooseReading()
{
    // 15, 17 or 20 entries; names_ holds all twenty, so the menu offers the first count of them.
    const int count = gadget::MenuEntryCount(frameRateMode_, manyFans_);
    // Stays 0 when the menu cannot be made or there is no window; ReadingFromMenuCommand maps 0 to
    // the current reading.
    int command = 0;
    skin::PopupMenu menu;
    if (menu && hwnd_) {
        for (int i = 0; i < count; ++i) {
            // A separator goes between entries, none before the first.
            if (i > 0) AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu.Get(), MF_STRING | (i == reading_ ? MF_CHECKED : MF_UNCHECKED),
                        gadget::kFirstMenuCommand + i, names_[i].c_str());
        }
        POINT at{};
        GetCursorPos(&at);
        const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        // The menu closes on a click elsewhere only when its window is in front.
        SetForegroundWindow(GetAncestor(hwnd_, GA_ROOT));
        command = skin::TrackMenuInWorkArea(menu.Get(), align | TPM_RETURNCMD | TPM_NONOTIFY, at, hwnd_);
    }
    // Example: command 12744 selects reading 6, the temperature.
    const int chosen = gadget::ReadingFromMenuCommand(command, count, reading_);
    if (chosen != reading_) SetReading(chosen);
    if (hwnd_) {
        // Sent even when nothing changed, so the parent always stores GetReading().
        if (HWND parent = GetParent(hwnd_))
            SendMessageW(parent, WM_COMMAND, MAKEWPARAM(Id(), kReadingChosen),
                         reinterpret_cast<LPARAM>(hwnd_));
    }
    return reading_;
}

bool CGadget::OnLButtonDblClk(POINT, UINT)
{
    // Returning true marks the click as handled.
    ChooseReading();
    return true;
}

bool CGadget::OnRButtonUp(POINT, UINT)
{
    ChooseReading();
    return true;
}
