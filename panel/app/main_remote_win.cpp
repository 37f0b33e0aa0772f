// CMainDlg: profiles chosen from outside the window and the readings log.
//   - a request from "Mirvale.exe /P n" in another process (WM_COPYDATA),
//     checked, applied, and answered when the card has it;
//   - the same command run without a panel: this window applies the profile
//     hidden, without a tray icon, and ends with the exit code;
//   - the profile hot keys Ctrl+Alt+1..6;
//   - the readings log, written at every readings tick, hidden or not.
#include "main_dlg.h"

#include "app_settings.h"
#include "clocks.h"
#include "gpu_table.h"
#include "profile_command_win.h"
#include "profile_request_win.h"
#include "profile_store.h"
#include "profile_values.h"
#include "readings_refresh.h"
#include "settings_store.h"

#include <commdlg.h>
#include <shlobj.h>


namespace {

constexpr UINT_PTR kProfileJobTimer = 12302;   // the job's progress, every 100 ms
constexpr UINT kProfileJobPollMs = 100;
constexpr DWORD kProfileJobLimitMs = 60000;    // a job not done by then has failed
const wchar_t kProductName[] = L"Kestrovan";

// True when gpu's card carries what profile n sets of its clocks: n is the
// active profile and, on a card with a VF curve, the graphics and memory
// offsets in force are the profile's (0 where it holds none).
bool ProfileInForce(int gpu, int n)
{
    const profiles::GpuValues values({settings::kCompany, settings::kApp}, gpu);
    if (values.ActiveProfile() != n) return false;
    for (const profiles::ClockDomain* clock : {&profiles::kGraphicsClock, &profiles::kMemoryClock}) {
        if (ChooseClockGeneration(gpu, clock->domain) != ClockGeneration::VfCurve) continue;
        const int wanted =
            values.NumberOr(profiles::ProfileValueName(n, std::wstring(clock->prefix) + L"Delta2"), 0);
        if (readings::ClockOffsetMHz(gpu, clock->domain) != wanted) return false;
    }
    return true;
}

} // namespace

bool CMainDlg::StartProfileJob(int profile, int gpuFirst, int gpuEnd, HWND replyTo,
                               uint32_t cookie)
{
    if (!profiles_ || profileJob_.active || BusyPeriodRuns()) return false;
    profileJob_ = ProfileJob{true, profile, gpuFirst, gpuEnd, replyTo, cookie, GetTickCount()};
    for (int gpu = gpuFirst; gpu < gpuEnd; ++gpu) {
        // The selected GPU as its profile button would; the others as at start.
        if (gpu == selectedGpu_) profiles_->SelectProfile(profile);
        else profiles_->ApplyProfile(gpu, profile);
    }
    SetTimer(hwnd_, kProfileJobTimer, kProfileJobPollMs, nullptr);
    return true;
}

void CMainDlg::CheckProfileJob()
{
    if (!profileJob_.active) return;
    // Timer messages come only when no posted message waits: every busy
    // notice the job posted has been counted by now.
    const bool idle = busy_.Count() == 0 && workers_.Running() == 0;
    const bool late = GetTickCount() - profileJob_.startTick > kProfileJobLimitMs;
    if (!idle && !late) return;
    bool inForce = idle;
    for (int gpu = profileJob_.gpuFirst; inForce && gpu < profileJob_.gpuEnd; ++gpu)
        inForce = ProfileInForce(gpu, profileJob_.profile);
    FinishProfileJob(inForce);
}

void CMainDlg::FinishProfileJob(bool inForce)
{
    KillTimer(hwnd_, kProfileJobTimer);
    const ProfileJob job = profileJob_;
    profileJob_ = ProfileJob{};
    // A hidden window never ends the busy period with its buttons enabled.
    if (busy_.Count() == 0) {
        for (CButtonCtrl& button : profileButtons_) button.Enable(true);
    }
    if (job.replyTo) PostMessageW(job.replyTo, profilerequest::DoneMessage(), job.cookie, inForce ? 1 : 0);
    if (options_.applyProfile > 0) {
        if (!inForce) profilecmd::TellConsole(L"The profile did not reach the card.");
        EndDialog(inForce ? profilecmd::kExitApplied : profilecmd::kExitNotApplied);
        return;
    }
    wchar_t text[96];
    swprintf(text, 96, inForce ? L"Profile %d is in force." : L"Profile %d did not reach the card.",
             job.profile);
    tray_.ShowBalloon(kProductName, text);
}

bool CMainDlg::PrepareApplyOnly()
{
    if (options_.applyProfile <= 0) return true;
    // "/P" without a running panel: the profile becomes the active one of
    // its GPUs, so the start-up apply puts it on the card, once; this window
    // then waits for the card and ends.
    profilecmd::Command command;
    command.kind = profilecmd::Kind::kApply;
    command.profile = options_.applyProfile;
    command.gpuNumber = options_.applyGpuNumber;
    int first = 0, end = 0;
    if (!profilecmd::GpuRange(command, gpuCount_, &first, &end)) {
        profilecmd::TellConsole(gpuCount_ > 0 ? L"There is no such GPU." : L"No NVIDIA GPU answered.");
        EndDialog(profilecmd::kExitNotApplied);
        return false;
    }
    for (int gpu = first; gpu < end; ++gpu)
        profiles::GpuValues({settings::kCompany, settings::kApp}, gpu)
            .WriteUInt(profiles::kActiveProfileName, static_cast<unsigned long>(command.profile));
    profileJob_ = ProfileJob{true, command.profile, first, end, nullptr, 0, GetTickCount()};
    return true;
}

void CMainDlg::StartRemoteWork()
{
    if (options_.applyProfile > 0) {
        SetTimer(hwnd_, kProfileJobTimer, kProfileJobPollMs, nullptr);
        return;
    }
    // The logon task may start the panel with administrator rights, and a
    // "/P" typed by the user runs without them: Windows drops WM_COPYDATA
    // from a lower integrity level unless the window lets it in. OnCopyData
    // still checks who sent it.
    ChangeWindowMessageFilterEx(hwnd_, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    ApplyHotkeySetting();
    StartProgramRules();
}

void CMainDlg::StopRemoteWork()
{
    if (profileJob_.active) FinishProfileJob(false);
    KillTimer(hwnd_, kProfileJobTimer);
    hotkeys_.Unregister();
    StopProgramRules();
    readingsLog_.Stop();
}

bool CMainDlg::OnRemoteTimer(UINT_PTR id)
{
    if (OnProgramRuleTimer(id)) return true;
    if (id != kProfileJobTimer) return false;
    CheckProfileJob();
    return true;
}

bool CMainDlg::OnCopyData(HWND sender, const COPYDATASTRUCT& data, LRESULT* result)
{
    if (data.dwData != profilerequest::kCopyDataTag) return false;
    profilerequest::Request request{};
    *result = profilerequest::CheckRequest(data.dwData, data.lpData, data.cbData, gpuCount_, &request);
    // Who sent it is not asked: Win32 does not tell, and any program of the
    // user may start "Mirvale.exe /P n" or press the hot keys anyway. A
    // request is only ever a profile switch the user could make.
    if (*result != profilerequest::kAccepted) return true;
    profilecmd::Command command;
    command.profile = request.profile;
    command.gpuNumber = request.gpuNumber;
    int first = 0, end = 0;
    if (!profilecmd::GpuRange(command, gpuCount_, &first, &end)) {
        *result = profilerequest::kNoSuchGpu;
        return true;
    }
    *result = StartProfileJob(request.profile, first, end, sender, request.cookie)
                  ? profilerequest::kAccepted
                  : profilerequest::kBusy;
    return true;
}

void CMainDlg::ApplyHotkeySetting()
{
    const bool on = settings::ReadAppInt(settings::kCompany, settings::kApp,
                                         ProfileHotkeys::kSettingName, 0) == 1;
    if (!on) {
        hotkeys_.Unregister();
        return;
    }
    const std::vector<int> taken = hotkeys_.Register(hwnd_);
    if (taken.empty()) return;
    const std::wstring text = ProfileHotkeys::KeyList(taken) +
                              (taken.size() == 1 ? L" is" : L" are") +
                              L" used by another program: the panel leaves " +
                              (taken.size() == 1 ? L"it" : L"them") + L" alone.";
    if (!tray_.ShowBalloon(kProductName, text.c_str()))
        MessageBoxW(hwnd_, text.c_str(), kProductName, MB_OK | MB_ICONWARNING);
}

bool CMainDlg::OnHotKey(int id)
{
    const int n = ProfileHotkeys::ProfileOfHotKey(id);
    if (n == 0) return false;
    if (gpuCount_ <= 0) return true;
    if (!StartProfileJob(n, selectedGpu_, selectedGpu_ + 1, nullptr, 0)) {
        tray_.ShowBalloon(kProductName, L"Settings are being written: try the key again.");
        return true;
    }
    wchar_t text[64];
    swprintf(text, 64, L"Profile %d (%ls)", n, ProfileHotkeys::KeyText(n).c_str());
    tray_.ShowBalloon(kProductName, text);
    return true;
}

bool CMainDlg::ReadingsLogRunning() const
{
    return readingsLog_.Running();
}

void CMainDlg::ToggleReadingsLog()
{
    if (readingsLog_.Running()) {
        readingsLog_.Stop();
        tray_.ShowBalloon(kProductName, L"The readings log is stopped.");
        return;
    }
    wchar_t file[MAX_PATH] = L"readings.csv";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = L"CSV file (*.csv)\0*.csv\0All files\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = L"Readings log";
    // Documents, not the current folder (the program's own, under Program
    // Files, where the panel cannot write).
    wchar_t documents[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)))
        dialog.lpstrInitialDir = documents;
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog)) return;
    std::wstring error;
    if (!readingsLog_.Start(file, readings::MostFans(gpuCount_), &error)) {
        MessageBoxW(hwnd_, error.c_str(), L"Readings log", MB_OK | MB_ICONERROR);
        return;
    }
    WriteReadingsLogTick();   // the first row at once: the user sees it work
}

void CMainDlg::WriteReadingsLogTick()
{
    if (!readingsLog_.Running()) return;
    readings::RefreshOptions options;
    options.baseMode = settings::IsBaseModeOn(settings::kCompany, settings::kApp);
    options.boostMode = settings::IsBoostModeOn(settings::kCompany, settings::kApp);
    const int selected = selectedGpu_;
    const bool frameRate = frameRateMode_;
    const int32_t* shown = readings_;
    // The frame-rate monitor's data belongs to the gadgets' refresh: the log
    // reads the driver, and takes the monitor's three readings the gadgets
    // last showed for the selected GPU.
    const auto read = [&](int gpu, int32_t values[readingslog::kReadingCount]) {
        readings::LogReadingValues(gpu, options, values);
        if (frameRate && gpu == selected)
            for (int i = 17; i < readingslog::kReadingCount; ++i) values[i] = shown[i];
    };
    std::wstring error;
    if (!readingsLog_.WriteTick(ReadingsLog::Now(), gpuCount_, read, &error))
        tray_.ShowBalloon(L"Readings log stopped", error.c_str());
}
