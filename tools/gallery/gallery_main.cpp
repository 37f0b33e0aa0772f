/*
 * Builds the gallery's main window from the skin's main-window keys and shows the chosen gallery
 * page in a window of its own on top of it. OnInitDialog creates every skinned control and then
 * the page, and MovePage puts the page at the main window's top-left plus a scaled offset.
 * OnWindowPosChanged calls MovePage again on every move, so the page follows a drag. OnClicked
 * makes the six page tabs and the five profile buttons each act as a radio group, and OnDestroy
 * destroys the page before the main window goes.
 */
#include "gallery_main.h"

#include "skin_files.h"
#include "skin_fonts.h"
#include "win_owners.h"

#include <cstdio>
#include <cwchar>

namespace {

// Control IDs of the six page tabs, in the same order as kPageKeys (skin keys) and kPageCaptions;
// OnClicked uses this order to check exactly one tab.
const int kPageIds[6] = {12321, 12322, 12324, 12325, 12326, 12327};
const wchar_t* const kPageKeys[6] = {L"Setting", L"OverClock", L"FanControl",
                                     L"LedControl", L"Status", L"Information"};
const wchar_t* const kPageCaptions[6] = {L"SETTING", L"OVER CLOCKER", L"FAN DUTY",
                                         L"LIGHTING", L"STATUS", L"Information"};
const wchar_t* const kProfileCaptions[5] = {L"GAME MODE", L"Silent Mode", L"OC Mode",
                                            L"Profile 01", L"Profile 02"};
} // namespace

GalleryMain::GalleryMain(std::wstring galleryLayout, std::wstring mapFile, bool plots)
    : CCDlg(102, nullptr), galleryLayout_(std::move(galleryLayout)), mapFile_(std::move(mapFile)),
      plots_(plots)
{
}

bool GalleryMain::OnInitDialog()
{
    CCDlg::OnInitDialog();
    const double s = GetScale();
    const int offset = GetFontOffset();
    const wchar_t* ui = GetSkinPaths().uiFolder.c_str();
    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, s, offset));
    nameFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(36, s, offset));

    minimize_.CreateFromSkin(L"", hwnd_, 12313, nullptr, L"Button", L"Minimize", ui, s, 0);
    logo_.CreateFromSkin(L"", hwnd_, 12314, nullptr, L"Button", L"Logo", ui, s, 0);
    close_.CreateFromSkin(L"", hwnd_, 12315, nullptr, L"Button", L"Close", ui, s, 0);
    brand_.CreateFromSkin(L"", hwnd_, 12316, nullptr, L"Button", L"Brand", ui, s, 0);
    restoreAll_.CreateFromSkin(L"RESTORE ALL", hwnd_, 12317, nullptr, L"Button", L"RestoreAll",
                               ui, buttonFont_.Get(), s, 0);
    bios_.CreateFromSkin(L"SAVE BIOS", hwnd_, 12318, nullptr, L"Button", L"BIOS", ui,
                         buttonFont_.Get(), s, 0);
    panel_.CreateFromSkin(L"", hwnd_, 12320, nullptr, L"Button", L"NVCtrlPanel", ui, s, 0);
    for (int i = 0; i < 6; ++i)
        pages_[i].CreateFromSkin(kPageCaptions[i], hwnd_, kPageIds[i], nullptr, L"Button",
                                 kPageKeys[i], ui, buttonFont_.Get(), s, CCButton::kTwoState);
    // The second tab, OVER CLOCKER, starts selected; after that only OnClicked moves the check.
    pages_[1].SetChecked(true);
    for (int i = 0; i < 5; ++i) {
        wchar_t key[16];
        swprintf(key, 16, L"Profile%d", i + 1);
        profiles_[i].CreateFromSkin(kProfileCaptions[i], hwnd_, 12330 + i, nullptr, L"Button", key,
                                    ui, buttonFont_.Get(), s, CCButton::kTwoState);
    }
    // GAME MODE, the first profile, starts selected.
    profiles_[0].SetChecked(true);
    gpuSelect_.CreateFromSkin(L"", hwnd_, 12336, nullptr, L"Button", L"GPUSelect", ui, s, 0);
    gpuName_.CreateFromSkin(L"GeForce RTX\u2122 4070 SUPER", 0, hwnd_, 12345, nullptr, L"Static",
                            L"TextGPUName", nameFont_.Get(), s, RGB(255, 255, 255));
    photo_.CreateFromSkin(L"TEST PHOTO", hwnd_, 12347, nullptr, L"Photo", L"Photo", ui, s, 1, 0, 1);

    // The top zone's first four gadgets with their default readings and demo values.
    const int readings[4] = {0, 6, 7, 8};
    const int values[4] = {1177, 26, 1212, 115};
    for (int i = 0; i < 4; ++i) {
        wchar_t key[16];
        swprintf(key, 16, L"Gadget%d", i + 1);
        gadgets_[i].CreateFromSkin(hwnd_, 12337 + i, nullptr, L"Gadget", key, ui, s, offset,
                                   readings[i], values[i]);
    }

    int x = 0, y = 0;
    // The top-left of the page frame comes from the skin's DIALOG Control key, or 269, 466 when
    // the key is absent, in unscaled pixels. It is scaled once here and reused by every MovePage
    // call.
    skin::ParsePoint(ReadSkinLayoutValue(L"DIALOG", L"Control", L"269, 466"), &x, &y);
    pageOffset_ = POINT{skin::ScaleCoord(x, s), skin::ScaleCoord(y, s)};

    if (plots_) page_ = std::make_unique<GalleryPlotsPage>(galleryLayout_, mapFile_);
    else page_ = std::make_unique<GalleryPage>(galleryLayout_, mapFile_);
    CCDlg::Placement at;
    at.x = pageOffset_.x;
    at.y = pageOffset_.y;
    page_->SetSkin(plots_ ? L"CURVES AND GRAPHS" : L"GALLERY", ReadSkinImagePathOr(L"DIALOG", L"ControlBK", L"TEST_4b.png").c_str(),
                   at, GetMargin(), GetShrink(), GetFontOffset(), SW_SHOWNA, true);
    // The page is created with hwnd_ as its parent, and MovePage then places it in screen
    // coordinates.
    page_->Create(139, hwnd_);
    MovePage();
    return true;
}

bool GalleryMain::OnClicked(int id)
{
    if (id == 12315) {   // close
        EndDialog(0);
        return true;
    }
    // Minimising goes through WM_SYSCOMMAND, the same way the system menu does it.
    if (id == 12313) {
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    }
    // A tab click checks that tab and clears the other five. Every ID returns true, including IDs
    // that match nothing.
    for (int i = 0; i < 6; ++i)
        if (id == kPageIds[i])
            for (int j = 0; j < 6; ++j) pages_[j].SetChecked(j == i);
    for (int i = 0; i < 5; ++i)
        if (id == 12330 + i)
            for (int j = 0; j < 5; ++j) profiles_[j].SetChecked(j == i);
    return true;
}

bool GalleryMain::OnWindowPosChanged(const WINDOWPOS&)
{
    // Returns false after moving the page, so the message is not reported as fully handled.
    MovePage();
    return false;
}

void GalleryMain::MovePage()
{
    // Position changes can arrive before OnInitDialog has made the page or after it is gone, and
    // then there is nothing to move.
    if (!page_ || !page_->IsWindow()) return;
    RECT rc{};
    // This uses the window rectangle, not the client area, so the offset counts from the outer
    // corner. For example, a main window at 100,50 with an offset of 300,520 puts the page at
    // 400,570.
    GetWindowRect(hwnd_, &rc);
    SetWindowPos(page_->GetSafeHwnd(), nullptr, rc.left + pageOffset_.x, rc.top + pageOffset_.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GalleryMain::OnDestroy()
{
    // The page window is destroyed before the base class handles the main window's destruction.
    if (page_) page_->Destroy();
    CCDlg::OnDestroy();
}
