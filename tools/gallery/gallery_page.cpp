/*
 * Fills the gallery page with one skinned control of each kind, each placed by the Gallery section
 * of the gallery layout file, and wires a few of them up to show that they respond. Clicking the
 * plain button switches the counter between a long and a short text. Moving either slider rewrites
 * the position label. When a map file is named, a 300 ms timer keeps rewriting that file with
 * every control's screen rectangle and the two buttons' checked states for tests to read, until
 * OnDestroy stops the timer.
 */
#include "gallery_page.h"

#include "skin_files.h"
#include "skin_fonts.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {
// The ID of the map-writing timer. The timer is set only when a map file is given and is killed in
// OnDestroy.
const UINT_PTR kMapTimer = 1;
}

GalleryPage::GalleryPage(std::wstring layoutFile, std::wstring mapFile)
    : CCDlg(139, nullptr), layoutFile_(std::move(layoutFile)), mapFile_(std::move(mapFile))
{
}

bool GalleryPage::OnInitDialog()
{
    CCDlg::OnInitDialog();
    const double s = GetScale();
    const wchar_t* layout = layoutFile_.c_str();
    const wchar_t* ui = GetSkinPaths().uiFolder.c_str();
    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, s, GetFontOffset()));
    // This heavy body font is used only by the counter.
    bodyFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(30, s, GetFontOffset()), FW_HEAVY);

    plain_.CreateFromSkin(L"APPLY", hwnd_, kPlain, layout, L"Gallery", L"Plain", ui,
                          buttonFont_.Get(), s, CCButton::kPlain);
    toggle_.CreateFromSkin(L"TOGGLE", hwnd_, kToggle, layout, L"Gallery", L"Toggle", ui,
                           buttonFont_.Get(), s, CCButton::kToggle);
    twoState_.CreateFromSkin(L"TWO-STATE", hwnd_, kTwoState, layout, L"Gallery", L"TwoState", ui,
                             buttonFont_.Get(), s, CCButton::kTwoState);
    // Starts checked, so the two-state button's checked look shows from the start; WriteMap
    // reports it on its checked line.
    twoState_.SetChecked(true);
    disabled_.CreateFromSkin(L"DISABLED", hwnd_, kDisabled, layout, L"Gallery", L"Disabled", ui,
                             buttonFont_.Get(), s, CCButton::kPlain, true);
    // Disabled after creation, so it is drawn and listed in the map but gets no mouse input.
    disabled_.Enable(false);
    icon_.CreateFromSkin(L"", hwnd_, kIcon, layout, L"Gallery", L"Icon", ui, s, CCButton::kPlain);

    // Both sliders run from 0 to 100, starting at 40 and 70, so the position label first reads "H
    // 40   V 70".
    sliderH_.CreateFromSkin(0, hwnd_, kSliderH, layout, L"Gallery", L"SliderH", s,
                            CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                            CSliderControl2::kRestColour, CSliderControl2::kFillColour, 0, 100, 40);
    sliderV_.CreateFromSkin(TBS_VERT, hwnd_, kSliderV, layout, L"Gallery", L"SliderV", s,
                            CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                            CSliderControl2::kRestColour, CSliderControl2::kFillColour, 0, 100, 70);

    counter_.CreateFromSkin(L"", 0, hwnd_, kCounter, layout, L"Gallery", L"Counter",
                            bodyFont_.Get(), s, RGB(255, 255, 255));
    position_.CreateFromSkin(L"", 0, hwnd_, kPosition, layout, L"Gallery", L"Position",
                             buttonFont_.Get(), s, RGB(0x8b, 0x93, 0xa1));
    checkLabel_.CreateFromSkin(L"CHECK BOX", 0, hwnd_, kCheckLabel, layout, L"Gallery",
                               L"CheckLabel", buttonFont_.Get(), s, RGB(255, 255, 255));
    // A plain auto check box rather than a skinned class, using the skin's check-box rectangle for
    // this scale and DPI factor; it checks and unchecks itself when clicked.
    check_.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                  ReadSkinCheckBoxRect(L"Gallery", L"Check", s, GetDpiFactor(), layout), hwnd_,
                  kCheck);

    frame_.CreateFromSkin(L"", hwnd_, kFrame, layout, L"Gallery", L"Frame", ui, s, 1, 0, 0);
    photo_.CreateFromSkin(L"", hwnd_, kPhoto, layout, L"Gallery", L"Photo", ui, s, 1, 0, 1);

    smallTile_.CreateFromSkin(hwnd_, kSmallTile, layout, L"Gallery", L"SmallTile", ui, s,
                              GetFontOffset(), CSmallCtrl::kNumber, 70);
    swatch_.CreateFromSkin(hwnd_, kSwatch, layout, L"Gallery", L"Swatch", ui, s, GetFontOffset(),
                           CSmallCtrl::kSwatch, 0x2E26E3);   // the brand red as a colour word
    swatchBig_.CreateFromSkin(hwnd_, kSwatchBig, layout, L"Gallery", L"SwatchBig", ui, s,
                              GetFontOffset(), CSmallCtrl::kSwatch, 0xFFB81F);
    overLabel_.CreateFromSkin(L"RGB", 1, hwnd_, kOverLabel, layout, L"Gallery", L"OverLabel",
                              buttonFont_.Get(), s, RGB(255, 255, 255));

    // Fills the position label before any scrolling happens.
    ShowPositions();
    // Only with --map: the map is rewritten every 300 ms for as long as the page exists, so tests
    // see moves and state changes within a tick or two.
    if (!mapFile_.empty()) SetTimer(hwnd_, kMapTimer, 300, nullptr);
    return true;
}

bool GalleryPage::OnClicked(int id)
{
    // Only the plain button is handled here; every other ID returns false.
    if (id != kPlain) return false;
    // Long and short texts in turn: the short one must leave nothing of the long.
    ++clicks_;
    // Odd click counts show thirteen eights and even counts show a single 1: the first click gives
    // the long text, the second the short one, the third the long one again.
    counter_.SetText(clicks_ % 2 ? L"8888888888888" : L"1");
    return true;
}

bool GalleryPage::OnScroll(int id, int, bool)
{
    // Scroll messages from anything other than the two sliders are left unhandled.
    if (id != kSliderH && id != kSliderV) return false;
    ShowPositions();
    return true;
}

void GalleryPage::ShowPositions()
{
    wchar_t text[64];
    // Both sliders are read each time, so one handler serves either slider.
    swprintf(text, 64, L"H %d   V %d", sliderH_.GetPos(), sliderV_.GetPos());
    position_.SetText(text);
}

bool GalleryPage::OnTimer(UINT_PTR id)
{
    if (id != kMapTimer) return false;
    WriteMap();
    return true;
}

void GalleryPage::WriteMap() const
{
    // name left top right bottom, in screen pixels; written whole, then renamed.
    struct Entry {
        const char* name;
        HWND hwnd;
    } const entries[] = {
        {"page", hwnd_},
        {"plain", plain_.GetSafeHwnd()},
        {"toggle", toggle_.GetSafeHwnd()},
        {"twostate", twoState_.GetSafeHwnd()},
        {"disabled", disabled_.GetSafeHwnd()},
        {"icon", icon_.GetSafeHwnd()},
        {"sliderh", sliderH_.GetSafeHwnd()},
        {"sliderv", sliderV_.GetSafeHwnd()},
        {"counter", counter_.GetSafeHwnd()},
        {"position", position_.GetSafeHwnd()},
        {"check", check_.GetSafeHwnd()},
        {"frame", frame_.GetSafeHwnd()},
        {"photo", photo_.GetSafeHwnd()},
        {"smalltile", smallTile_.GetSafeHwnd()},
        {"swatch", swatch_.GetSafeHwnd()},
        {"swatchbig", swatchBig_.GetSafeHwnd()},
        {"overlabel", overLabel_.GetSafeHwnd()},
        {"main", GetWindow(hwnd_, GW_OWNER)},
    };
    // The .part file is written next to the map and renamed over it only when complete, so a test
    // polling the map never reads a half-written file.
    const std::wstring temp = mapFile_ + L".part";
    FILE* file = _wfopen(temp.c_str(), L"w");
    // If the file cannot be opened, this tick writes nothing and the timer tries again 300 ms
    // later.
    if (!file) return;
    // The first line is the page scale to four decimals; for example, a scale of 0.75 is written
    // as "scale 0.7500".
    fprintf(file, "scale %.4f\n", GetScale());
    // The last entry, main, is the page's owner as GetWindow reports it, so the main window's
    // rectangle is in the map as well.
    for (const Entry& e : entries) {
        RECT rc{};
        // An entry with no window is written as 0 0 0 0 rather than left out, so every name in the
        // list appears in each map.
        if (e.hwnd) GetWindowRect(e.hwnd, &rc);
        fprintf(file, "%s %ld %ld %ld %ld\n", e.name, rc.left, rc.top, rc.right, rc.bottom);
    }
    // The photo's picture area, as PictureRect returns it, follows the window rectangles.
    RECT photo = photo_.PictureRect();
    fprintf(file, "photo-picture %ld %ld %ld %ld\n", photo.left, photo.top, photo.right, photo.bottom);
    // The checked states are written as 1 or 0, so a test can see the toggle flip after a click.
    fprintf(file, "checked toggle %d twostate %d\n", toggle_.IsChecked() ? 1 : 0,
            twoState_.IsChecked() ? 1 : 0);
    fclose(file);
    // MOVEFILE_REPLACE_EXISTING lets each tick replace the previous map.
    MoveFileExW(temp.c_str(), mapFile_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void GalleryPage::OnDestroy()
{
    // Stops the map writes before the base class handles the page's destruction.
    KillTimer(hwnd_, kMapTimer);
    CCDlg::OnDestroy();
}
