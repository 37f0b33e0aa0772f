// CMainDlg: the tray icon and its menu, the GPU menu, the About box and the
// tooltips.
#include "main_dlg.h"

#include "app_settings.h"
#include "gpu_info.h"
#include "menu_placement.h"
#include "main_ids.h"
#include "program_log_win.h"
#include "program_version.h"
#include "settings_store.h"
#include "skin_files.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cwchar>

using namespace mainwnd;

namespace {

// Shown as the tray icon's first tip and in the About box's text and caption.
const wchar_t kProductName[] = L"Kestrovan";

// Tooltips of the main window: control, text-file key, default text.
struct TipText {
    // One row per control: BuildTooltips reads key from the "Button" section of the text file,
    // with text as the default.
    int id;
    const wchar_t* key;
    const wchar_t* text;
};
// kInfoPage and kInfo share the key ButtonInfoTip, so one text entry sets both tips. The profile
// and gadget rows follow the consecutive ID ranges that start at kFirstProfile and kFirstGadget.
const TipText kTips[] = {
    {kMinimize, L"ButtonMinimizeTip", L"Minimize"},
    {kClose, L"ButtonCloseTip", L"Close"},
    {kRestoreAll, L"ButtonRestoreTip", L"Restore All"},
    {kBios, L"ButtonSaveBIOSTip", L"Save BIOS"},
    {kInfoPage, L"ButtonInfoTip", L"Information"},
    {kNvControlPanel, L"ButtonNVPanelTip", L"NVIDIA Control Panel"},
    {kSettingPage, L"ButtonSettingTip", L"Setting"},
    {kOverclockPage, L"ButtonOCTip", L"Over Clock"},
    {kMasterMode, L"ButtonMasterModeTip", L"Master Mode"},
    {kFanPage, L"ButtonFanControlTip", L"Fan Control"},
    {kLightingPage, L"ButtonLedControlTip", L"RGB Control"},
    {kStatusPage, L"ButtonStatusTip", L"Status"},
    {kInfo, L"ButtonInfoTip", L"Info"},
    {kProfile, L"ButtonProfileTip", L"Profile"},
    {kLogo, L"ButtonLogoTip", L"Kestrovan"},
    {kBrand, L"ButtonBrandTip", L"Dravenor"},
    {kFirstProfile, L"ButtonProfile1Tip", L"Profile #1"},
    {kFirstProfile + 1, L"ButtonProfile2Tip", L"Profile #2"},
    {kFirstProfile + 2, L"ButtonProfile3Tip", L"Profile #3"},
    {kFirstProfile + 3, L"ButtonProfile4Tip", L"Profile #4"},
    {kFirstProfile + 4, L"ButtonProfile5Tip", L"Profile #5"},
    {kFirstProfile + 5, L"ButtonProfile6Tip", L"Profile #6"},
    {kPhoto, L"TestphotoTip", L"Double click to change picture"},
    {kFirstGadget, L"Gadget01Tip", L"Double click to change gadget"},
    {kFirstGadget + 1, L"Gadget02Tip", L"Double click to change gadget"},
    {kFirstGadget + 2, L"Gadget03Tip", L"Double click to change gadget"},
    {kFirstGadget + 3, L"Gadget04Tip", L"Double click to change gadget"},
    {kFirstGadget + 4, L"Gadget05Tip", L"Double click to change gadget"},
    {kFirstGadget + 5, L"Gadget06Tip", L"Double click to change gadget"},
    {kFirstGadget + 6, L"Gadget07Tip", L"Double click to change gadget"},
    {kFirstGadget + 7, L"Gadget08Tip", L"Double click to change gadget"},
};

} // namespace

void CMainDlg::AddTrayIcon()
{
    // LR_SHARED leaves the icon to the system, so nothing here destroys it. It is loaded at the
    // system's large-icon size.
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), LR_SHARED));
    tray_.Add(hwnd_, icon, kProductName);
}

void CMainDlg::OnTrayNotice(WPARAM, LPARAM lParam)
{
    // The low word is read as the event and the high word as the icon ID, which is the version-4
    // tray callback layout. Notices for any other icon are ignored.
    if (HIWORD(lParam) != kTrayIconId) return;
    switch (LOWORD(lParam)) {
    case WM_CONTEXTMENU:
        TrackTrayMenu();
        break;
    // kShowRequestParam 0x10202 from a second copy or the scanner lands here: its high word 1 is
    // kTrayIconId and its low word 0x0202 is WM_LBUTTONUP.
    case WM_LBUTTONUP:
        ShowPage(0);
        // Also the scanner's request after a scan, which changed the card.
        if (pages_.overclock) pages_.overclock->ReadCardAgain();
        break;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONUSERCLICK:
        tray_.Refresh();
        break;
    default:
        break;
    }
}

int CMainDlg::TrackMenuAt(HMENU menu, POINT at) const
{
    // With TPM_RETURNCMD and TPM_NONOTIFY the chosen ID comes back as the return value instead of
    // a WM_COMMAND. Each caller compares it with its own IDs.
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_HORPOSANIMATION;
    // Follows the user's menu-drop alignment, so menus open on the side Windows uses elsewhere.
    flags |= GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    // The menu closes when the user clicks elsewhere only if we are in front.
    SetForegroundWindow(hwnd_);
    const int command = skin::TrackMenuInWorkArea(menu, flags, at, hwnd_);
    // The posted WM_NULL gives the window a message to process after the menu ends, so the next
    // tray menu also closes on an outside click.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    return command;
}

void CMainDlg::TrackTrayMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, kTrayOpen, L"Open");
    const std::wstring logFolder = ReadSkinText(L"Tray", L"LogFolder", L"Open log folder");
    AppendMenuW(menu, MF_STRING, kTrayLogFolder, logFolder.c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The item is checked while the readings log runs, and greyed when no GPU was found.
    AppendMenuW(menu, MF_STRING | (ReadingsLogRunning() ? MF_CHECKED : 0) | (gpuCount_ > 0 ? 0 : MF_GRAYED),
                kTrayReadingsLog, L"Readings log");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kTrayQuit, L"Quit");
    POINT at{};
    GetCursorPos(&at);
    const int command = TrackMenuAt(menu, at);
    DestroyMenu(menu);
    // Quit goes through a posted WM_CLOSE, so the window's close handling runs after this menu
    // code has returned.
    if (command == kTrayQuit) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    else if (command == kTrayOpen) ShowPage(0);
    else if (command == kTrayLogFolder) diag::OpenLogFolder(hwnd_);
    else if (command == kTrayReadingsLog) ToggleReadingsLog();
}

void CMainDlg::SelectGpuMenu(POINT at)
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    // The cap keeps the command IDs within kFirstGpuCommand..kFirstGpuCommand+98; GPUs past the
    // 99th get no item.
    const int count = gpuCount_ < kMaxGpuMenuItems ? gpuCount_ : kMaxGpuMenuItems;
    for (int gpu = 0; gpu < count; ++gpu) {
        if (gpu > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (gpu == selectedGpu_ ? MF_CHECKED : 0),
                    kFirstGpuCommand + gpu, GpuLabel(gpu).c_str());
    }
    const int command = TrackMenuAt(menu, at);
    DestroyMenu(menu);
    // The command maps back to a GPU index, e.g. 12641 - 12639 = GPU 2. A dismissed menu or a
    // foreign ID falls outside the range.
    if (command >= kFirstGpuCommand && command < kFirstGpuCommand + count)
        OnGpuChosen(command - kFirstGpuCommand);
}

void CMainDlg::ShowAboutBox()
{
    // The tooltips stay quiet while the box is open.
    aboutOpen_ = true;
    // The three pages stop relaying tooltips before the modal box opens.
    for (PanelPage* page : {static_cast<PanelPage*>(pages_.overclock),
                            static_cast<PanelPage*>(pages_.fan),
                            static_cast<PanelPage*>(pages_.lighting)})
        if (page) page->SetTooltipRelay(false);
    wchar_t text[128];
    // The version resource is the one place the build sets it.
    swprintf(text, 128, L"%ls\nVersion %ls", kProductName, RunningProgramVersion().c_str());
    wchar_t caption[64];
    swprintf(caption, 64, L"About %ls", kProductName);
    // MessageBoxW blocks until OK, so aboutOpen_ stays true for exactly as long as the box is up;
    // PreTranslateMessage checks it.
    MessageBoxW(hwnd_, text, caption, MB_OK | MB_ICONINFORMATION);
    aboutOpen_ = false;
    // Relays come back only if the tooltip setting allows them, so a setting that is off stays
    // off.
    for (PanelPage* page : {static_cast<PanelPage*>(pages_.overclock),
                            static_cast<PanelPage*>(pages_.fan),
                            static_cast<PanelPage*>(pages_.lighting)})
        if (page) page->SetTooltipRelay(!tooltipRelayOff_);
}

void CMainDlg::BuildTooltips()
{
    // The tools are added only once. If Create fails, there are no tools, but the setting is still
    // applied below.
    if (!tooltip_.Exists() && tooltip_.Create(hwnd_)) {
        for (const TipText& tip : kTips) {
            const std::wstring text = ReadSkinText(L"Button", tip.key, tip.text);
            tooltip_.AddTool(GetDlgItem(hwnd_, tip.id), text.c_str());
        }
        // The GPU name gets a tip only with no driver or with several GPUs. A single answering GPU
        // has no menu to offer.
        if (!driverAnswered_) {
            const std::wstring text =
                ReadSkinText(L"Static", L"NoDriverTip",
                             L"No NVIDIA driver answered: the values shown are examples");
            tooltip_.AddTool(gpuName_.GetSafeHwnd(), text.c_str());
        } else if (gpuCount_ > 1) {
            const std::wstring text =
                ReadSkinText(L"Button", L"GPUSelectTip", L"Double click to select video card");
            tooltip_.AddTool(gpuName_.GetSafeHwnd(), text.c_str());
        }
    }
    // This runs on every call, so calling BuildTooltips again re-applies a changed setting to the
    // window and all pages.
    ApplyTooltipSetting();
}

void CMainDlg::ApplyTooltipSetting()
{
    const bool on = settings::AreToolTipsOn(settings::kCompany, settings::kApp);
    tooltip_.Activate(on);
    // PreTranslateMessage and ShowAboutBox read this flag to decide whether to relay mouse
    // messages.
    tooltipRelayOff_ = !on;
    for (PanelPage* page : pageList_) {
        if (!page) continue;
        page->SetupTooltips();
        page->SetTooltipRelay(on);
    }
}

bool CMainDlg::PreTranslateMessage(MSG* msg)
{
    // The GPU name and the picture are notify statics: they take their
    // clicks themselves, so the clicks never reach this window's own mouse
    // handlers. A double-click or a right-click opens what each offers.
    if (msg->message == WM_LBUTTONDBLCLK || msg->message == WM_RBUTTONUP) {
        if (msg->hwnd == gpuName_.GetSafeHwnd() && gpuName_.IsVisible()) {
            // The coordinates are in the static's client area, so they are converted from
            // msg->hwnd to put the menu at the click.
            POINT at = {GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            ClientToScreen(msg->hwnd, &at);
            SelectGpuMenu(at);
            // Returning true swallows the message, so it is not dispatched further.
            return true;
        }
        if (msg->hwnd == photo_.GetSafeHwnd() && photo_.IsVisible()) {
            ChoosePicture();
            return true;
        }
    }
    const bool mouse = msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN ||
                       msg->message == WM_LBUTTONUP;
    // Only messages for the dialog itself or its direct children reach the main tooltip. Controls
    // deeper inside pages use the pages' own relays.
    if (mouse && !tooltipRelayOff_ && !aboutOpen_ && tooltip_.Exists() &&
        (msg->hwnd == hwnd_ || GetParent(msg->hwnd) == hwnd_)) {
        // A click also activates the dialog.
        if (msg->message != WM_MOUSEMOVE) SetActiveWindow(hwnd_);
        tooltip_.RelayEvent(*msg);
    }
    return CCDlg::PreTranslateMessage(msg);
}

