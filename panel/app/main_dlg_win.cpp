// CMainDlg: the window, its controls and pages, ShowPage and the commands.
#include "main_dlg.h"

#include "app_settings.h"
#include "controller.h"
#include "dynamic_light_device_win.h"
#include "flash_save.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "lighting_modes.h"
#include "main_ids.h"
#include "nv_interface_ids.h"
#include "nv_lighting_hardware_win.h"
#include "program_log_win.h"
#include "registry_value_store.h"
#include "save_notice_win.h"
#include "settings_store.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"

#include <shellapi.h>

#include <cwchar>

using namespace mainwnd;

namespace {

// The maker's web pages (Logo and Brand buttons).
const wchar_t kMakerDownloadPage[] = L"https://www.dravenor.com/main/download.php?lang=en";
const wchar_t kMakerHomePage[] = L"https://www.dravenor.com/";
const wchar_t kNvControlPanelPath[] =
    L"C:\\Program Files\\NVIDIA Corporation\\Control Panel Client\\nvcplui.exe";

// Ties a page button to its layout key in the skin's "Button" section, its caption and its button
// type. Entry i describes the button at index i of kPageButtons.
struct PageButtonInfo {
    const wchar_t* key;       // layout key, section "Button"
    const wchar_t* caption;
    int type;
};
const PageButtonInfo kPageButtonInfo[kPageButtonCount] = {
    {L"Setting", L"SETTING", CCButton::kTwoState},
    {L"OverClock", L"OVER CLOCKER", CCButton::kTwoState},
    {L"FanControl", L"FAN DUTY", CCButton::kTwoState},
    {L"LedControl", L"LIGHTING", CCButton::kTwoState},
    {L"Status", L"STATUS", CCButton::kTwoState},
    // Two-state like the others, so the chosen page's button shows it.
    {L"Information", L"Information", CCButton::kTwoState},
};

// Page titles: text-file section and key, and the default.
struct PageTitle {
    const wchar_t* section;
    const wchar_t* title;
};
// The section name also serves as the key, so a text file without the entry falls back to the
// built-in title here.
const PageTitle kPageTitles[kPageButtonCount] = {
    {L"Setting", L"SETTING"},   {L"OverClock", L"OVER CLOCKER"}, {L"FanControl", L"FAN CONTROL"},
    {L"LedControl", L"RGB CONTROL"}, {L"Status", L"STATUS"},     {L"Information", L"INFORMATION"},
};

const wchar_t* const kProfileCaptions[5] = {L"GAME MODE", L"Silent Mode", L"OC Mode",
                                            L"Profile 01", L"Profile 02"};

// The driver's own control panel; a box says why when it does not start (a
// button that does nothing looks broken).
void OpenNvControlPanel(HWND owner)
{
    // ShellExecuteW returns a value above 32 on success and an error code otherwise. The cast to
    // an integer is what allows comparing it with the file and path errors.
    const INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", kNvControlPanelPath, nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return;
    wchar_t text[512];
    if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
        swprintf(text, 512, L"The NVIDIA Control Panel is not installed on this computer.\n\n"
                            L"It comes with the NVIDIA display driver, or from the Microsoft Store.");
    else
        swprintf(text, 512, L"The NVIDIA Control Panel could not be started (error %d).", int(result));
    MessageBoxW(owner, text, L"NVIDIA Control Panel - Kestrovan", MB_OK | MB_ICONINFORMATION);
}

// After InitializeNvAPI gave no GPU: true when the driver loaded and started
// (it just lists no GPU), false when it is missing or failed to start. A
// started driver tells its version.
bool DriverAnswered()
{
    // Without a loaded driver library there is nothing to ask, so both cases count as no answer.
    if (!IsNvAPILoaded()) return false;
    uint32_t version = 0;
    char branch[64] = {};   // the driver's short string
    return NvApiCall(nvid::kSysGetDriverAndBranchVersion, &version, static_cast<char*>(branch)) ==
           gpurec::kNvOk;
}

// Maps a control ID to its position in kPageButtons, which is also its index into pageList_ and
// pageButtons_. Any other ID gives -1, which callers take as not a page button.
int PageIndex(int buttonId)
{
    for (int i = 0; i < kPageButtonCount; ++i)
        if (kPageButtons[i] == buttonId) return i;
    return -1;
}

} // namespace

CMainDlg::CMainDlg(const PanelPages& pages, const StartOptions& options)
    : CCDlg(kTemplateId, nullptr), pages_(pages), options_(options)
{
    // pageList_ follows the order of kPageButtons, so a loop over i pairs each page with its
    // button. A page not handed in stays null, and the loops here skip it.
    pageList_[0] = pages_.setting;
    pageList_[1] = pages_.overclock;
    pageList_[2] = pages_.fan;
    pageList_[3] = pages_.lighting;
    pageList_[4] = pages_.status;
    pageList_[5] = pages_.info;
}

CMainDlg::~CMainDlg() = default;

bool CMainDlg::OnInitDialog()
{
    CCDlg::OnInitDialog();
    testChannel_.Init();

    // The About item of the system menu, and the window icon.
    if (HMENU system = GetSystemMenu(hwnd_, FALSE)) {
        wchar_t about[128] = {};
        // String resource 101 holds the About caption. Without it the system menu gets neither the
        // separator nor the item.
        if (LoadStringW(GetModuleHandleW(nullptr), 101, about, 128) > 0) {
            AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(system, MF_STRING, kAboutCommand, about);
        }
    }
    // Icon resource 128 is loaded twice, at the system's large and small icon sizes, so each of
    // the window's two icon slots gets an image made for its size.
    HICON big = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), 0));
    HICON small = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

    TakeOverFromRestart();
    // InitializeNvAPI returns the number of GPUs found. A result of 0 covers both a missing driver
    // and one that lists no GPU, and DriverAnswered tells these apart.
    gpuCount_ = static_cast<int>(InitializeNvAPI());
    KeepFixedRecords(true);   // read with every reading, never changing for a card
    driverAnswered_ = gpuCount_ > 0 || DriverAnswered();
    // A "/G" beyond the cards present would leave every reading failing.
    selectedGpu_ = options_.selectedGpu < gpuCount_ ? options_.selectedGpu : 0;

    // Each object is handed the ones built before it. Members are destroyed in reverse order of
    // declaration, so profiles_ goes first and store_ goes last.
    store_ = std::make_unique<RegistryGpuValueStore>(settings::kCompany, settings::kApp);
    hardware_ = std::make_unique<lighting::NvLightingHardware>();
    controller_ = std::make_unique<lighting::Controller>(*hardware_);
    lighting_ = std::make_unique<lighting::LightingModes>(*controller_, *store_);
    flashSaver_ = std::make_unique<lighting::FlashSaver>(*hardware_, lighting::PostSaveDone);
    lighting_->SetFlashSaver(flashSaver_.get());
    lighting_->SetCurrentGpu(selectedGpu_);
    bridge_ = std::make_unique<lighting::DynamicLightDevice>();
    // Profiles needs both the fan page and the overclock page. Without either, profiles_ stays
    // null: CurrentProfile then reports 1, and saving or selecting a profile does nothing.
    if (pages_.fan && pages_.overclock)
        profiles_ = std::make_unique<profiles::Profiles>(
            profiles::StoreNames{settings::kCompany, settings::kApp}, *controller_, *lighting_,
            *this, *pages_.fan, *pages_.overclock);

    CreateControls();
    if (!driverAnswered_) {
        // No driver, or one that failed to start: say so where the card's name goes.
        const std::wstring text =
            ReadSkinText(L"Static", L"NoDriver", L"No NVIDIA driver answered");
        gpuName_.SetText(text.c_str());
    }
    intervalSeconds_ = settings::ReadRefreshSeconds(settings::kCompany, settings::kApp);
    fahrenheit_ = settings::IsFahrenheit(settings::kCompany, settings::kApp);
    meterMode_ = settings::ReadMeterMode(settings::kCompany, settings::kApp);

    CreatePages();
    if (pages_.lighting) lighting_->SetPage(pages_.lighting);

    // The wait box: owner, timer period, lowest and highest position, step threshold.
    if (waitBox_) {
        // The owner travels in wParam of its own message, while PostWaitBox only fills lParam, so
        // this one is posted directly.
        PostMessageW(waitBox_, kWaitBoxMessage, reinterpret_cast<WPARAM>(hwnd_), 99);
        PostWaitBox(0xC80003);
        PostWaitBox(4);
        PostWaitBox(0xF0005);
        PostWaitBox(0x960006);
    }

    // When PrepareApplyOnly refuses, the dialog still returns true, but the work, the tray icon
    // and the pages' start-up below never run.
    if (!PrepareApplyOnly()) return true;
    StartWork();
    StartRemoteWork();
    // A panel started only to apply a profile stays out of sight: off the
    // screen, off the taskbar, and shown here without taking the focus from
    // the game that ran the command (so the modal loop shows it no more).
    if (options_.applyProfile > 0) {
        // The new extended style needs SWP_FRAMECHANGED to take effect. SWP_NOACTIVATE here and
        // SW_SHOWNOACTIVATE below leave activation where it was.
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
        SetWindowPos(hwnd_, nullptr, -32000, -32000, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        return true;
    }
    AddTrayIcon();
    TellOffsetsHeldBack();
    BuildTooltips();
    for (PanelPage* page : pageList_)
        if (page) page->OnPanelStarted();
    return true;
}

void CMainDlg::CreateControls()
{
    const double s = GetScale();
    const int offset = GetFontOffset();
    const wchar_t* ui = GetSkinPaths().uiFolder.c_str();
    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, s, offset));
    staticFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(36, s, offset));
    HFONT font = buttonFont_.Get();

    // Buttons created without a font and with an empty caption are drawn from their skin images
    // alone.
    minimize_.CreateFromSkin(L"", hwnd_, kMinimize, nullptr, L"Button", L"Minimize", ui, s, 0);
    logo_.CreateFromSkin(L"", hwnd_, kLogo, nullptr, L"Button", L"Logo", ui, s, 0);
    close_.CreateFromSkin(L"", hwnd_, kClose, nullptr, L"Button", L"Close", ui, s, 0);
    brand_.CreateFromSkin(L"", hwnd_, kBrand, nullptr, L"Button", L"Brand", ui, s, 0);
    restoreAll_.CreateFromSkin(L"RestoreAll", hwnd_, kRestoreAll, nullptr, L"Button",
                               L"RestoreAll", ui, font, s, 0);
    bios_.CreateFromSkin(L"BIOS", hwnd_, kBios, nullptr, L"Button", L"BIOS", ui, font, s, 0);
    nvPanel_.CreateFromSkin(L"", hwnd_, kNvControlPanel, nullptr, L"Button", L"NVCtrlPanel", ui,
                            s, 0);
    // IDs come from kPageButtons, while keys and captions come from kPageButtonInfo at the same
    // index, so both tables must stay in step.
    for (int i = 0; i < kPageButtonCount; ++i) {
        const PageButtonInfo& info = kPageButtonInfo[i];
        pageButtons_[i].CreateFromSkin(info.caption, hwnd_, kPageButtons[i], nullptr, L"Button",
                                       info.key, ui, font, s, info.type);
    }
    masterMode_.CreateFromSkin(L"MasterMode", hwnd_, kMasterMode, nullptr, L"Button",
                               L"MasterMode", ui, font, s, CCButton::kTwoState);
    info_.CreateFromSkin(L"", hwnd_, kInfo, nullptr, L"Button", L"Info", ui, s,
                         CCButton::kTwoState);
    profileButton_.CreateFromSkin(L"Profile", hwnd_, kProfile, nullptr, L"Button", L"Profile", ui,
                                  font, s, CCButton::kTwoState);
    // Profile 6 has no built-in caption: hot keys and "/P 6" reach it, so it
    // gets a button like the others, captioned by the text file.
    const std::wstring sixth = ReadSkinText(L"Button", L"Profile6", L"Profile 03");
    // Button i gets ID kFirstProfile + i and skin key Profile<i+1>. For example, i = 3 gives key
    // Profile4 with the caption "Profile 01".
    for (int i = 0; i < profiles::kProfileCount; ++i) {
        wchar_t key[16];
        swprintf(key, 16, L"Profile%d", i + 1);
        const wchar_t* caption = i < 5 ? kProfileCaptions[i] : sixth.c_str();
        profileButtons_[i].CreateFromSkin(caption, hwnd_, kFirstProfile + i, nullptr, L"Button",
                                          key, ui, font, s, CCButton::kTwoState);
    }
    gpuSelect_.CreateFromSkin(L"", hwnd_, kGpuSelect, nullptr, L"Button", L"GPUSelect", ui, s, 0);

    topZone_.Create(hwnd_, s, offset);

    // The placeholder name is replaced by ShowGpuName with the selected GPU's label, or by
    // OnInitDialog with the no-driver text.
    gpuName_.CreateFromSkin(L"GeForce RTX\u2122", 0, hwnd_, kGpuName, nullptr, L"Static",
                            L"TextGPUName", staticFont_.Get(), s, RGB(255, 255, 255));
    const std::wstring label = ReadSkinText(L"Static", L"Profile", L"PROFILE");
    profileLabel_.CreateFromSkin(label.c_str(), 0, hwnd_, kProfileLabel, nullptr, L"Static",
                                 L"TextProfileLabel", staticFont_.Get(), s, 0x7A5C00);
    photo_.CreateFromSkin(L"TEST PHOTO", hwnd_, kPhoto, nullptr, L"Photo", L"Photo", ui, s, 1, 0,
                          1);

    // These controls are created and hidden at once. All two-state buttons then start unchecked,
    // so no page looks chosen before ShowPage picks one.
    for (CCButton* hidden : {static_cast<CCButton*>(&masterMode_), &info_,
                             static_cast<CCButton*>(&profileButton_)})
        hidden->Show(SW_HIDE);
    profileLabel_.Show(SW_HIDE);
    // The picture stays shown: the skin draws its "PROFILE PICTURE" place,
    // and a double-click or right-click on it chooses another.
    for (CButtonCtrl& button : pageButtons_) button.SetChecked(false);
    masterMode_.SetChecked(false);
    info_.SetChecked(false);
    profileButton_.SetChecked(false);
}

void CMainDlg::CreatePages()
{
    const double s = GetScale();
    int x = 0, y = 0;
    skin::ParsePoint(ReadSkinLayoutValue(L"DIALOG", L"Control", L"269, 466"), &x, &y);
    pageOffset_ = POINT{skin::ScaleCoord(x, s), skin::ScaleCoord(y, s)};
    const std::wstring background = ReadSkinImagePathOr(L"DIALOG", L"ControlBK", L"TEST_4b.png");

    for (int i = 0; i < kPageButtonCount; ++i) {
        PanelPage* page = pageList_[i];
        if (!page) continue;
        const std::wstring title =
            ReadSkinText(kPageTitles[i].section, kPageTitles[i].section, kPageTitles[i].title);
        CCDlg::Placement at;
        at.x = pageOffset_.x;
        at.y = pageOffset_.y;
        page->SetHost(this);
        page->SetSkin(title.c_str(), background.c_str(), at, GetMargin(), GetShrink(),
                      GetFontOffset(), SW_HIDE, true);
        page->Create(page->TemplateId(), hwnd_);
    }
    // The warning box is created after the pages. MovePages then places every page at pageOffset_
    // from the window's current screen position.
    warningBox_.Create(hwnd_);
    MovePages();
}

void CMainDlg::MovePages()
{
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    for (PanelPage* page : pageList_) {
        if (!page || !page->IsWindow()) continue;
        // Pages are placed in screen coordinates from the main window's top-left corner. This runs
        // on every move of the main window, so they travel with it without changing z-order or
        // activation.
        SetWindowPos(page->GetSafeHwnd(), nullptr, rc.left + pageOffset_.x, rc.top + pageOffset_.y,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool CMainDlg::OnWindowPosChanged(const WINDOWPOS&)
{
    MovePages();
    return false;
}

PanelPage* CMainDlg::PageOfButton(int buttonId) const
{
    const int i = PageIndex(buttonId);
    return i < 0 ? nullptr : pageList_[i];
}

CButtonCtrl* CMainDlg::PageButton(int buttonId)
{
    const int i = PageIndex(buttonId);
    return i < 0 ? nullptr : &pageButtons_[i];
}

void CMainDlg::ShowPage(int id)
{
    // An id of 0 brings the window back and shows again whichever pages have checked buttons. A
    // page id instead checks that one button and shows only its page.
    if (id == 0) {
        ShowWindow(hwnd_, SW_RESTORE);
        // Before the window is ready, it is centred on the screen and the overclock page is
        // chosen, whatever buttons are checked.
        if (startState_ != -1) {
            RECT rc{};
            GetWindowRect(hwnd_, &rc);
            // On a 1920-pixel-wide screen, a 1000-pixel-wide window gets its left edge at 960 -
            // 500 = 460.
            const int width = rc.right - rc.left, height = rc.bottom - rc.top;
            SetWindowPos(hwnd_, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2,
                         GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
            id = kOverclockPage;
        }
        SetForegroundWindow(hwnd_);
        if (readingsStale_) RefreshReadings();
        bool anyChecked = false;
        for (int i = 0; i < kPageButtonCount; ++i) {
            PanelPage* page = pageList_[i];
            const bool checked = pageButtons_[i].IsChecked();
            anyChecked = anyChecked || checked;
            if (!page || !page->IsWindow()) continue;
            if (checked) {
                ShowWindow(page->GetSafeHwnd(), SW_RESTORE);
                SetForegroundWindow(page->GetSafeHwnd());
            } else {
                ShowWindow(page->GetSafeHwnd(), SW_HIDE);
            }
        }
        // Once ready, a window with no checked page opens on the information page rather than on
        // no page at all.
        if (!anyChecked && startState_ == -1) id = kInfoPage;
        if (id == 0) {
            KeepWarningAbovePages();
            return;
        }
    }
    // Buttons of pages that were never created are still unchecked. Only the page matching id is
    // shown and brought forward.
    for (int i = 0; i < kPageButtonCount; ++i) {
        PanelPage* page = pageList_[i];
        const bool chosen = kPageButtons[i] == id;
        pageButtons_[i].SetChecked(chosen);
        if (!page || !page->IsWindow()) continue;
        if (chosen) {
            ShowWindow(page->GetSafeHwnd(), SW_RESTORE);
            SetForegroundWindow(page->GetSafeHwnd());
        } else {
            ShowWindow(page->GetSafeHwnd(), SW_HIDE);
        }
    }
    KeepWarningAbovePages();
}

void CMainDlg::KeepWarningAbovePages()
{
    // HWND_TOP with SWP_NOACTIVATE raises the box in z-order without taking activation from the
    // page just shown. A hidden or uncreated box is left alone.
    if (warningBox_.IsWindow() && warningBox_.IsVisible())
        SetWindowPos(warningBox_.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMainDlg::HideToTray()
{
    ShowWindow(hwnd_, SW_HIDE);
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow()) ShowWindow(page->GetSafeHwnd(), SW_HIDE);
    PostWaitBox(7);   // a running box goes with the window (placing hides it)
    tray_.Refresh();
}

bool CMainDlg::OnPaint()
{
    // A minimized window paints only its big icon, centred in the client area. The +1 rounds the
    // centring: a 33-pixel area with a 32-pixel icon puts the icon at 1.
    if (IsIconic(hwnd_)) {
        skin::PaintScope paint(hwnd_);
        RECT rc = ClientRect();
        HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd_, WM_GETICON, ICON_BIG, 0));
        const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        if (icon)
            DrawIcon(paint.Dc(), (rc.right - cx + 1) / 2, (rc.bottom - cy + 1) / 2, icon);
        return true;
    }
    CCDlg::OnPaint();
    // startState_ steps 0, 1, 2 and then -1 over the first paints. The first paint only asks for
    // another. The second shows the window (or hides it to the tray with startHidden) and asks for
    // a third. The third marks the window ready, after which IsReady holds and busy periods are
    // taken.
    switch (startState_) {
    case 0:
        // Our background is built before the first paint; the second paint
        // of a freshly sized window comes from here.
        startState_ = 1;
        Invalidate(false);
        break;
    case 1:
        startState_ = 2;
        if (options_.startHidden) HideToTray();
        else ShowPage(0);
        ResumeAfterRestart();
        Invalidate(false);   // the paint after showing makes the window ready
        break;
    default:
        startState_ = -1;
        break;
    }
    return true;
}

bool CMainDlg::OnCommand(int id, int code)
{
    // The top zone's gadgets see every command first. Only what they decline reaches the menu and
    // tray IDs below.
    if (topZone_.OnGadgetCommand(id, code, selectedGpu_, CurrentProfile(), settings::kCompany,
                                 settings::kApp))
        return true;
    // Menu items of the GPU menu arrive without a control.
    if (code == 0 && id >= kFirstGpuCommand && id < kFirstGpuCommand + kMaxGpuMenuItems) {
        // The item's offset from kFirstGpuCommand is the GPU index, so kFirstGpuCommand + 2
        // chooses GPU index 2.
        OnGpuChosen(id - kFirstGpuCommand);
        return true;
    }
    if (code == 0 && id == kTrayQuit) {
        // Quitting is posted as WM_CLOSE, so it goes through the window's normal close handling.
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return true;
    }
    if (code == 0 && id == kTrayOpen) {
        ShowPage(0);
        return true;
    }
    if (code == 0 && id == kTrayLogFolder) {
        diag::OpenLogFolder(hwnd_);
        return true;
    }
    if (code == 0 && id == kTrayReadingsLog) {
        ToggleReadingsLog();
        return true;
    }
    return CCDlg::OnCommand(id, code);
}

bool CMainDlg::OnClicked(int id)
{
    switch (id) {
    case kMinimize:
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    case kLogo:
        ShellExecuteW(hwnd_, L"open", kMakerDownloadPage, nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    case kClose:
        HideToTrayByClose();
        return true;
    case kBrand:
        ShellExecuteW(hwnd_, L"open", kMakerHomePage, nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    // Only a Yes answer restores, and it does so with quitting false. The caption joins the skin's
    // tip text with the program name.
    case kRestoreAll: {
        const std::wstring tip = ReadSkinText(L"Button", L"ButtonRestoreTip", L"Restore All");
        wchar_t caption[300];
        swprintf(caption, 300, L"%ls - %ls", tip.c_str(), L"Kestrovan");
        if (MessageBoxW(hwnd_, L"Do you want to reset all settings ?\n", caption,
                        MB_ICONQUESTION | MB_YESNO) == IDYES)
            RestoreAll(false);
        return true;
    }
    case kBios:
        StartBiosSaver();
        return true;
    case kNvControlPanel:
        OpenNvControlPanel(hwnd_);
        return true;
    case kGpuSelect: {
        POINT at{};
        GetCursorPos(&at);
        SelectGpuMenu(at);
        return true;
    }
    default:
        break;
    }
    // Fixed IDs are tried first, then page buttons, then profile buttons. A profile button's
    // offset from kFirstProfile plus 1 is the profile number, so kFirstProfile + 5 selects profile
    // 6.
    if (PageIndex(id) >= 0) {
        ShowPage(id);
        return true;
    }
    if (id >= kFirstProfile && id < kFirstProfile + 6) {
        if (profiles_) profiles_->SelectProfile(id - kFirstProfile + 1);
        return true;
    }
    return false;
}

void CMainDlg::StartBiosSaver()
{
    // Tessaro's manifest asks for administrator rights, so the shell's prompt
    // names Tessaro itself; the panel never asks on its behalf.
    const std::wstring& folder = GetSkinPaths().programFolder;
    const std::wstring saver = folder + L"Tessaro.exe";
    wchar_t arguments[16] = {};
    // The saver counts GPUs from 1, and the first GPU gets no argument at all, so GPU index 2
    // becomes "/G3".
    if (selectedGpu_ != 0) swprintf(arguments, 16, L"/G%d", selectedGpu_ + 1);
    ShellExecuteW(hwnd_, L"open", saver.c_str(), arguments[0] ? arguments : nullptr,
                  folder.c_str(), SW_SHOWNORMAL);
    // The panel minimizes whether or not the saver started.
    PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

bool CMainDlg::OnSysCommand(UINT command, POINT pt)
{
    // The system uses the low four bits of system command values, so they are masked off before
    // comparing with the About ID.
    if ((command & 0xFFF0) == kAboutCommand) {   // 16..31
        ShowAboutBox();
        return true;
    }
    return CCDlg::OnSysCommand(command, pt);
}

bool CMainDlg::OnLButtonDblClk(POINT pt, UINT)
{
    // The click arrives in client coordinates and is converted to screen coordinates, to test it
    // against the controls' window rectangles.
    const POINT screen = [&] { POINT p = pt; ClientToScreen(hwnd_, &p); return p; }();
    // The picture is tested before the GPU name, so a point on both chooses a picture. A point on
    // neither stays unhandled.
    if (photo_.IsVisible()) {
        RECT rc{};
        GetWindowRect(photo_.GetSafeHwnd(), &rc);
        if (PtInRect(&rc, screen)) {
            ChoosePicture();
            return true;
        }
    }
    if (gpuName_.IsVisible()) {
        RECT rc{};
        GetWindowRect(gpuName_.GetSafeHwnd(), &rc);
        if (PtInRect(&rc, screen)) {
            SelectGpuMenu(screen);
            return true;
        }
    }
    return false;
}

bool CMainDlg::OnRButtonUp(POINT pt, UINT keys)
{
    return OnLButtonDblClk(pt, keys);
}

void CMainDlg::ShowGpuName()
{
    // With no GPU, or when the label comes back empty, the name field keeps its current text.
    if (gpuCount_ <= 0) return;
    const std::wstring name = GpuLabel(selectedGpu_);
    if (!name.empty()) gpuName_.SetText(name.c_str());
}

void CMainDlg::EnablePanel(bool enable)
{
    // Pages are separate windows, so each created page is enabled or disabled along with the main
    // window.
    EnableWindow(hwnd_, enable);
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow()) EnableWindow(page->GetSafeHwnd(), enable);
}

HWND CMainDlg::FindControl(int id) const
{
    // The main window's controls are searched first, then each created page in pageList_ order.
    // The first match wins, so an ID used on both finds the main window's control.
    if (HWND control = GetDlgItem(hwnd_, id)) return control;
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow())
            if (HWND control = GetDlgItem(page->GetSafeHwnd(), id)) return control;
    return nullptr;
}

int CMainDlg::CurrentProfile() const
{
    return profiles_ ? profiles_->CurrentProfile() : 1;
}

void CMainDlg::SaveProfile(int n)
{
    if (profiles_) profiles_->SaveProfile(n);
}

std::wstring CMainDlg::ProfileSaveFailure() const
{
    return profiles_ ? profiles_->LastSaveFailure() : std::wstring();
}

void CMainDlg::SetGadgetReading(int k, int reading)
{
    topZone_.Gadget(k).SetReading(reading);
}

bool CMainDlg::ShowPicture(const std::wstring& path)
{
    // A file that is no picture leaves the one shown in place.
    if (!LoadSkinImage(path, 1.0)) return false;
    return photo_.SetPictures({path});
}

void CMainDlg::MarkChosenProfile(int n)
{
    // Only profile n is checked, counting from 1, so n = 3 checks button index 2. An n outside 1
    // to kProfileCount unchecks every button.
    for (int i = 0; i < profiles::kProfileCount; ++i) profileButtons_[i].SetChecked(i + 1 == n);
    UpdateTrayTip();
}

void CMainDlg::DisableProfileButtons()
{
    // EndBusyPeriod turns these buttons back on when the window is visible.
    for (CButtonCtrl& button : profileButtons_) button.Enable(false);
}
