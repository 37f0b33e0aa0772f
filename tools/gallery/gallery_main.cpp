#include "gallery_main.h"

#include "skin_files.h"
#include "skin_fonts.h"
#include "win_owners.h"

#include <cstdio>
#include <cwchar>

namespace {

const int kPageIds[6] = {12321, 12322, 12324, 12325, 12326, 12327};
const wchar_t* const kPageKeys[6] = {L"Setting", L"OverClock", L"FanControl",
                                     L"LedControl", L"Status", L"Information"};
const wchar_t* const kPageCaptions[6] = {L"SETTING", L"OVER CLOCKER", L"FAN DUTY",
                                         L"LIGHTING", L"STATUS", L"Information"};
const wchar_t* const kProfileCaptions[5] = {L"GAME MODE", L"Silent Mode", L"OC Mode",
                                            L"Profile 01", L"Profile 02"};
// Four sample readings for the tiles: icon key, name, unit, value.
struct Reading {
    int icon;   // also the reading's number in the text file's "Label%02d"
    const wchar_t* name;
    const wchar_t* unit;
    int value;
} const kReadings[4] = {{1, L"GPU CLK", L"MHz", 1177},
                        {7, L"GPU TEMPERATURE", L"'C", 26},
                        {8, L"CORE VOLTAGE", L"mV", 1212},
                        {9, L"POWER USAGE", L"%", 115}};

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
    tileValueFont_ = CreateSkinFont(kSkinFaceValue, skin::ScaleFont(100, s, offset));
    tileLabelFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(36, s, offset));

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
    pages_[1].SetChecked(true);
    for (int i = 0; i < 5; ++i) {
        wchar_t key[16];
        swprintf(key, 16, L"Profile%d", i + 1);
        profiles_[i].CreateFromSkin(kProfileCaptions[i], hwnd_, 12330 + i, nullptr, L"Button", key,
                                    ui, buttonFont_.Get(), s, CCButton::kTwoState);
    }
    profiles_[0].SetChecked(true);
    gpuSelect_.CreateFromSkin(L"", hwnd_, 12336, nullptr, L"Button", L"GPUSelect", ui, s, 0);
    gpuName_.CreateFromSkin(L"GeForce RTX\u2122 4070 SUPER", 0, hwnd_, 12345, nullptr, L"Static",
                            L"TextGPUName", nameFont_.Get(), s, RGB(255, 255, 255));
    photo_.CreateFromSkin(L"TEST PHOTO", hwnd_, 12347, nullptr, L"Photo", L"Photo", ui, s, 1, 0, 1);

    // Gadget tiles drawn into the background, as the gadgets will look.
    tile_ = LoadSkinImage(ReadSkinImagePath(L"Gadget", L"GadgetBK"), s);
    for (int i = 0; i < 4; ++i) {
        wchar_t key[32];
        swprintf(key, 32, L"Gadget%d", i + 1);
        const RECT at = ReadSkinPoint(L"Gadget", key, s);
        tilePositions_[i] = POINT{at.left, at.top};
        swprintf(key, 32, L"Gadget%dIcon", kReadings[i].icon);
        tileIcons_[i] = LoadSkinImage(ReadSkinImagePath(L"Gadget", key), s);
    }

    int x = 0, y = 0;
    skin::ParsePoint(ReadSkinLayoutValue(L"DIALOG", L"Control", L"269, 466"), &x, &y);
    pageOffset_ = POINT{skin::ScaleCoord(x, s), skin::ScaleCoord(y, s)};

    if (plots_) page_ = std::make_unique<GalleryPlotsPage>(galleryLayout_, mapFile_);
    else page_ = std::make_unique<GalleryPage>(galleryLayout_, mapFile_);
    CCDlg::Placement at;
    at.x = pageOffset_.x;
    at.y = pageOffset_.y;
    page_->SetSkin(plots_ ? L"CURVES AND GRAPHS" : L"GALLERY", ReadSkinImagePathOr(L"DIALOG", L"ControlBK", L"TEST_4b.png").c_str(),
                   at, GetMargin(), GetShrink(), GetFontOffset(), SW_SHOWNA, true);
    page_->Create(139, hwnd_);
    MovePage();
    return true;
}

void GalleryMain::PaintTiles(HDC dc) const
{
    if (!tile_) return;
    const double s = GetScale();
    for (int i = 0; i < 4; ++i) {
        const int x = tilePositions_[i].x, y = tilePositions_[i].y;
        DrawSkinImage(dc, tile_, RECT{x, y, x + tile_.width, y + tile_.height});
        const int ix = x + skin::ScaleCoord(31, s), iy = y + skin::ScaleCoord(5, s);
        DrawSkinImage(dc, tileIcons_[i],
                      RECT{ix, iy, ix + tileIcons_[i].width, iy + tileIcons_[i].height});
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        auto box = [&](int l, int t, int r, int b) {
            return RECT{x + skin::ScaleCoord(l, s), y + skin::ScaleCoord(t, s),
                        x + skin::ScaleCoord(r, s), y + skin::ScaleCoord(b, s)};
        };
        {
            skin::Selection font(dc, tileLabelFont_.Get());
            RECT unit = box(262, 98, 330, 124), label = box(84, 7, 309, 27);
            DrawTextW(dc, kReadings[i].unit, -1, &unit, 0x100);
            wchar_t key[16];
            swprintf(key, 16, L"Label%02d", kReadings[i].icon);
            const std::wstring name = ReadSkinText(L"Gadget", key, kReadings[i].name);
            DrawTextW(dc, name.empty() ? kReadings[i].name : name.c_str(), -1, &label, 0x100);
        }
        skin::Selection font(dc, tileValueFont_.Get());
        wchar_t value[16];
        swprintf(value, 16, L"%d", kReadings[i].value);
        RECT valueBox = box(84, 45, 241, 125);
        DrawTextW(dc, value, -1, &valueBox, 0x121);
    }
}

bool GalleryMain::OnPaint()
{
    CCDlg::OnPaint();
    skin::WindowDc dc(hwnd_);
    PaintTiles(dc.Get());
    return true;
}

bool GalleryMain::OnClicked(int id)
{
    if (id == 12315) {   // close
        EndDialog(0);
        return true;
    }
    if (id == 12313) {
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    }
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
    MovePage();
    return false;
}

void GalleryMain::MovePage()
{
    if (!page_ || !page_->IsWindow()) return;
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    SetWindowPos(page_->GetSafeHwnd(), nullptr, rc.left + pageOffset_.x, rc.top + pageOffset_.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GalleryMain::OnDestroy()
{
    if (page_) page_->Destroy();
    CCDlg::OnDestroy();
}
