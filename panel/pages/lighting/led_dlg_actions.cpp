// LedDlg: RESET (driver zones' own defaults), Power on Default and APPLY
// (save to the controller's flash) and the firmware button (the updater).
#include "led_dlg.h"

#include "controller.h"
#include "lighting_modes.h"
#include "process_utils.h"
#include "skin_files.h"

#include <shellapi.h>

#include <cwchar>

using namespace ledpage;
using lighting::Capability;

namespace {

constexpr wchar_t kUpdaterExe[] = L"Halvex.exe";
constexpr int kUpdaterPolls = 15;
constexpr DWORD kUpdaterPollMs = 200;
constexpr int kApplyWaits = 20;
constexpr DWORD kApplyWaitMs = 100;
// While a save to flash runs, the page looks every so often whether it ended.
constexpr UINT_PTR kFlashSaveTimer = 1;
constexpr UINT kFlashSaveCheckMs = 200;

} // namespace

void LedDlg::OnReset()
{
    if (!CurrentIs(Capability::DriverRgbw)) return;
    UnpressPowerOnDefault();
    lighting::Controller& controller = Host()->LightingController();
    lighting::ZoneRecord record;
    if (controller.GetIllumZones(Gpu(), true, record) == 0) {
        TakeZoneDefaults(record, Settings());
        Swatch(kSwatchStill)->SetColour(Settings()[lighting::kLedColor]);
        OpenColourEditor(kSwatchStill);
    }
    // The driver's own lighting back, whatever the record said.
    controller.SetIllumZones(Gpu(), 0, nullptr, 0, true, 100);
    ApplyAndStore();
}

void LedDlg::OnPowerOnDefault()
{
    if (powerOnDefault_.IsChecked()) {
        UnpressPowerOnDefault();
        return;
    }
    UnpressPowerOnDefault();
    powerOnDefault_.SetChecked(true);
    SaveToFlash();
}

void LedDlg::SaveToFlash()
{
    Host()->PostBusyBegin();
    for (int i = 0; i < kApplyWaits && Modes().Busy(); ++i) Sleep(kApplyWaitMs);
    // A refused save has already ended the busy period it began; the user
    // must still learn that nothing was stored.
    if (!Modes().SaveToFlash(Host()->MainWindow())) {
        const std::wstring text = ReadSkinText(L"LedControl", L"SaveRefused",
                                               L"Not saved: a save to the card is still running. Try again.");
        SetNotice(text.c_str());
        return;
    }
    SetTimer(hwnd_, kFlashSaveTimer, kFlashSaveCheckMs, nullptr);
}

void LedDlg::WatchFlashSave()
{
    if (Modes().SaveToFlashRunning()) return;
    KillTimer(hwnd_, kFlashSaveTimer);
    if (!Modes().SaveToFlashFailed()) return;
    // The controller did not take the save: Power on Default must not look done.
    UnpressPowerOnDefault();
    const std::wstring text = ReadSkinText(L"LedControl", L"SaveFailed",
                                           L"Not saved: the card did not take the save. Try again.");
    SetNotice(text.c_str());
}

bool LedDlg::OnTimer(UINT_PTR id)
{
    if (id != kFlashSaveTimer) return CCDlg::OnTimer(id);
    WatchFlashSave();
    return true;
}

void LedDlg::StartFirmwareUpdater()
{
    if (!IsProcessAbsent(kUpdaterExe)) return;
    const std::wstring& folder = GetSkinPaths().programFolder;
    const std::wstring updater = folder + kUpdaterExe;
    wchar_t arguments[16];
    swprintf(arguments, 16, L"/G%d", Gpu() + 1);
    ShellExecuteW(hwnd_, L"open", updater.c_str(), arguments, folder.c_str(), SW_SHOWNORMAL);
    // The panel steps aside once the updater runs: it talks to the same controller.
    for (int i = 0; i < kUpdaterPolls; ++i) {
        if (!IsProcessAbsent(kUpdaterExe)) {
            PostMessageW(Host()->MainWindow(), WM_CLOSE, 0, 0);
            return;
        }
        Sleep(kUpdaterPollMs);
    }
}
