/*
 * The overclock page's dialog: it builds skinned sliders, labels and buttons, and moves values
 * between them and an ocpage::PageState. Each action follows the same pattern: ReadControls copies
 * the controls into state_, a model function works on state_ through a GpuCard for the selected
 * GPU, and ShowState puts the result back on screen. Save also releases the crash guard, asks
 * before a uniform offset replaces a user curve, applies, and saves the profile. The profile is
 * saved at once when no clock-offset worker runs, or at OnBusyEnded when one does, with
 * saveNoticeDue_ carrying that across. With the TryOverclock setting on, Save and CurveApplied
 * start a trial whose revert goes through RevertTrial.
 */
#include "oc_dlg.h"

#include "app_settings.h"
#include "busy_protocol.h"
#include "crash_guard_store.h"
#include "main_ids.h"
#include "oc_card_win.h"
#include "process_utils.h"
#include "profile_host.h"
#include "profile_values.h"
#include "settings_store.h"
#include "skin_files.h"
#include "skin_fonts.h"

#include <shellapi.h>

#include <cwchar>

using namespace ocpage;

namespace {

// Layout keys come from one section and display texts from the other; the two are looked up
// separately.
constexpr wchar_t kLayoutSection[] = L"Overclock";
constexpr wchar_t kTextSection[] = L"OverClock";

// Layout and text keys of the six quantities, in ocpage::Quantity order, with
// the texts shown before the first refresh.
struct QuantityKeys {
    const wchar_t* name;          // "Textlabel" + name, "Slider" + name, text-file key
    const wchar_t* label;         // default label
    const wchar_t* unit;
    const wchar_t* value;
};
// Indexed by quantity number q, the same index as state_.slider and the control arrays.
constexpr QuantityKeys kQuantities[kQuantityCount] = {
    {L"GpuClk", L"GPU Clock Offset", L"MHz", L"+2400"},
    {L"MemClk", L"Memory Clock Offset", L"MHz", L"+3000"},
    {L"GpuVolt", L"GPU Voltage Offset", L"%", L"+100"},
    {L"FrameRate", L"Frame Rate Target", L"FPS", L"MAX"},
    {L"TempTarget", L"GPU Temp Target", L"'C", L"92"},
    {L"PwrTarget", L"Power Target", L"%", L"115"},
};

// Text colours: headings muted, values bright, units muted.
constexpr COLORREF kLabelColour = RGB(0x8B, 0x93, 0xA1);
constexpr COLORREF kValueColour = RGB(0xEC, 0xEE, 0xF2);
constexpr COLORREF kUnitColour = RGB(0x8B, 0x93, 0xA1);
// The crash guard's notice: a warning, not a reading.
constexpr COLORREF kNoticeColour = RGB(0xF5, 0xB0, 0x32);

// The scanner launch polls up to 15 times 200 ms, about 3 s, for the process to appear.
constexpr wchar_t kScannerExe[] = L"zentrac.exe";
constexpr int kScannerPolls = 15;
constexpr DWORD kScannerPollMs = 200;

// Builds a skin key, e.g. Key(L"Slider", L"GpuClk") gives "SliderGpuClk".
std::wstring Key(const wchar_t* prefix, const wchar_t* name) { return std::wstring(prefix) + name; }

// Adds a plus sign to zero and positive values: 150 gives "+150", 0 gives "+0", and -20 stays
// "-20".
std::wstring SignedMHz(int mhz) { return (mhz >= 0 ? L"+" : L"") + std::to_wstring(mhz); }

// Compares only what the user sets, namely slider positions and the two flags; ranges, enabled
// states and units are ignored. Save uses it to offer a trial only when something differs from the
// card.
bool SameSettings(const PageState& a, const PageState& b)
{
    for (int q = 0; q < kQuantityCount; ++q)
        if (a.slider[q].position != b.slider[q].position) return false;
    return a.linked == b.linked && a.prioritize == b.prioritize;
}

// What the model asks of the panel, for one apply on the selected GPU.
class HostPanel : public Panel {
public:
    // The GPU is taken once here, so every offset and Linked write of this apply goes to the GPU
    // selected when the apply began.
    explicit HostPanel(PanelHost& host) : host_(host), gpu_(host.SelectedGpu()) {}
    void BeginBusy() override { host_.PostBusyBegin(); }
    void ApplyClockOffset(int domain, int offsetMHz) override { host_.ApplyClockOffset(gpu_, domain, offsetMHz, true); }
    void StoreLinked(bool linked) override
    {
        // Stored per GPU as text "1" or "0"; RefreshOverclockPage and Save read it back as an int
        // and compare it with 1.
        settings::WriteGpuText(gpu_, settings::kCompany, settings::kApp, L"Linked", linked ? L"1" : L"0");
    }

private:
    PanelHost& host_;
    int gpu_;
};

} // namespace

// The base dialog is set up before the controls, and the tooltips come last because they attach to
// the button windows that CreateControls makes.
bool OCDlg::OnInitDialog()
{
    CCDlg::OnInitDialog();
    CreateControls();
    SetupTooltips();
    return true;
}

void OCDlg::CreateControls()
{
    const double s = GetScale();
    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, s, GetFontOffset()));
    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, s, GetFontOffset()), FW_HEAVY);
    HFONT text = textFont_.Get();

    for (int q = 0; q < kQuantityCount; ++q) {
        const QuantityKeys& k = kQuantities[q];
        const Slider& v = state_.slider[q];
        // Slider IDs run from kFirstSlider in quantity order, which lets OnScroll map an ID back
        // to its quantity. Range and position come from state_.
        sliders_[q].CreateFromSkin(0, hwnd_, kFirstSlider + q, nullptr, kLayoutSection, Key(L"Slider", k.name).c_str(), s,
                                   CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                                   CSliderControl2::kRestColour, CSliderControl2::kFillColour, v.minimum, v.maximum,
                                   v.position);
        // The label text comes from the text file, with the table's label as the fallback.
        const std::wstring label = ReadSkinText(kTextSection, k.name, k.label);
        labels_[q].CreateFromSkin(label.c_str(), 1, hwnd_, -1, nullptr, kLayoutSection,
                                  Key(L"Textlabel", k.name).c_str(), text, s, kLabelColour);
        units_[q].CreateFromSkin(k.unit, 0, hwnd_, kFirstUnitText + q, nullptr, kLayoutSection,
                                 Key(L"Textunit", k.name).c_str(), text, s, kUnitColour);
        values_[q].CreateFromSkin(k.value, 2, hwnd_, kFirstValueText + q, nullptr, kLayoutSection,
                                  Key(L"Textvalue", k.name).c_str(), text, s, kValueColour);
    }
    const std::wstring linked = ReadSkinText(kTextSection, L"Linked", L"Linked");
    const std::wstring prioritize = ReadSkinText(kTextSection, L"Prioritize", L"Prioritize");
    linkedLabel_.CreateFromSkin(linked.c_str(), 2, hwnd_, -1, nullptr, kLayoutSection, L"TextlabelLinked", text, s,
                                kValueColour);
    prioritizeLabel_.CreateFromSkin(prioritize.c_str(), 2, hwnd_, -1, nullptr, kLayoutSection,
                                    L"TextlabelPrioritize", text, s, kValueColour);

    const std::wstring curve = ReadSkinText(kTextSection, L"Curve", L"Curve");
    curve_.CreateFromSkin(curve.c_str(), hwnd_, kCurve, nullptr, kLayoutSection, L"ButtonCurve", nullptr,
                          buttonFont_.Get(), s, CCButton::kPlain);
    // Hidden until RefreshOverclockPage finds a card answering on the VF curve path.
    curve_.Show(SW_HIDE);
    scan_.CreateFromSkin(L"Zentrac", hwnd_, kScan, nullptr, kLayoutSection, L"ButtonZentrac", nullptr, s,
                         CCButton::kPlain);
    save_.CreateFromSkin(L"Save", hwnd_, kSave, nullptr, kLayoutSection, L"ButtonSave", nullptr, buttonFont_.Get(), s,
                         CCButton::kPlain);
    reset_.CreateFromSkin(L"Reset", hwnd_, kReset, nullptr, kLayoutSection, L"ButtonReset", nullptr,
                          buttonFont_.Get(), s, CCButton::kPlain);
    linked_.CreateFromSkin(L"", hwnd_, kLinked, nullptr, kLayoutSection, L"ButtonLinked", nullptr, buttonFont_.Get(),
                           s, CCButton::kTwoState);
    prioritize_.CreateFromSkin(L"", hwnd_, kPrioritize, nullptr, kLayoutSection, L"ButtonPrioritize", nullptr,
                               buttonFont_.Get(), s, CCButton::kTwoState);

    // The notice and its button start hidden; ShowGuardNotice shows them only while the guard
    // holds offsets for the selected GPU.
    guardNotice_.CreateFromSkin(L"", 0, hwnd_, kGuardNotice, nullptr, kLayoutSection, L"TextStaticCrashGuard", text,
                                s, kNoticeColour);
    const std::wstring again = ReadSkinText(kTextSection, L"ApplyAgain", L"Apply again");
    applyAgain_.CreateFromSkin(again.c_str(), hwnd_, kApplyAgain, nullptr, kLayoutSection, L"ButtonApplyAgain", nullptr,
                               buttonFont_.Get(), s, CCButton::kPlain);
    guardNotice_.Show(SW_HIDE);
    applyAgain_.Show(SW_HIDE);
    saveNotice_.Create(hwnd_, kSaveNotice, kLayoutSection, L"TextStaticSaveNotice", text, s);
}

// Shows the guard's held graphics and memory offsets, e.g. "Held back after an unclean end: +150 /
// +500 MHz". Both controls are hidden when nothing is held or no GPU is present.
void OCDlg::ShowGuardNotice()
{
    if (!Host()) return;
    const int gpu = Host()->SelectedGpu();
    crashguard::RegistryStore guard(settings::kCompany, settings::kApp);
    const bool held = Host()->GpuCount() > 0 && crashguard::IsHeld(guard, gpu);
    if (held) {
        const std::wstring text =
            ReadSkinText(kTextSection, L"CrashGuardNotice", L"Held back after an unclean end:") + L" " +
            SignedMHz(crashguard::HeldOffset(guard, gpu, crashguard::kGraphicsDomain)) + L" / " +
            SignedMHz(crashguard::HeldOffset(guard, gpu, crashguard::kMemoryDomain)) + L" MHz";
        // The text is only rewritten while held; when hidden, the old text stays but is not shown.
        guardNotice_.SetText(text.c_str());
    }
    guardNotice_.Show(held ? SW_SHOW : SW_HIDE);
    applyAgain_.Show(held ? SW_SHOW : SW_HIDE);
}

// Applies again what the crash guard held back for the selected GPU, in one of two ways. If the
// profile stores a non-empty CClkCurve for this GPU, the guard is released before the profile is
// applied, so the apply goes through in full. Otherwise the held offsets go onto the two clock
// sliders and Save(true) sends them, which also releases the guard.
void OCDlg::ApplyHeldOffsets()
{
    if (!Host()) return;
    crashguard::RegistryStore guard(settings::kCompany, settings::kApp);
    const int gpu = Host()->SelectedGpu();
    // What was held back was a curve of the user's own: the active profile
    // again, now without holding anything back, puts it back point by point.
    std::wstring curve;
    const std::wstring curveName = profiles::ProfileValueName(Host()->CurrentProfile(), L"CClkCurve");
    // The read must return 0 and give non-empty text for the curve path to be taken.
    if (settings::ReadGpuLongText(gpu, settings::kCompany, settings::kApp, curveName.c_str(), curve) == 0 &&
        !curve.empty()) {
        crashguard::Release(guard, gpu);
        Host()->Profiles().ApplyProfile(gpu, Host()->CurrentProfile());
        ShowGuardNotice();
        return;
    }
    // The controls are read first so that the other sliders keep what the user set; only the two
    // clock positions are replaced.
    ReadControls();
    state_[kGpuClk].SetPosition(crashguard::HeldOffset(guard, gpu, crashguard::kGraphicsDomain));
    state_[kMemClk].SetPosition(crashguard::HeldOffset(guard, gpu, crashguard::kMemoryDomain));
    ShowState();
    Save(true);
}

// Copies every slider position and both check states into state_. Each handler calls this before a
// model function, so moves not yet saved are kept.
void OCDlg::ReadControls()
{
    for (int q = 0; q < kQuantityCount; ++q)
        state_.slider[q].position = sliders_[q].GetPos();
    state_.linked = linked_.IsChecked();
    state_.prioritize = prioritize_.IsChecked();
}

// Writes state_ back to the controls, touching a control only where it differs, then sets every
// value text and unit text from the model.
void OCDlg::ShowState()
{
    for (int q = 0; q < kQuantityCount; ++q) {
        const Slider& v = state_.slider[q];
        CSliderControl2& slider = sliders_[q];
        // Some trackbars place the thumb for a new range only when the
        // position really changes: step aside first.
        const bool newRange = slider.GetRangeMin() != v.minimum || slider.GetRangeMax() != v.maximum;
        if (newRange) {
            slider.SetRange(v.minimum, v.maximum, false);
            // Example: the range becomes -200..1000 and the wanted position is -200. The thumb is
            // parked at 1000 first, so the later SetPos is a real change.
            slider.SetPos(v.position == v.minimum ? v.maximum : v.minimum, false);
        }
        // A repaint happens only when the range or the position changed.
        if (newRange || slider.GetPos() != v.position) {
            slider.SetPos(v.position);
            slider.Invalidate(false);
        }
        // IsWindowEnabled returns a BOOL, so it is turned into a bool before being compared with
        // v.enabled.
        if ((IsWindowEnabled(slider.GetSafeHwnd()) != FALSE) != v.enabled)
            slider.Enable(v.enabled);
        const Quantity quantity = static_cast<Quantity>(q);
        values_[q].SetText(ValueText(state_, quantity).c_str());
        units_[q].SetText(UnitText(state_, quantity).c_str());
    }
    if (linked_.IsChecked() != state_.linked) linked_.SetChecked(state_.linked);
    if (prioritize_.IsChecked() != state_.prioritize) prioritize_.SetChecked(state_.prioritize);
}

// ReadControls runs first, so a slider whose card read fails keeps its on-screen position rather
// than an older state_. The Linked flag comes from this GPU's stored setting and not from the
// button.
void OCDlg::RefreshOverclockPage()
{
    if (!IsWindow() || !Host()) return;
    const int gpu = Host()->SelectedGpu();
    GpuCard card(gpu);
    ReadControls();
    const bool linked =
        settings::ReadGpuInt(gpu, settings::kCompany, settings::kApp, L"Linked", 0) == 1;
    RefreshFromCard(card, linked, Host()->IsFahrenheit(), &state_);
    ShowState();
    ShowGuardNotice();
    // The curve editor is for cards whose graphics clock is a VF curve.
    const Read vfMax = card.ClockInfo(kGraphicsDomain, 3);
    // Shown only with a GPU present and a positive kind-3 clock read, the same test RefreshClock
    // uses to pick the VF path.
    curve_.Show(Host()->GpuCount() > 0 && vfMax && *vfMax > 0 ? SW_SHOW : SW_HIDE);
}

void OCDlg::OnGpuChanged()
{
    RefreshOverclockPage();
    // An open curve editor reloads so that it shows the newly selected GPU.
    if (curveDlg_.IsOpen()) curveDlg_.ReloadFromCard();
}

void OCDlg::OnBusyEnded()
{
    RefreshOverclockPage();
    if (curveDlg_.IsOpen()) curveDlg_.ReloadFromCard();
    // The notice that Save deferred is given once, when the busy period that wrote the profile
    // ends; the flag is cleared either way.
    if (saveNoticeDue_ && Host()) saveNotice_.TellLaterFrom(*Host());
    saveNoticeDue_ = false;
}

void OCDlg::OpenCurveEditor()
{
    if (!Host() || !curve_.IsVisible()) return;   // no VF curve on this card
    curveDlg_.Open(*Host(), this, hwnd_, GetScale());
}

// Asked with the main window as owner; only a Yes returns true.
bool OCDlg::ConfirmCurveReplaced()
{
    const std::wstring question = ReadSkinText(
        L"Curve", L"Replace", L"The card holds a curve of its own. Replace it by one offset for every point?");
    // Not titled "Kestrovan" alone: other programs find the panel by that title.
    const std::wstring caption = ReadSkinText(L"Curve", L"ReplaceTitle", L"Replace the curve") + L" - Kestrovan";
    return MessageBoxW(Host()->MainWindow(), question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Changes only the page state; the card is not touched here. The Reset button follows this with
// Save(false).
void OCDlg::ResetToDefaults()
{
    if (!Host()) return;
    GpuCard card(Host()->SelectedGpu());
    ReadControls();
    ocpage::ResetToDefaults(card, &state_);
    ShowState();
}

// ApplySettings always starts a busy period through HostPanel. When no worker will end it, the
// wait box is completed here and the page rereads the card. Uses Host() without checking it, so
// callers check first.
int OCDlg::Apply()
{
    GpuCard card(Host()->SelectedGpu());
    HostPanel panel(*Host());
    ReadControls();
    const int workers = ApplySettings(card, panel, &state_);
    ShowState();
    if (workers == 0) {
        // No busy unit will end this period: complete the wait box now and
        // show what the card took.
        PostMessageW(Host()->MainWindow(), mainwnd::kBusyPeriodMessage, busy::kCompleteWParam, busy::kCompleteLParam);
        RefreshOverclockPage();
    }
    return workers;
}

void OCDlg::ApplyOverclockSettings()
{
    if (Host()) Apply();
}

// Applies the page to the selected GPU and saves the profile, optionally as a trial the user must
// confirm.
void OCDlg::Save(bool offerTrial)
{
    if (!Host()) return;
    const int gpu = Host()->SelectedGpu();
    // The user's own offsets from now on: whatever the crash guard held back
    // is no longer offered.
    crashguard::RegistryStore guard(settings::kCompany, settings::kApp);
    // Released before applying, so the offsets now sent are no longer offered by the guard notice.
    crashguard::Release(guard, gpu);
    // Moving the graphics slider replaces a curve of the user's own: only
    // with a yes; a no keeps the curve and saves the rest.
    ReadControls();
    if (state_.graphicsCurve && state_[kGpuClk].MovedByUser() && !ConfirmCurveReplaced()) {
        // A No puts the graphics slider back to the position last read from the card, so only the
        // other settings change.
        state_[kGpuClk].SetPosition(state_[kGpuClk].readPosition);
        ShowState();
    }
    // What the card has now, for a trial's way back.
    PageState before = state_;
    // A trial needs the caller's consent, a GPU, and the TryOverclock setting equal to 1.
    const bool trial = offerTrial && Host()->GpuCount() > 0 &&
                       settings::ReadAppInt(settings::kCompany, settings::kApp, L"TryOverclock", 0) == 1;
    if (trial) {
        GpuCard card(gpu);
        const bool linked = settings::ReadGpuInt(gpu, settings::kCompany, settings::kApp, L"Linked", 0) == 1;
        RefreshFromCard(card, linked, Host()->IsFahrenheit(), &before);
    }
    // With clock-offset workers running, the end of the busy period saves the
    // profile once they have written; a snapshot now would miss their offsets.
    if (Apply() == 0) {
        Host()->SaveProfile(Host()->CurrentProfile());
        saveNotice_.TellFrom(*Host());
    } else {
        saveNoticeDue_ = true;
    }
    // A trial is offered only when the settings actually change. Clearing trialCurve_ makes
    // RevertTrial take the settings path rather than the curve path.
    if (trial && !SameSettings(before, state_)) {
        trialCurve_.clear();
        trialBefore_ = before;
        trialGpu_ = gpu;
        trialBox_.StartTrial(Host()->MainWindow(), this);
    }
    ShowGuardNotice();
}

// Puts back what a trial replaced. It returns false, leaving the revert undone, only while a busy
// period runs. A trial made on another GPU is dropped without reverting.
bool OCDlg::RevertTrial()
{
    if (!Host()) return true;
    // The settings belong to the GPU they were tried on; the panel may be
    // finishing the Save's busy period.
    if (Host()->SelectedGpu() != trialGpu_) {
        trialCurve_.clear();
        return true;
    }
    if (Host()->BusyPeriodRuns()) return false;
    if (!trialCurve_.empty()) {
        // The busy period begins before the curve points are applied, the same order that
        // ApplySettings keeps.
        Host()->PostBusyBegin();
        Host()->ApplyCurvePoints(trialGpu_, kGraphicsDomain, trialCurve_, true);
        trialCurve_.clear();
        return true;
    }
    // The settings path restores the pre-trial state and applies it; the profile is saved here
    // only when no worker runs.
    state_ = trialBefore_;
    ShowState();
    if (Apply() == 0) Host()->SaveProfile(Host()->CurrentProfile());
    return true;
}

// Called after the curve editor applied a curve on gpu. The guard is always released; a trial,
// whose way back is previous, starts only with TryOverclock equal to 1.
void OCDlg::CurveApplied(int gpu, const std::vector<VfPointOffset>& previous)
{
    crashguard::RegistryStore guard(settings::kCompany, settings::kApp);
    crashguard::Release(guard, gpu);   // the user's own offsets from now on, as a Save
    if (settings::ReadAppInt(settings::kCompany, settings::kApp, L"TryOverclock", 0) != 1) return;
    trialCurve_ = previous;
    trialGpu_ = gpu;
    trialBox_.StartTrial(Host()->MainWindow(), this);
}

// Launches the scanner from the program folder only when it is not already running. The GPU is
// passed 1-based, so GPU 0 gives "/G1".
void OCDlg::StartScanner()
{
    if (!IsProcessAbsent(kScannerExe)) return;
    const std::wstring& folder = GetSkinPaths().programFolder;
    const std::wstring scanner = folder + kScannerExe;
    wchar_t arguments[16];
    swprintf(arguments, 16, L"/G%d", (Host() ? Host()->SelectedGpu() : 0) + 1);
    ShellExecuteW(hwnd_, L"open", scanner.c_str(), arguments, folder.c_str(), SW_SHOWNORMAL);
    // Waits on this thread, up to the poll limit, for the process to appear.
    for (int i = 0; i < kScannerPolls && IsProcessAbsent(kScannerExe); ++i)
        Sleep(kScannerPollMs);
}

// True for every control ID it handles. Linked and Prioritize only flip their buttons; the card
// sees them at the next Save.
bool OCDlg::OnClicked(int id)
{
    switch (id) {
    case kSave:
        Save(true);
        return true;
    case kReset:
        ResetToDefaults();
        // Reset applies and saves at once, but without offering a trial.
        Save(false);
        return true;
    case kApplyAgain:
        ApplyHeldOffsets();
        return true;
    case kLinked:
        linked_.SetChecked(!linked_.IsChecked());
        return true;
    case kPrioritize:
        prioritize_.SetChecked(!prioritize_.IsChecked());
        return true;
    case kScan:
        StartScanner();
        return true;
    case kCurve:
        OpenCurveEditor();
        return true;
    default:
        return false;
    }
}

// Handles horizontal moves of the six sliders only; any other scroll is left to the caller. With
// Linked on, FollowSliders moves the temperature slider after the power slider.
bool OCDlg::OnScroll(int id, int /*code*/, bool vertical)
{
    if (vertical || id < kFirstSlider || id >= kFirstSlider + kQuantityCount) return false;
    if (!Host()) return true;
    GpuCard card(Host()->SelectedGpu());
    ReadControls();
    FollowSliders(card, &state_);
    ShowState();
    // The channel's two colours change along its whole length, not only
    // around the thumb the trackbar repaints.
    sliders_[id - kFirstSlider].Invalidate(false);
    return true;
}

bool OCDlg::OnShowWindow(bool show, int status)
{
    // The editor belongs to this page: it goes when the page goes (another
    // page, the tray), dropping what was not applied.
    if (!show) curveDlg_.Close();
    // What the user sees on coming back is the card's state, not unsaved positions.
    if (show) RefreshOverclockPage();
    return CCDlg::OnShowWindow(show, status);
}

void OCDlg::SetupTooltips()
{
    if (!tooltip_.Exists() && tooltip_.Create(hwnd_)) {
        const std::wstring scan = ReadSkinText(L"Button", L"ButtonZentracTip", L"Zentrac");
        const std::wstring save = ReadSkinText(L"Button", L"ButtonSaveTip", L"Save");
        const std::wstring reset = ReadSkinText(L"Button", L"ButtonResetTip", L"Reset");
        tooltip_.AddTool(scan_.GetSafeHwnd(), scan.c_str());
        tooltip_.AddTool(save_.GetSafeHwnd(), save.c_str());
        tooltip_.AddTool(reset_.GetSafeHwnd(), reset.c_str());
    }
    // Runs on every call, so calling this again picks up a changed tooltip setting.
    tooltip_.Activate(settings::AreToolTipsOn(settings::kCompany, settings::kApp));
}

bool OCDlg::PreTranslateMessage(MSG* msg)
{
    // Mouse messages are passed to the tooltip only while relaying is on and the tooltip exists.
    if (tooltipRelay_ && tooltip_.Exists() &&
        (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP))
        tooltip_.RelayEvent(*msg);
    return CCDlg::PreTranslateMessage(msg);
}
