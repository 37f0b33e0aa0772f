// CMainDlg: the crash guard (crash_guard.h) around the clock-offset
// operation. A start after an unclean end that followed raised offsets
// applies the profiles without them and says so in a tray balloon; the
// overclock page offers them again.
#include "main_dlg.h"

#include "clocks.h"
#include "crash_guard_store.h"
#include "vf_curve_points.h"
#include "main_ids.h"
#include "settings_store.h"
#include "skin_files.h"

using namespace mainwnd;

namespace {

crashguard::RegistryStore GuardStore() { return crashguard::RegistryStore(settings::kCompany, settings::kApp); }

} // namespace

void CMainDlg::StartCrashGuard()
{
    crashguard::RegistryStore store = GuardStore();
    offsetsHeldAtStart_ = crashguard::StartRun(store, gpuCount_);
}

void CMainDlg::NoteClockOffsetApply(int gpu, int domain, int offsetMHz)
{
    if (gpu < 0 || gpu >= gpuCount_) return;
    // The offset in force: the domain's last VF point carries it.
    const int currentMHz = clientClkControl(gpu, clientClkInfo(gpu, domain, 0, 7));
    crashguard::RegistryStore store = GuardStore();
    if (crashguard::NoteApply(store, gpu, currentMHz, offsetMHz))
        SetTimer(hwnd_, kCrashGuardTimer, crashguard::kArmedSeconds * 1000u, nullptr);
}

void CMainDlg::NoteCurveApply(int gpu, int domain, const std::vector<VfPointOffset>& points)
{
    if (gpu < 0 || gpu >= gpuCount_) return;
    // A curve that raises any point counts as raised offsets: each point is
    // noted against the offset it holds now (unknown ones against 0).
    VfCurvePoints held;
    const bool read = ReadVfCurvePoints(gpu, domain, 255, &held);
    crashguard::RegistryStore store = GuardStore();
    bool armed = false;
    for (const VfPointOffset& p : points) {
        const bool known = read && p.point >= 0 && p.point < static_cast<int>(held.offsetMHz.size());
        armed = crashguard::NoteApply(store, gpu, known ? held.offsetMHz[p.point] : 0, p.offsetMHz) || armed;
    }
    if (armed) SetTimer(hwnd_, kCrashGuardTimer, crashguard::kArmedSeconds * 1000u, nullptr);
}

void CMainDlg::OnCrashGuardTimer()
{
    KillTimer(hwnd_, kCrashGuardTimer);
    crashguard::RegistryStore store = GuardStore();
    crashguard::Disarm(store, gpuCount_);
}

void CMainDlg::EndCrashGuard()
{
    crashguard::RegistryStore store = GuardStore();
    crashguard::EndRun(store, gpuCount_);
}

bool CMainDlg::ClockOffsetsHeld(int gpu) const
{
    crashguard::RegistryStore store = GuardStore();
    return crashguard::IsHeld(store, gpu);
}

void CMainDlg::HoldBackClockOffset(int gpu, int domain, int offsetMHz)
{
    crashguard::RegistryStore store = GuardStore();
    crashguard::HoldBack(store, gpu, domain, offsetMHz);
}

void CMainDlg::TellOffsetsHeldBack()
{
    if (offsetsHeldAtStart_ <= 0) return;
    const std::wstring title = ReadSkinText(L"OverClock", L"CrashGuardTitle", L"Clock offsets held back");
    const std::wstring text = ReadSkinText(
        L"OverClock", L"CrashGuardBalloon",
        L"Your profile was applied without them: the last run ended uncleanly.");
    tray_.ShowBalloon(title.c_str(), text.c_str());
}
