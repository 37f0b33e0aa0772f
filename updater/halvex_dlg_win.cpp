#include "halvex_dlg_win.h"

#include "gpu_table.h"
#include "halvex_texts.h"
#include "controller_code.h"
#include "identify.h"
#include "nv_lighting_hardware_win.h"
#include "program_log.h"
#include "resource.h"
#include "nv_loader_bus_win.h"
#include "tools_check_win.h"
#include "unfinished_update_win.h"

namespace halvex {
namespace {

constexpr int kWindowWidth = 420;
constexpr int kWindowHeight = 320;
constexpr COLORREF kHeadingColour = 0xC503DC;
constexpr COLORREF kStatusColour = 0xFD0103;
constexpr COLORREF kBarColour = 0x0000FF;
constexpr UINT kProgressPeriodMs = 200;
constexpr UINT kRefreshDelayMs = 3000;

HFONT MakeFont(int height, int weight)
{
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

void UseFont(const skin::Wnd& control, HFONT font)
{
    SendMessageW(control.GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

} // namespace

HBRUSH ColouredStatic::OnReflectCtlColor(HDC dc)
{
    SetTextColor(dc, colour_);
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_BTNFACE);
}

bool CHalvexDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return true;
    return Dialog::PreTranslateMessage(msg);
}

bool CHalvexDlg::OnInitDialog()
{
    SetWindowPos(hwnd_, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - kWindowWidth / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2 - kWindowHeight / 2, kWindowWidth, kWindowHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    CreateControls();
    BindDriver();
    CheckOtherTools(hwnd_);
    IdentifyControllers();
    choice_ = SelectImage(SelectedCode(), options_.force, options_.imageOverride);
    OfferToFinish();
    ShowVersions();
    start_.Enable(choice_.startEnabled);
    // A grey Start with no word looks broken: say that there is nothing to do.
    if (choice_.image && !choice_.startEnabled && IsUpgradableCode(SelectedCode()))
        status_.SetText(UpToDateText(SelectedCode()).c_str());
    return true;
}

void CHalvexDlg::CreateControls()
{
    icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_HALVEX));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, kAboutMenuText);
    }
    headingFont_.Reset(MakeFont(26, FW_HEAVY));
    textFont_.Reset(MakeFont(16, FW_NORMAL));

    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The heading and the labels reach the frames' edges: the frames paint
    // after them (transparent), so their lines stay whole.
    headingFrame_.Create(L"", child | SS_ETCHEDFRAME, {10, 5, 395, 69}, hwnd_, IDC_HEADING_FRAME);
    bodyFrame_.Create(L"", child | SS_ETCHEDFRAME, {10, 70, 395, 275}, hwnd_, IDC_BODY_FRAME);
    headingFrame_.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    bodyFrame_.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    heading_.SetColour(kHeadingColour);
    heading_.Create(kDialogTitle, child | SS_CENTER, {10, 27, 395, 53}, hwnd_, IDC_HEADING);
    currentLabel_.Create(kCurrentVersionLabel, child | SS_RIGHT, {10, 90, 200, 106}, hwnd_, IDC_CURRENT_LABEL);
    currentVersion_.Create(kNoDevice, child, {210, 90, 390, 106}, hwnd_, IDC_CURRENT_VERSION);
    newLabel_.Create(kNewVersionLabel, child | SS_RIGHT, {10, 120, 200, 136}, hwnd_, IDC_NEW_LABEL);
    newVersion_.Create(kNotAvailable, child, {210, 120, 390, 136}, hwnd_, IDC_NEW_VERSION);
    status_.SetColour(kStatusColour);
    status_.Create(kPressStart, child, {30, 155, 390, 187}, hwnd_, IDC_STATUS);
    progress_.Create(child | PBS_SMOOTH, {30, 200, 370, 220}, hwnd_, IDC_PROGRESS);
    progress_.SetRange(0, 100);
    progress_.SetPos(0);
    progress_.SetBarColour(kBarColour);
    progress_.SetState(PBST_ERROR);
    start_.Create(kStartCaption, child | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, {155, 230, 255, 263}, hwnd_,
                  IDC_START);
    // Beside Start, shown only while a run may still be stopped.
    cancel_.Create(kCancelCaption, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, {265, 230, 365, 263}, hwnd_,
                   IDC_CANCEL_RUN);

    UseFont(heading_, headingFont_.Get());
    const skin::Wnd* texts[] = {&currentLabel_, &currentVersion_, &newLabel_, &newVersion_, &status_, &start_, &cancel_};
    for (const skin::Wnd* text : texts)
        UseFont(*text, textFont_.Get());
}

// The driver and the GPU list. Without a GPU, or with a "/G" beyond the
// list, neither force nor an image override may reach a card.
void CHalvexDlg::BindDriver()
{
    gpuCount_ = static_cast<int>(InitializeNvAPI());
    gpuFound_ = options_.gpuIndex < gpuCount_;
    if (gpuCount_ > 0 && !gpuFound_)
        MessageBoxW(hwnd_, NoSuchGpuText(options_.gpuIndex + 1, gpuCount_).c_str(), kInformationCaption,
                    MB_OK | MB_ICONERROR);
    if (!gpuFound_) {
        options_.force = false;
        options_.imageOverride = 0;
    }
}

void CHalvexDlg::IdentifyControllers()
{
    lighting::NvLightingHardware hardware;
    codes_.assign(static_cast<size_t>(gpuCount_), lighting::kNoController);
    for (int gpu = 0; gpu < gpuCount_; ++gpu)
        codes_[static_cast<size_t>(gpu)] = lighting::IdentifyForUpdate(hardware, gpu);
}

int CHalvexDlg::SelectedCode() const
{
    return gpuFound_ ? codes_[static_cast<size_t>(options_.gpuIndex)] : lighting::kNoController;
}

void CHalvexDlg::ShowVersions()
{
    const int code = SelectedCode();
    currentVersion_.SetText(IsUpgradableCode(code) ? VersionText(code).c_str() : kNoDevice);
    newVersion_.SetText(VersionText(choice_.image ? choice_.image->version : 0).c_str());
}

// A killed or powered-off run leaves its record and the controller in its
// loader, where it is not identified: offer its image again for that card.
void CHalvexDlg::OfferToFinish()
{
    UnfinishedUpdate record;
    if (!ReadUnfinished(&record) || record.gpu >= gpuCount_)
        return;
    uint32_t deviceId = 0, subsystemId = 0;
    if (!ReadCardIds(record.gpu, &deviceId, &subsystemId) || deviceId != record.deviceId ||
        subsystemId != record.subsystemId)
        return;   // another card now: the record waits for its own
    if (IsUpgradableCode(codes_[static_cast<size_t>(record.gpu)])) {
        ClearUnfinished();   // the controller runs its firmware: nothing is left to finish
        return;
    }
    NvLoaderBus bus(record.gpu);
    const FirmwareImage* image = FirmwareImageNumber(record.image);
    if (!image || !LoaderAnswers(bus))
        return;
    diag::LogLine("apply", "the firmware upgrade of GPU %d with image %d did not finish: offered again", record.gpu,
                  record.image);
    if (MessageBoxW(hwnd_, UnfinishedOfferText(record.gpu + 1, image->version).c_str(), kInformationCaption,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    options_.gpuIndex = record.gpu;
    gpuFound_ = true;
    choice_.image = image;
    choice_.startEnabled = true;
    status_.SetText(FinishUpdateText(image->version).c_str());
}

bool CHalvexDlg::OnClicked(int id)
{
    if (id == IDC_CANCEL_RUN) {
        if (!StopRun() && worker_.Running())
            MessageBoxW(hwnd_, kCannotStopText, kInformationCaption, MB_OK | MB_ICONWARNING);
        return true;
    }
    if (id != IDC_START)
        return false;
    if (!choice_.startEnabled || worker_.Running() || starting_)
        return true;
    starting_ = true;
    closeAsked_ = false;
    OnStartPressed();
    starting_ = false;
    return true;
}

// The tools check and the questions are modal: a close that arrives while
// one is up (the installer's close tool posts one) is kept and honoured
// after it, before anything reaches the controller.
void CHalvexDlg::OnStartPressed()
{
    // Another tool may have been started since the dialog opened.
    CheckOtherTools(hwnd_);
    if (EndIfCloseAsked())
        return;
    const int code = SelectedCode();
    const std::wstring question = ConfirmText(IsUpgradableCode(code) ? code : 0, choice_.image->version);
    const int answer = MessageBoxW(hwnd_, question.c_str(), kInformationCaption, MB_YESNO | MB_ICONQUESTION);
    if (EndIfCloseAsked() || answer != IDYES)
        return;
    // A forced image of the other family erases a controller it cannot run
    // on: a second, plain question, No by default.
    if (IsOtherFamily(code, *choice_.image)) {
        const int sure = MessageBoxW(hwnd_, OtherFamilyText(code, choice_.image->number).c_str(), kOtherFamilyCaption,
                                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (EndIfCloseAsked() || sure != IDYES)
            return;
    }
    StartUpgrade();
}

bool CHalvexDlg::EndIfCloseAsked()
{
    if (!closeAsked_)
        return false;
    diag::LogLine("apply", "closed during the start of the firmware upgrade: nothing was written");
    EndDialog(IDCANCEL);
    return true;
}

void CHalvexDlg::StartUpgrade()
{
    start_.Enable(false);
    SetTimer(hwnd_, IDT_PROGRESS, kProgressPeriodMs, nullptr);
    SendMessageW(hwnd_, kWorkerMessage, 0, WorkerParam(kKindJob, 1));
    FlashJob job;
    job.dialog = hwnd_;
    job.gpu = options_.gpuIndex;
    job.plan.image = choice_.image;
    job.plan.force = options_.force;
    job.plan.enterDelay = options_.enterDelay;
    diag::LogLine("apply", "firmware upgrade of GPU %d starts (controller code %d%s)", job.gpu, SelectedCode(),
                  job.plan.force ? ", forced" : "");
    RecordUpgrade();
    if (!worker_.Start(job)) {
        ClearUnfinished();
        OnStatusMessage(kStatusFailed);
        return;
    }
    cancel_.Enable(true);
    cancel_.Show(SW_SHOW);
    blockingShutdown_ = ShutdownBlockReasonCreate(hwnd_, L"Lighting firmware upgrade in progress") != FALSE;
}

// Before anything is erased: which image goes to which card, for a later
// start should this run be killed half-way.
void CHalvexDlg::RecordUpgrade()
{
    UnfinishedUpdate record;
    record.gpu = options_.gpuIndex;
    record.image = choice_.image->number;
    if (!ReadCardIds(record.gpu, &record.deviceId, &record.subsystemId) || !WriteUnfinished(record))
        diag::LogLine("apply", "the firmware upgrade of GPU %d could not be recorded", record.gpu);
}

bool CHalvexDlg::StopRun()
{
    if (!worker_.RequestStop())
        return false;
    cancel_.Enable(false);
    status_.SetText(kStoppingText);
    return true;
}

void CHalvexDlg::OnRunStopped()
{
    diag::LogLine("apply", "firmware upgrade stopped before the erase");
    ClearUnfinished();
    KillTimer(hwnd_, IDT_PROGRESS);
    progress_.SetPos(0);
    cancel_.Show(SW_HIDE);
    jobs_ = 0;
    start_.Enable(choice_.startEnabled);
    if (closeAfterStop_)
        EndDialog(IDCANCEL);
}

bool CHalvexDlg::OnAppMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (msg != kWorkerMessage)
        return false;
    const int value = LOWORD(lParam);
    switch (HIWORD(lParam)) {
    case kKindJob: OnJobMessage(value); break;
    case kKindProgress: progress_.SetPos(value); break;
    case kKindStatus: OnStatusMessage(value); break;
    case kKindAttempt:
        if (!worker_.StopRequested())
            status_.SetText(EnterAttemptText(value, kEnterAttempts).c_str());
        break;
    default: break;
    }
    *result = 0;
    return true;
}

void CHalvexDlg::OnJobMessage(int value)
{
    if (value == 1) {
        ++jobs_;
        return;
    }
    if (jobs_ > 0)
        --jobs_;
    if (jobs_ == 0) {
        ClearUnfinished();
        progress_.SetPos(100);
        diag::LogLine("apply", "firmware upgrade finished");
        MessageBoxW(hwnd_, kSuccessBoxText, kInformationCaption, MB_OK | MB_ICONINFORMATION);
    }
}

void CHalvexDlg::OnStatusMessage(int status)
{
    if (status == kStatusStopped) {
        status_.SetText(StatusText(status));
        OnRunStopped();
        return;
    }
    if (status != kStatusWaiting)
        cancel_.Show(SW_HIDE);   // erasing has begun (or the run has ended): no way back
    if (const wchar_t* text = StatusText(status))
        status_.SetText(text);
    if (IsFailureStatus(status)) {
        diag::LogLine("apply", "firmware upgrade failed: status %d", status);
        MessageBoxW(hwnd_, kFailureBoxText, kInformationCaption, MB_OK | MB_ICONERROR);
    }
}

bool CHalvexDlg::OnTimer(UINT_PTR id)
{
    if (id == IDT_PROGRESS) {
        AdvanceProgress();
        return true;
    }
    if (id == IDT_REFRESH) {
        KillTimer(hwnd_, IDT_REFRESH);
        worker_.Join();   // its last message is in: the bus is free again
        IdentifyControllers();
        const int code = SelectedCode();
        currentVersion_.SetText(IsUpgradableCode(code) ? VersionText(code).c_str() : kNoDevice);
        return true;
    }
    return false;
}

// The bar creeps on between the worker's marks and holds one below the end
// until the job counter says the upgrade is done.
void CHalvexDlg::AdvanceProgress()
{
    if (!worker_.Running())
        EndShutdownBlock();
    const PBRANGE range = progress_.GetRange();
    int next = progress_.GetPos() + 1;
    if (next < range.iLow)
        next = range.iLow;
    if (next > range.iHigh) {
        KillTimer(hwnd_, IDT_PROGRESS);
        start_.SetText(kDoneCaption);
        SetTimer(hwnd_, IDT_REFRESH, kRefreshDelayMs, nullptr);
    } else if (next == range.iHigh) {
        progress_.SetPos(range.iHigh - 1);
    } else {
        progress_.SetPos(next);
    }
}

void CHalvexDlg::EndShutdownBlock()
{
    if (blockingShutdown_)
        ShutdownBlockReasonDestroy(hwnd_);
    blockingShutdown_ = false;
}

bool CHalvexDlg::OnSysCommand(UINT command, POINT)
{
    if ((command & 0xFFF0) != IDM_ABOUTBOX)
        return false;
    MessageBoxW(hwnd_, kAboutText, kDialogTitle, MB_OK | MB_ICONINFORMATION);
    return true;
}

// Closing during the Start sequence ends the dialog after its box, before
// anything is written. While the worker seeks the loader closing stops it
// and the dialog ends with it; once erasing has begun the controller is
// half-written and the worker uses the driver: closing waits for it.
bool CHalvexDlg::OnClose()
{
    if (starting_) {
        closeAsked_ = true;
        return true;
    }
    if (closeAfterStop_)
        return true;   // the stop is on its way; the dialog ends with it
    if (StopRun()) {
        closeAfterStop_ = true;
        return true;
    }
    if (worker_.Running()) {
        MessageBoxW(hwnd_, kBusyClosingText, kInformationCaption, MB_OK | MB_ICONWARNING);
        return true;
    }
    EndDialog(IDCANCEL);
    return true;
}

bool CHalvexDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_QUERYENDSESSION && worker_.Running()) {
        *result = FALSE;   // the session must not end under the upgrade
        return true;
    }
    if (msg == WM_QUERYDRAGICON) {
        *result = reinterpret_cast<LRESULT>(icon_);
        return true;
    }
    return Dialog::OnMessage(msg, wParam, lParam, result);
}

bool CHalvexDlg::OnPaint()
{
    if (!IsIconic(hwnd_))
        return false;
    skin::PaintScope paint(hwnd_);
    const RECT client = ClientRect();
    DrawIcon(paint.Dc(), (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
             (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, icon_);
    return true;
}

void CHalvexDlg::OnDestroy()
{
    KillTimer(hwnd_, IDT_PROGRESS);
    KillTimer(hwnd_, IDT_REFRESH);
    worker_.Join();   // never unload the driver under the worker
    EndShutdownBlock();
    ShutdownNvAPI();
}

} // namespace halvex
