// CMainDlg: the panel's main window. A skinned dialog (template 102, title
// "Kestrovan") with the brand and navigation buttons, the profile buttons,
// the gadgets, the GPU name and the picture; it owns the six pages (handed
// in by the program as PanelPages), the timers, the tray icon, the busy
// protocol with the clock-offset workers, the GPU menu and Restore All.
//
// Its parts live in files of their own: main_dlg_win.cpp (window, controls,
// pages, commands), main_busy_win.cpp (busy protocol, clock offsets),
// main_work_win.cpp (start-up applies, timers, readings, fans, Restore
// All, close), main_menus_win.cpp (tray, GPU menu, About box, tooltips).
#pragma once

#include "button_ctrl.h"
#include "ccdlg.h"
#include "clock_offset_workers.h"
#include "fan_watcher_win.h"
#include "busy_protocol.h"
#include "control_static.h"
#include "panel_host.h"
#include "panel_page.h"
#include "profile_host.h"
#include "profile_hotkeys.h"
#include "program_rules.h"
#include "program_watch_win.h"
#include "readings_log.h"
#include "test_channel.h"
#include "top_zone.h"
#include "warning_msg_dlg.h"
#include "tooltip.h"
#include "tray_icon.h"
#include "transparent_static2.h"
#include "win_owners.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lighting {
class NvLightingHardware;
class Controller;
class LightingModes;
class FlashSaver;
class DynamicLightDevice;
} // namespace lighting

class RegistryGpuValueStore;

class CMainDlg : public CCDlg, public PanelHost, public profiles::ProfileWindow {
public:
    static constexpr int kTemplateId = 102;
    static constexpr int kReadingCount = 20;

    struct StartOptions {
        bool startHidden = false;   // "/A": the tray icon only
        int selectedGpu = 0;        // from "/G<n>"
        // "/P n": apply profile n (to GPU number applyGpuNumber, 0 every
        // GPU) hidden, without a tray icon, and end with the exit code.
        int applyProfile = 0;
        int applyGpuNumber = 0;
        // "/R": this copy replaces one that the settings page restarted.
        bool restart = false;
    };

    CMainDlg(const PanelPages& pages, const StartOptions& options);
    ~CMainDlg() override;

    // The wait box's window (created by the program before the main window).
    void SetWaitBox(HWND waitBox) { waitBox_ = waitBox; }

    // Operations of the main window.
    void ShowPage(int buttonId) override;
    void HideToTray();
    void RefreshReadings();
    void ApplyFans(bool apply) override;
    void RestoreAll(bool quitting);
    void SelectGpuMenu(POINT screenPoint);

    // PanelHost and profiles::ProfileWindow.
    HWND MainWindow() const override { return hwnd_; }
    int SelectedGpu() const override { return selectedGpu_; }
    int GpuCount() const override { return gpuCount_; }
    int CurrentProfile() const override;
    bool IsFahrenheit() const override { return fahrenheit_; }
    bool BusyPeriodRuns() const override { return busy_.Count() > 0; }
    void PostBusyBegin() override;
    void ApplyClockOffset(int gpu, int domain, int offsetMHz, bool saveAfter) override;
    void ApplyCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points, bool saveAfter) override;
    void SaveProfile(int n) override;
    std::wstring ProfileSaveFailure() const override;
    void ApplyTooltipSetting() override;
    void ReloadMeterMode() override;
    int MeterMode() const { return meterMode_; }
    lighting::Controller& LightingController() override { return *controller_; }
    lighting::LightingModes& Lighting() override { return *lighting_; }
    profiles::Profiles& Profiles() override { return *profiles_; }
    void SetRefreshInterval(int seconds) override;
    void TemperatureUnitChanged() override;
    void ChoosePicture() override;
    void ResetPicture() override;
    void ChooseGadgetReading(int k) override;
    void SetGadgetReading(int k, int reading) override;
    bool ShowPicture(const std::wstring& path) override;
    bool AskForPictureFile(std::wstring& path) override;
    void MarkChosenProfile(int n) override;
    void DisableProfileButtons() override;
    void ToggleReadingsLog() override;
    bool ReadingsLogRunning() const override;
    void ApplyHotkeySetting() override;
    void ApplyProgramRules() override;
    void PrepareRestart() override;
    bool ClockOffsetsHeld(int gpu) const override;
    void HoldBackClockOffset(int gpu, int domain, int offsetMHz) override;

    // True once the window has shown itself (the busy messages of pages
    // count from then on).
    bool IsReady() const { return startState_ == -1; }
    // What the clock-offset workers run (tests put a job of their own).
    void SetClockOffsetJob(ClockOffsetWorkers::Job job) { workers_.SetJob(job); }

    // The readings of the last refresh (indices as the gadgets' readings).
    const int* Readings() const { return readings_; }

protected:
    bool OnInitDialog() override;
    bool OnPaint() override;
    bool OnClicked(int id) override;
    bool OnCommand(int id, int code) override;
    bool OnSysCommand(UINT command, POINT pt) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnWindowPosChanged(const WINDOWPOS& pos) override;
    bool OnLButtonDblClk(POINT pt, UINT keys) override;
    bool OnRButtonUp(POINT pt, UINT keys) override;
    bool OnClose() override;
    void OnDestroy() override;
    bool OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnRegisteredMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnPowerBroadcast(UINT event, LRESULT* result) override;
    bool OnQueryEndSession(LRESULT* result) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnCopyData(HWND sender, const COPYDATASTRUCT& data, LRESULT* result) override;
    bool OnHotKey(int id) override;

private:
    // main_dlg_win.cpp
    void CreateControls();
    void CreatePages();
    void MovePages();
    // The health watch's open box stays above the panel's own pages, which
    // come forward on a page change and after each apply.
    void KeepWarningAbovePages();
    PanelPage* PageOfButton(int buttonId) const;
    CButtonCtrl* PageButton(int buttonId);
    void ShowGpuName();
    void EnablePanel(bool enable);
    void StartBiosSaver();
    HWND FindControl(int id) const;

    // main_busy_win.cpp
    void OnBusyUnit(WPARAM wParam, LPARAM lParam);
    void OnBusyPeriod(WPARAM wParam, LPARAM lParam);
    void EndBusyPeriod(bool saveProfile);
    void PostWaitBox(LPARAM command) const;
    // The user can see the window (not in the tray, not a "/P" panel).
    bool ShownToUser() const;
    // The busy period's end: the wait box runs out (and gives the panel
    // back), or where none ran the panel is enabled at once.
    void FinishWaitBox();

    // main_work_win.cpp
    void StartWork();
    void SetLightingTick(UINT periodMs);
    void StopWork();
    // Waits, within limitMs in all, for every worker that calls the driver.
    bool WaitForDriverWorkers(DWORD limitMs);
    void OnGpuChosen(int gpu);
    void OnEndSession(bool ending);

    // main_guard_win.cpp: the crash guard around raised clock offsets.
    void StartCrashGuard();
    void NoteClockOffsetApply(int gpu, int domain, int offsetMHz);
    void NoteCurveApply(int gpu, int domain, const std::vector<VfPointOffset>& points);
    void StartClockOffsetWorker(const ClockOffsetWorkers::Request& request);
    // The scanner asks for the curve editor of a GPU.
    void OpenCurveEditor(int gpu);
    void OnCrashGuardTimer();
    void TellOffsetsHeldBack();
    void EndCrashGuard();

    // main_menus_win.cpp
    void AddTrayIcon();
    void OnTrayNotice(WPARAM wParam, LPARAM lParam);
    void TrackTrayMenu();
    void ShowAboutBox();
    void BuildTooltips();
    int TrackMenuAt(HMENU menu, POINT screenPoint) const;

    // main_remote_win.cpp
    bool PrepareApplyOnly();
    void StartRemoteWork();
    void StopRemoteWork();
    bool OnRemoteTimer(UINT_PTR id);
    bool StartProfileJob(int profile, int gpuFirst, int gpuEnd, HWND replyTo, uint32_t cookie);
    void CheckProfileJob();
    void FinishProfileJob(bool inForce);
    void WriteReadingsLogTick();

    // main_program_rules_win.cpp: profiles that follow the program being run.
    void StartProgramRules();
    void StopProgramRules();
    void UpdateProgramTimer();
    bool OnProgramRuleTimer(UINT_PTR id);
    void WatchPrograms();
    void StoreRestoreProfiles();

    PanelPages pages_;
    PanelPage* pageList_[6] = {};
    StartOptions options_;
    HWND waitBox_ = nullptr;

    // Process-wide state held by the window.
    int gpuCount_ = 0;
    bool driverAnswered_ = true;   // false: no NVIDIA driver loaded or started
    int selectedGpu_ = 0;
    int startState_ = 0;         // 0, 1, 2, then -1 (ready)
    // main_restart_win.cpp: what a copy started with "/R" takes over from the
    // one it replaces, read once at start and shown once the window is.
    void TakeOverFromRestart();
    // main_labels_win.cpp: the GPU's name as the user tells the cards apart,
    // the tray tip, the first hide to the tray.
    std::wstring GpuLabel(int gpu) const;
    void UpdateTrayTip();
    void HideToTrayByClose();
    void ResumeAfterRestart();
    int resumePage_ = 0;
    std::wstring resumeLog_;
    bool frameRateMode_ = false;
    bool fahrenheit_ = false;
    int intervalSeconds_ = 3;
    bool readingsStale_ = false;   // a refresh was skipped while hidden
    int meterMode_ = 0;          // "MeterMode": which clock the settings page offers
    bool dynamicLightTimer_ = false;
    UINT lightingTickMs_ = 0;      // the lighting tick's period; 0 while it does not run
    bool tooltipRelayOff_ = false;
    bool aboutOpen_ = false;
    bool quitRestoring_ = false;
    bool workStopped_ = false;
    bool waitBoxRunning_ = false;   // this busy period shows the wait box
    int offsetsHeldAtStart_ = 0;   // GPUs whose offsets the crash guard held back at this start
    int readings_[kReadingCount] = {};
    POINT pageOffset_ = {};

    busy::UnitCount busy_;
    ClockOffsetWorkers workers_;
    fanmodes::FanWatcher fanWatcher_;

    // Controls.
    skin::Font buttonFont_, staticFont_;
    CCButton minimize_, logo_, close_, brand_, nvPanel_, info_, gpuSelect_;
    CButtonCtrl restoreAll_, bios_, masterMode_, profileButton_;
    CButtonCtrl pageButtons_[6];
    CButtonCtrl profileButtons_[profiles::kProfileCount];
    CTransparentStatic2 gpuName_, profileLabel_;
    CControlStatic photo_;
    TopZoneGadgets topZone_;
    WarningMsgDlg warningBox_;
    skin::ToolTip tooltip_;
    TrayIcon tray_;
    TestChannel testChannel_;

    // Profiles from outside the window, and the readings log.
    struct ProfileJob {
        bool active = false;
        int profile = 0;
        int gpuFirst = 0, gpuEnd = 0;
        HWND replyTo = nullptr;   // a "/P" copy waiting for the outcome
        uint32_t cookie = 0;
        DWORD startTick = 0;
    };
    ProfileJob profileJob_;
    ProfileHotkeys hotkeys_;
    ReadingsLog readingsLog_;
    programrules::RuleEngine programRules_;
    ProgramWatcher programWatcher_;
    std::vector<int> restoreStored_;   // each GPU's "ProgramRuleRestore" as last written
    bool programTimer_ = false;

    // Lighting and profiles.
    std::unique_ptr<RegistryGpuValueStore> store_;
    std::unique_ptr<lighting::NvLightingHardware> hardware_;
    std::unique_ptr<lighting::Controller> controller_;
    std::unique_ptr<lighting::LightingModes> lighting_;
    std::unique_ptr<lighting::FlashSaver> flashSaver_;
    std::unique_ptr<lighting::DynamicLightDevice> bridge_;
    std::unique_ptr<profiles::Profiles> profiles_;
};
