// CMainDlg: the busy protocol (messages 2049 and 2050), the clock-offset
// operation and the test channel's answers.
#include "main_dlg.h"

#include "flash_save.h"
#include "main_ids.h"
#include "nvapi_binding.h"
#include "program_log.h"
#include "settings_store.h"

using namespace mainwnd;

namespace {

// Driver failures counted when the running apply began; the difference is
// its result in the log, written once when the period ends.
uint64_t g_failuresBeforeApply = 0;
bool g_applyLogged = false;

} // namespace

bool CMainDlg::ShownToUser() const
{
    // A "/P" panel is shown off the screen, for its modal loop only.
    return options_.applyProfile <= 0 && IsWindowVisible(hwnd_) != FALSE;
}

void CMainDlg::FinishWaitBox()
{
    PostWaitBox(0);   // a box that never started stays as it is
    if (!waitBoxRunning_) EnablePanel(true);   // no box ran: nothing else gives the panel back
}

void CMainDlg::PostBusyBegin()
{
    if (ShownToUser()) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    PostMessageW(hwnd_, kBusyPeriodMessage, busy::kBeginWParam, busy::kBeginLParam);
}

void CMainDlg::ApplyClockOffset(int gpu, int domain, int offsetMHz, bool saveAfter)
{
    NoteClockOffsetApply(gpu, domain, offsetMHz);
    ClockOffsetWorkers::Request request;
    request.gpu = gpu;
    request.domain = domain;
    request.offsetMHz = offsetMHz;
    request.saveAfter = saveAfter;
    StartClockOffsetWorker(request);
}

void CMainDlg::ApplyCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points, bool saveAfter)
{
    NoteCurveApply(gpu, domain, points);
    ClockOffsetWorkers::Request request;
    request.gpu = gpu;
    request.domain = domain;
    request.saveAfter = saveAfter;
    request.points = points;
    StartClockOffsetWorker(request);
}

void CMainDlg::StartClockOffsetWorker(const ClockOffsetWorkers::Request& request)
{
    PostMessageW(hwnd_, kBusyUnitMessage, 0, kBusyUnitBeginParam);
    // Without a worker the unit still has to end, or the panel stays disabled.
    if (!workers_.Start(hwnd_, request))
        PostMessageW(hwnd_, kBusyUnitMessage, request.saveAfter ? 1 : 0, kBusyUnitEndParam);
}

void CMainDlg::OpenCurveEditor(int gpu)
{
    if (gpu < 0 || gpu >= gpuCount_ || !pages_.overclock) return;
    if (gpu != selectedGpu_) OnGpuChosen(gpu);
    ShowPage(0);   // out of the tray first
    ShowPage(kOverclockPage);
    pages_.overclock->ReadCardAgain();   // the scanner has just changed the curve
    pages_.overclock->OpenCurveEditor();
}

void CMainDlg::PostWaitBox(LPARAM command) const
{
    if (waitBox_) PostMessageW(waitBox_, kWaitBoxMessage, 0, command);
}

void CMainDlg::OnBusyUnit(WPARAM wParam, LPARAM lParam)
{
    const busy::UnitNotice notice = busy::DecodeUnitNotice(wParam, lParam);
    if (!notice.valid) return;
    if (notice.begins) {
        busy_.Begin();
        return;
    }
    workers_.JoinFinished();
    if (busy_.End()) EndBusyPeriod(notice.saveAfter);
}

void CMainDlg::EndBusyPeriod(bool saveProfile)
{
    const bool visible = IsWindowVisible(hwnd_) != FALSE;
    if (visible) UpdateWindow(hwnd_);
    // The pages that show driver state read it again, each brought forward.
    for (PanelPage* page : {static_cast<PanelPage*>(pages_.overclock),
                            static_cast<PanelPage*>(pages_.fan),
                            static_cast<PanelPage*>(pages_.lighting)}) {
        if (!page || !page->IsWindow()) continue;
        page->OnBusyEnded();
        if (page->IsVisible()) BringWindowToTop(page->GetSafeHwnd());
    }
    for (PanelPage* page : {pages_.setting, pages_.status, pages_.info})
        if (page && page->IsWindow() && page->IsVisible()) BringWindowToTop(page->GetSafeHwnd());
    KeepWarningAbovePages();
    if (visible) {
        for (CButtonCtrl& button : profileButtons_) button.Enable(true);
    }
    // A quit with "QuitState" 1 restores the card, not the active profile.
    if (saveProfile && !quitRestoring_) SaveProfile(CurrentProfile());
    if (g_applyLogged) {
        g_applyLogged = false;
        diag::LogLine("apply", "done: %llu driver calls failed meanwhile%s",
                      static_cast<unsigned long long>(diag::LogFailureCount() - g_failuresBeforeApply),
                      saveProfile && !quitRestoring_ ? "; active profile saved" : "");
    }
    if (ShownToUser()) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    FinishWaitBox();
}

void CMainDlg::OnBusyPeriod(WPARAM wParam, LPARAM lParam)
{
    if (startState_ != -1) return;
    switch (busy::DecodePeriodNotice(wParam, lParam)) {
    case busy::PeriodNotice::Begin:
        g_failuresBeforeApply = diag::LogFailureCount();
        g_applyLogged = true;
        diag::LogLine("apply", "settings of GPU %d being applied", selectedGpu_);
        EnablePanel(false);
        // Hidden in the tray (a hot key, a "/P", the start's apply) the
        // apply runs unseen: a wait box there would come up over the user's
        // program, a full-screen game say, and take the foreground from it.
        waitBoxRunning_ = ShownToUser();
        if (waitBoxRunning_) PostWaitBox(1);
        // Units the page started come before this check in the queue.
        PostMessageW(hwnd_, kBusyCheckMessage, 0, 0);
        break;
    case busy::PeriodNotice::WaitBoxFinished:
        waitBoxRunning_ = false;
        EnablePanel(true);
        // Only a window the user sees takes the activation back.
        if (ShownToUser()) {
            SetActiveWindow(hwnd_);
            BringWindowToTop(hwnd_);
        }
        break;
    case busy::PeriodNotice::Complete:
        FinishWaitBox();
        break;
    case busy::PeriodNotice::None:
        break;
    }
}

bool CMainDlg::OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case kTrayMessage:
        OnTrayNotice(wParam, lParam);
        return true;
    case kBusyUnitMessage:
        OnBusyUnit(wParam, lParam);
        return true;
    case kBusyPeriodMessage:
        OnBusyPeriod(wParam, lParam);
        return true;
    case kOpenCurveMessage:
        OpenCurveEditor(static_cast<int>(wParam));
        return true;
    case kBusyCheckMessage:
        // Work that started no busy unit (a Save on a card without a VF
        // curve) ends its period here, or the panel would stay disabled.
        if (busy_.Count() == 0 && flashSaver_->SavingGpu() < 0) EndBusyPeriod(false);
        return true;
    default:
        return false;
    }
}

bool CMainDlg::OnRegisteredMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == skin::TaskbarCreatedMessage()) {
        // The shell restarted: our icon went with the old taskbar.
        tray_.Remove();
        AddTrayIcon();
        *result = 0;
        return true;
    }
    if (msg != TestChannel::Message() || !testChannel_.On()) return false;

    const int id = static_cast<int>(lParam);
    HWND control = nullptr;
    switch (wParam) {
    case TestChannel::kPress:
        control = FindControl(id);
        *result = 0;
        // As a click: nothing reaches a disabled control or a disabled window.
        if (control && IsWindowEnabled(control) && IsWindowEnabled(GetParent(control))) {
            PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(control));
            *result = 1;
        }
        return true;
    case TestChannel::kWindow:
        *result = reinterpret_cast<LRESULT>(FindControl(id));
        return true;
    case TestChannel::kState: {
        control = FindControl(id);
        if (!control) {
            *result = -1;
            return true;
        }
        int state = 0;
        if (IsWindowVisible(control)) state |= 1;
        if (IsWindowEnabled(control)) state |= 2;
        if (auto* button = dynamic_cast<CCButton*>(skin::Wnd::FromHandle(control)))
            state |= button->IsChecked() ? 4 : 0;
        else if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
            state |= 4;
        *result = state;
        return true;
    }
    case TestChannel::kBusy:
        // Until the start is over, busy periods are not taken (a page's apply
        // would run without its wait box): a shown start counts as busy.
        *result = busy_.Count() + (startState_ != -1 && !options_.startHidden ? 1 : 0);
        return true;
    case TestChannel::kPage:
        *result = 0;
        for (int i = 0; i < kPageButtonCount; ++i)
            if (pageList_[i] && pageList_[i]->IsVisible()) *result = kPageButtons[i];
        return true;
    case TestChannel::kPing:
        *result = TestChannel::kPingAnswer;
        return true;
    case TestChannel::kDriverCalls:
        *result = static_cast<LRESULT>(NvApiCallCount());
        return true;
    case TestChannel::kWindows:
        *result = TestChannel::CountProcessWindows();
        return true;
    case TestChannel::kGdiObjects:
        *result = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        return true;
    case TestChannel::kUserObjects:
        *result = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        return true;
    case TestChannel::kRegistryOpens:
        *result = static_cast<LRESULT>(settings::StoreKeyOpenCount());
        return true;
    case TestChannel::kCommand:
        PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        *result = 1;
        return true;
    default:
        *result = -1;
        return true;
    }
}
