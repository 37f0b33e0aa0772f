// CMainDlg: profiles that follow the program being run. While rules exist
// (or a GPU still has a profile to get back), a 1 s timer walks the process
// list once; a ruled program's start applies its profile as a hot key does
// (the same profile job: busy protocol, crash guard, a tray balloon, no
// window and no focus taken), and the end of the last one gives the profile
// from before back. Without rules there is no timer and no walk.
#include "main_dlg.h"

#include "program_rule_store.h"
#include "profile_store.h"
#include "settings_store.h"

#include <string>

namespace {

// Well within the 2 s in which a start or an end is noticed.
constexpr UINT_PTR kProgramRuleTimer = 12307;
constexpr UINT kProgramRulePollMs = 1000;
const wchar_t kProductName[] = L"Kestrovan";

} // namespace

void CMainDlg::StartProgramRules()
{
    ApplyProgramRules();
    // A run that ended while a ruled program ran left the profile from
    // before to come back.
    restoreStored_.assign(static_cast<std::size_t>(gpuCount_ > 0 ? gpuCount_ : 0), 0);
    for (int gpu = 0; gpu < gpuCount_; ++gpu) {
        const int before = programrules::ReadRestoreProfile(gpu, settings::kCompany, settings::kApp);
        if (before == 0) continue;
        restoreStored_[static_cast<std::size_t>(gpu)] = before;
        const int active =
            profiles::GpuValues({settings::kCompany, settings::kApp}, gpu).ActiveProfile();
        programRules_.Resume(gpu, before, active);
    }
    UpdateProgramTimer();
}

void CMainDlg::ApplyProgramRules()
{
    if (options_.applyProfile > 0) return;   // a "/P" window only applies and ends
    programRules_.SetRules(programrules::ReadRules(settings::kCompany, settings::kApp), gpuCount_);
    programWatcher_.SetRules(programRules_.Rules());
    UpdateProgramTimer();
}

void CMainDlg::UpdateProgramTimer()
{
    const bool watch = programRules_.NeedsWatching();
    if (watch && !programTimer_)
        programTimer_ = SetTimer(hwnd_, kProgramRuleTimer, kProgramRulePollMs, nullptr) != 0;
    if (!watch) StopProgramRules();
}

void CMainDlg::StopProgramRules()
{
    if (programTimer_) KillTimer(hwnd_, kProgramRuleTimer);
    programTimer_ = false;
}

bool CMainDlg::OnProgramRuleTimer(UINT_PTR id)
{
    if (id != kProgramRuleTimer) return false;
    WatchPrograms();
    return true;
}

void CMainDlg::WatchPrograms()
{
    if (!programRules_.NeedsWatching()) {
        UpdateProgramTimer();   // nothing left to watch: the timer stops
        return;
    }
    std::vector<bool> running;
    if (!programWatcher_.Poll(&running)) return;   // no list this time: decide nothing
    bool anyRunning = false;
    for (bool runs : running) anyRunning = anyRunning || runs;
    if (!anyRunning && !programRules_.HoldsAny()) return;   // the common case: no store read

    std::vector<int> active;
    for (int gpu = 0; gpu < gpuCount_; ++gpu)
        active.push_back(profiles::GpuValues({settings::kCompany, settings::kApp}, gpu).ActiveProfile());
    const ULONGLONG now = GetTickCount64();
    for (const programrules::Switch& s : programRules_.Decide(running, active, now)) {
        // One profile job at a time: a switch refused now is asked again next tick.
        const bool started = StartProfileJob(s.profile, s.gpu, s.gpu + 1, nullptr, 0);
        programRules_.Done(s, started, now);
        if (!started) break;
        std::wstring text;
        if (s.restore) {
            text = L"Profile " + std::to_wstring(s.profile) + L" is back.";
        } else {
            text = programrules::ProgramFileName(programRules_.Rules()[static_cast<std::size_t>(s.rule)].program) +
                   L" runs: profile " + std::to_wstring(s.profile) + L".";
        }
        if (gpuCount_ > 1) text += L" (GPU " + std::to_wstring(s.gpu + 1) + L")";
        tray_.ShowBalloon(kProductName, text.c_str());
    }
    StoreRestoreProfiles();
    UpdateProgramTimer();
}

void CMainDlg::StoreRestoreProfiles()
{
    for (int gpu = 0; gpu < gpuCount_ && static_cast<std::size_t>(gpu) < restoreStored_.size(); ++gpu) {
        const int remembered = programRules_.RememberedProfile(gpu);
        int& stored = restoreStored_[static_cast<std::size_t>(gpu)];
        if (remembered == stored) continue;
        programrules::WriteRestoreProfile(gpu, settings::kCompany, settings::kApp, remembered);
        stored = remembered;
    }
}
