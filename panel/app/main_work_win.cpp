// CMainDlg: the work of the running panel. Start-up applies and timers, the
// readings refresh, the stored fan modes, a change of the selected GPU,
// Restore All, power and session notices (a cancelled logoff included), and
// the close and destroy sequences.
#include "main_dlg.h"

#include "app_settings.h"
#include "controller.h"
#include "dynamic_light_device_win.h"
#include "fan_modes.h"
#include "frame_rate.h"
#include "gpu_table.h"
#include "gadget_choices.h"
#include "health_watch.h"
#include "fans.h"
#include "flash_save.h"
#include "program_log.h"
#include "lighting_modes.h"
#include "main_ids.h"
#include "readings_refresh.h"
#include "settings_store.h"

using namespace mainwnd;

namespace {

// At exit, the busy units (clock-offset workers) get this long to end.
constexpr DWORD kBusyExitWaitMs = 64 * 100;

// The lighting tick: every 200 ms while the panel sends some GPU's colours
// (temperature, rainbow); otherwise only the sync poll has work, and the
// tick runs three times slower, doing three ticks' work at once.
constexpr UINT kLightingFastMs = 200;
constexpr UINT kLightingStaticMs = 3 * kLightingFastMs;

// The fan page's curves and the active profile's fixed duties, for ApplyFans.
class MainFanSources : public fanmodes::FanModeSources {
public:
    MainFanSources(FanPage* page, profiles::Profiles* profiles) : page_(page), profiles_(profiles) {}
    void LoadFanSettings() override
    {
        if (page_) page_->LoadFanSettings();
    }
    int EvaluatePanelCurve(int gpu, int fanId, int temperatureC) override
    {
        return page_ ? page_->EvaluatePanelCurve(gpu, fanId, temperatureC) : -1;
    }
    void SendDriverCurve(int gpu, int fanId) override
    {
        if (page_) page_->SendDriverCurve(gpu, fanId);
    }
    bool ApplyFixedFanDuty(int gpu, int fanId) override
    {
        return profiles_ && profiles_->ApplyFixedFanDuty(gpu, fanId);
    }

private:
    FanPage* page_;
    profiles::Profiles* profiles_;
};

} // namespace

void CMainDlg::StartWork()
{
    if (gpuCount_ <= 0) return;   // demo values only: no timer, monitor or apply
    // Frame-rate mode takes clocks, temperature and voltage from the monitor:
    // without a running monitor they would never be read, so it needs one.
    if (settings::IsFrameRateMonitorOn(settings::kCompany, settings::kApp))
        frameRateMode_ = StartFrameRateMonitor() == 0;
    StartCrashGuard();
    if (profiles_) profiles_->ApplyActiveProfiles(true);
    fanmodes::ReleasePanelCurvesOnCrash(settings::kCompany, settings::kApp);
    SetTimer(hwnd_, kReadingsTimer, static_cast<UINT>(intervalSeconds_) * 1000, nullptr);
    ApplyFans(true);
    SetTimer(hwnd_, kFanCurveTimer, 5000, nullptr);
    lighting_->ApplyAllGpus(true);
    SetLightingTick(kLightingFastMs);
    // A mode may have changed (a press, a reset, a profile): fast again until
    // the next tick has looked.
    lighting_->SetModesForgottenListener([this] {
        if (lightingTickMs_ != 0) SetLightingTick(kLightingFastMs);
    });
    SetTimer(hwnd_, kHealthTimer, 30000, nullptr);
    if (bridge_->OpenDynamicLightDevice()) {
        controller_->SetDynamicLightDevice(true);
        SetTimer(hwnd_, kDynamicLightTimer, 100, nullptr);
        dynamicLightTimer_ = true;
    }
    RefreshReadings();
}

bool CMainDlg::OnTimer(UINT_PTR id)
{
    if (OnRemoteTimer(id)) return true;
    switch (id) {
    case kReadingsTimer:
        // The log runs hidden too: it is what the user left running.
        WriteReadingsLogTick();
        UpdateTrayTip();
        // Hidden in the tray nobody sees the gadgets: the readings wait for
        // the window to show again (ShowPage), which keeps the tray cheap.
        if (!IsWindowVisible(hwnd_)) {
            readingsStale_ = true;
            return true;
        }
        RefreshReadings();
        return true;
    case kFanCurveTimer:
        ApplyFans(false);
        return true;
    case kLightingTimer:
        if (lightingTickMs_ == kLightingStaticMs) lighting_->ApplyAllGpusStatic();
        else lighting_->ApplyAllGpus(false);
        SetLightingTick(lighting_->PanelRunsColours() ? kLightingFastMs : kLightingStaticMs);
        return true;
    case kHealthTimer:
        CheckGpuHealth(warningBox_, settings::kCompany, settings::kApp);
        return true;
    case kDynamicLightTimer:
        lighting_->DynamicLightTick(*bridge_);
        return true;
    case kCrashGuardTimer:
        OnCrashGuardTimer();
        return true;
    default:
        return false;
    }
}

void CMainDlg::SetLightingTick(UINT periodMs)
{
    if (periodMs == lightingTickMs_) return;
    lightingTickMs_ = periodMs;
    SetTimer(hwnd_, kLightingTimer, periodMs, nullptr);
}

void CMainDlg::RefreshReadings()
{
    if (gpuCount_ <= 0) return;
    ShowGpuName();
    readingsStale_ = false;
    readings::RefreshOptions options;
    options.frameRateMode = frameRateMode_;
    options.baseMode = settings::IsBaseModeOn(settings::kCompany, settings::kApp);
    options.boostMode = settings::IsBoostModeOn(settings::kCompany, settings::kApp);
    options.fansSwapped = pages_.fan && pages_.fan->FansSwapped();
    int32_t values[readings::kCount] = {};
    for (int i = 0; i < readings::kCount; ++i) values[i] = readings_[i];
    readings::RefreshReadingValues(selectedGpu_, options, values);
    for (int i = 0; i < readings::kCount; ++i) readings_[i] = values[i];
    topZone_.ShowReadings(readings_, frameRateMode_, GetFanSpeedNvAPI(selectedGpu_, 1, 10) > 2,
                          fahrenheit_);
}

void CMainDlg::ReloadMeterMode()
{
    // The base and boost flags are read at every refresh; show them now.
    meterMode_ = settings::ReadMeterMode(settings::kCompany, settings::kApp);
    RefreshReadings();
}

void CMainDlg::ApplyFans(bool apply)
{
    if (gpuCount_ <= 0) return;
    MainFanSources sources(pages_.fan, profiles_.get());
    fanmodes::ApplyFans(apply, sources, settings::kCompany, settings::kApp);
    // A fan on the panel's curve keeps the panel's last duty if the panel is
    // killed or hangs: the watcher runs exactly while one does. A "/P" panel
    // ends at once and releases the fans itself.
    if (options_.applyProfile > 0 || workStopped_) return;
    if (fanmodes::AnyPanelCurve(settings::kCompany, settings::kApp)) fanWatcher_.Start(hwnd_);
    else fanWatcher_.Stop();
}

void CMainDlg::OnGpuChosen(int gpu)
{
    if (gpu < 0 || gpu >= gpuCount_ || gpu == selectedGpu_) return;
    selectedGpu_ = gpu;
    lighting_->SetCurrentGpu(gpu);
    if (profiles_) profiles_->ApplyActiveProfiles(false);
    RefreshReadings();
    ApplyFans(false);
    lighting_->ApplyAllGpus(false);
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow()) page->OnGpuChanged();
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow()) UpdateWindow(page->GetSafeHwnd());
    UpdateWindow(hwnd_);
}

void CMainDlg::RestoreAll(bool quitting)
{
    if (FanPage* fan = pages_.fan) {
        for (int mode : {12421, 12424, 12427}) fan->SelectMode(mode);
        fan->StoreDriverPoints(2);   // the first column's fan
        fan->ApplyFanSettings();
    }
    lighting_->ResetLedSettings(quitting);
    if (OverclockPage* overclock = pages_.overclock) {
        overclock->ResetToDefaults();
        overclock->ApplyOverclockSettings();
    }
    if (quitting) return;
    gadget::WriteDefaultGadgetChoices(selectedGpu_, settings::kCompany, settings::kApp);
    topZone_.RestoreChoices(selectedGpu_, settings::kCompany, settings::kApp);
    if (profiles_) {
        profiles_->RestoreDefaultPhoto();
        profiles_->SaveProfile(profiles_->CurrentProfile());
    }
}

bool CMainDlg::OnPowerBroadcast(UINT event, LRESULT* result)
{
    if (event == PBT_APMRESUMEAUTOMATIC && gpuCount_ > 0) lighting_->ApplyAllGpus(true);
    *result = TRUE;
    return true;
}

bool CMainDlg::OnQueryEndSession(LRESULT* result)
{
    CallDefault(WM_QUERYENDSESSION, 0, 0);
    if (gpuCount_ > 0) {
        lighting_->EndSessionColours();
        // Windows may end the panel without a close: no fan stays on a curve
        // nobody runs (the 5 s timer takes it up again if the end is cancelled).
        fanmodes::ReleasePanelCurves(settings::kCompany, settings::kApp);
        // A shutdown is no crash: offsets raised just before it stay on.
        OnCrashGuardTimer();
    }
    *result = TRUE;
    return true;
}

bool CMainDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_ENDSESSION) {
        OnEndSession(wParam != FALSE);
        *result = 0;
        return true;
    }
    return CCDlg::OnMessage(msg, wParam, lParam, result);
}

void CMainDlg::OnEndSession(bool ending)
{
    // A logoff that another program refused: the lighting that
    // WM_QUERYENDSESSION put on its end-of-session colour is the user's again.
    if (!ending && gpuCount_ > 0) lighting_->ApplyAllGpus(true);
    // The session ends: Windows ends the process once this returns, without
    // a close or a destroy. The workers finish their writes first.
    if (ending) StopWork();
}

bool CMainDlg::OnClose()
{
    if (settings::IsRestoreOnQuitOn(settings::kCompany, settings::kApp) && gpuCount_ > 0) {
        quitRestoring_ = true;
        RestoreAll(true);
    }
    EndDialog(IDOK);
    return true;
}

void CMainDlg::StopWork()
{
    // Run once: by the end of the session, or by the destroy of a Quit.
    if (workStopped_) return;
    workStopped_ = true;
    StopRemoteWork();
    lightingTickMs_ = 0;
    if (lighting_) lighting_->SetModesForgottenListener(nullptr);
    for (UINT_PTR timer : {kReadingsTimer, kFanCurveTimer, kLightingTimer, kHealthTimer,
                           kDynamicLightTimer, kCrashGuardTimer})
        KillTimer(hwnd_, timer);
    // Every worker writes through the driver (the clock offsets, a save to
    // the lighting controller's flash): the driver stays loaded until they
    // have all ended, within one common limit.
    const bool workersEnded = WaitForDriverWorkers(kBusyExitWaitMs);
    if (gpuCount_ > 0) {
        lighting_->ReleaseSyncInhibit();
        fanmodes::ReleasePanelCurves(settings::kCompany, settings::kApp);
        EndCrashGuard();
    }
    fanWatcher_.Stop();   // the fans are released: the watcher ends without a word
    StopFrameRateMonitor();
    if (bridge_) bridge_->CloseDynamicLightDevice();
    if (workersEnded) ShutdownNvAPI();
    tray_.Remove();
}

bool CMainDlg::WaitForDriverWorkers(DWORD limitMs)
{
    const DWORD start = GetTickCount();
    const bool offsetsEnded = workers_.WaitAll(limitMs);
    const DWORD spent = GetTickCount() - start;
    const int left = spent < limitMs ? static_cast<int>(limitMs - spent) : 0;
    const bool saveEnded = !flashSaver_ || flashSaver_->WaitFor(left);
    if (!offsetsEnded || !saveEnded)
        diag::LogLine("panel", "a driver worker outlived the wait at exit: the driver stays loaded");
    return offsetsEnded && saveEnded;
}

void CMainDlg::OnDestroy()
{
    StopWork();
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow()) page->Destroy();
    tooltip_.Destroy();
    CCDlg::OnDestroy();
}
