/*
 * Drives the status page: one refresh timer samples the selected card, plots each reading on its
 * graph and rewrites the value labels only when one of the shown readings changes. OnInitDialog
 * builds the frames, graphs, labels, log button and pager from the skin, and starts the timer only
 * when a GPU exists. OnTimer runs Refresh, then ticks the graphs that sample, then brings the log
 * button in line. While the page is hidden only the plotted readings are read and labelsStale_ is
 * set; showing the page posts kRefreshLabelsMessage, whose handler reads the full sample. The
 * pager position maps each graph to one of four slots, and a GPU change rereads the ranges and
 * clears every graph.
 */
#include "status_dlg.h"

#include <algorithm>

#include "app_settings.h"
#include "settings_store.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "status_card_win.h"

using namespace status;

namespace {

constexpr wchar_t kSection[] = L"Status";
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr int kFrameId = -1;   // decoration only: never asked for by ID
constexpr wchar_t kLogStartCaption[] = L"LOG READINGS";
constexpr wchar_t kLogStopCaption[] = L"STOP LOG";

// The "Interval" setting is kept in seconds, but the timer wants milliseconds, so 2 becomes 2000.
int IntervalMs()
{
    return settings::ReadRefreshSeconds(settings::kCompany, settings::kApp) * 1000;
}

// Reads the skin rectangle named by prefix plus n, such as "Histogram3", scaled by s, and keeps
// only its top-left corner, because ShowPosition moves controls there without resizing them.
POINT SlotPoint(const wchar_t* prefix, int n, double s)
{
    const std::wstring key = prefix + std::to_wstring(n);
    const RECT r = ReadSkinRect(kSection, key.c_str(), s);
    return POINT{r.left, r.top};
}

} // namespace

int StatusDlg::SelectedGpu() const
{
    // Without a host the page reads GPU 0.
    return Host() ? Host()->SelectedGpu() : 0;
}

bool StatusDlg::OnInitDialog()
{
    CCDlg::OnInitDialog();
    const double s = GetScale();
    const int gpu = SelectedGpu();
    const bool hasGpu = Host() && Host()->GpuCount() > 0;

    // Frames first: the graphs and labels lie above them.
    const std::wstring ui = GetSkinPaths().uiFolder;
    for (int k = 0; k < kSlotCount; ++k) {
        const std::wstring key = L"StaticSlot" + std::to_wstring(k + 1);
        slotFrames_[k].CreateFromSkin(L"", hwnd_, kFrameId, nullptr, kSection, key.c_str(), ui.c_str(), s);
        // A frame that repaints must not paint over the labels lying on it.
        HWND frame = slotFrames_[k].GetSafeHwnd();
        SetWindowLongPtrW(frame, GWL_STYLE, GetWindowLongPtrW(frame, GWL_STYLE) | WS_CLIPSIBLINGS);
    }

    // Value-initialised, so without a GPU every samples flag is false and fanCount and
    // powerMaximum are 0: no graph ticks and power is never plotted, while the ranges fall back to
    // kNoRange.
    CardRanges card{};
    if (hasGpu) card = ReadCardRanges(gpu);
    else
        for (Range& r : card.range) r = kNoRange;
    fanCount_ = card.fanCount;
    powerMaximum_ = card.powerMaximum;
    const int interval = IntervalMs();
    for (int i = 0; i < kGraphCount; ++i) {
        graphs_[i].CreateFromSkin(hwnd_, kGraphs[i].graphId, nullptr, s, kSection, kGraphs[i].graphKey,
                                  card.range[i].minimum, card.range[i].maximum, gridColour_,
                                  backgroundColour_, lineWidth_, lineColour_);
        ranges_[i] = card.range[i];
        ticking_[i] = card.samples[i];   // ticked by the page's one timer
    }

    for (int c = 0; c < kCaptionCount; ++c)
        captions_[c] = ReadSkinText(kSection, kCaptions[c].key, kCaptions[c].defaultText);
    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, s, GetFontOffset()), FW_HEAVY);
    for (int i = 0; i < kGraphCount; ++i)
        values_[i].CreateFromSkin(kGraphs[i].initialText, SS_LEFT, hwnd_, kGraphs[i].labelId, nullptr,
                                  kSection, kGraphs[i].labelKey, textFont_.Get(), s, kTextColour);
    // Orders 4 to 9 start hidden, which matches the pager's first position, where SlotOf puts
    // order k in slot k.
    for (int i = kSlotCount; i < kGraphCount; ++i) {
        graphs_[i].Show(SW_HIDE);
        values_[i].Show(SW_HIDE);
    }

    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, s, GetFontOffset()));
    logButton_.CreateFromSkin(kLogStartCaption, hwnd_, kReadingsLogButton, nullptr, kSection,
                              L"ButtonReadingsLog", ui.c_str(), buttonFont_.Get(), s, CCButton::kPlain);
    // Without a GPU there is no log to start.
    logButton_.Enable(hasGpu);

    pager_.CreateFromSkin(TBS_VERT, hwnd_, kPagerId, nullptr, kSection, L"SliderPage", s,
                          CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                          CSliderControl2::kRestColour, CSliderControl2::kFillColour, 1, 4, 1);

    for (int k = 0; k < kSlotCount; ++k) {
        graphSlots_[k] = SlotPoint(L"Histogram", k + 1, s);
        textSlots_[k] = SlotPoint(L"TextStatic", k + 1, s);
    }

    // timerRunning_ records whether SetTimer succeeded; RefreshLabels and OnRefreshIntervalChanged
    // test it, so a page without a GPU never samples.
    if (hasGpu) timerRunning_ = SetTimer(hwnd_, kRefreshTimer, static_cast<UINT>(interval), nullptr) != 0;
    return true;
}

void StatusDlg::OnDestroy()
{
    CCDlg::OnDestroy();
    // Only a timer that was started is killed.
    if (timerRunning_) KillTimer(hwnd_, kRefreshTimer);
    timerRunning_ = false;
}

bool StatusDlg::OnTimer(UINT_PTR id)
{
    if (id != kRefreshTimer) return false;
    Refresh();
    // One timer for the page: each graph plots the sample just taken (a
    // graph out of sight only notes it, and draws when it shows).
    for (int i = 0; i < kGraphCount; ++i)
        if (ticking_[i]) graphs_[i].Tick();
    // The log can be started or stopped elsewhere, so each tick brings the button caption in line.
    ShowReadingsLogState();
    return true;
}

bool StatusDlg::OnClicked(int id)
{
    // Any other ID returns false and is left to other handlers.
    if (id != kReadingsLogButton || !Host()) return false;
    Host()->ToggleReadingsLog();
    ShowReadingsLogState();
    return true;
}

void StatusDlg::ShowReadingsLogState()
{
    const bool running = Host() && Host()->ReadingsLogRunning();
    // The caption is rewritten only when the log's state changed. logShownRunning_ starts false,
    // matching the start caption set in OnInitDialog.
    if (running == logShownRunning_) return;
    logShownRunning_ = running;
    SetWindowTextW(logButton_.GetSafeHwnd(), running ? kLogStopCaption : kLogStartCaption);
    InvalidateRect(logButton_.GetSafeHwnd(), nullptr, FALSE);
}

SampleOptions StatusDlg::Options(bool labels) const
{
    SampleOptions options;
    if (labels) {   // the base and boost flags change only the labels
        options.baseMode = settings::IsBaseModeOn(settings::kCompany, settings::kApp);
        options.boostMode = settings::IsBoostModeOn(settings::kCompany, settings::kApp);
    }
    // fansSwapped is passed even while the page is hidden, because it decides which fan feeds the
    // fan graphs.
    options.fansSwapped = fanPage_ && fanPage_->FansSwapped();
    return options;
}

void StatusDlg::Refresh()
{
    const bool labels = IsWindowVisible(hwnd_) != FALSE;
    // Reading into a copy of the last sample keeps the label-only fields when labels is false, so
    // texts rewritten later still show the last values read.
    Sample s = sample_;
    ReadSample(SelectedGpu(), Options(labels), labels, &fanCount_, s);
    if (!labels) labelsStale_ = true;

    // A reading that could not be taken skips its graph's tick; a clock
    // outside its graph's range widens the range first.
    if (IsRead(s.gpuClock) && s.gpuClock > 0) PlotClock(kGpuClock, s.gpuClock);
    if (IsRead(s.memClock) && s.memClock > 0) PlotClock(kMemClock, s.memClock);
    if (IsRead(s.temperature)) graphs_[kTemperature].AddValue(Clamp(s.temperature, 1, 127));
    const int fanGraphs[3] = {kFan1, kFan2, kFan3};
    // At least the first fan graph and at most three are fed. For example, fanCount_ 0 or 1 feeds
    // kFan1 only, and 2 feeds kFan1 and kFan2.
    for (int k = 0; k < 3 && k < std::max(1, fanCount_); ++k)
        if (IsRead(s.fanDuty[k])) graphs_[fanGraphs[k]].AddValue(Clamp(s.fanDuty[k], 1, 100));
    int millivolts = 0;
    if (IsRead(s.voltage) && VoltagePlotted(s.voltage, &millivolts)) graphs_[kVoltage].AddValue(millivolts);
    // Power is plotted only for a card with a positive power maximum.
    if (powerMaximum_ > 0 && IsRead(s.power)) graphs_[kPower].AddValue(Clamp(s.power, 1, 500));
    if (IsRead(s.gpuUsage)) graphs_[kGpuUsage].AddValue(Clamp(s.gpuUsage, 1, 100));
    if (IsRead(s.memUsage)) graphs_[kMemUsage].AddValue(Clamp(s.memUsage, 1, 100));

    sample_ = s;
    sampled_ = true;
    // Only the eight readings ShownOf keeps take part in the comparison.
    const Shown now = ShownOf(s);
    if (now == shown_) return;   // a fan speed or base clock alone rewrites nothing
    shown_ = now;
    RewriteTexts();
}

bool StatusDlg::OnShowWindow(bool show, int /*status*/)
{
    // Read once the page is on the screen, so showing it waits for nothing.
    if (show && labelsStale_) PostMessageW(hwnd_, kRefreshLabelsMessage, 0, 0);
    return false;
}

bool StatusDlg::OnAppMessage(UINT msg, WPARAM, LPARAM, LRESULT* result)
{
    if (msg != kRefreshLabelsMessage) return false;
    // The page may have been hidden again, or its labels already read, before the posted message
    // arrives, so both conditions are checked again.
    if (labelsStale_ && IsWindowVisible(hwnd_)) RefreshLabels();
    *result = 0;
    return true;
}

void StatusDlg::RefreshLabels()
{
    if (!timerRunning_) return;   // no GPU: the initial texts stay
    // Reads straight into sample_ with every label field. Nothing is plotted here, so the graphs
    // still get values only from the timer.
    ReadSample(SelectedGpu(), Options(true), true, &fanCount_, sample_);
    sampled_ = true;
    labelsStale_ = false;
    // shown_ matches the new sample, so the next Refresh does not rewrite the same texts again.
    shown_ = ShownOf(sample_);
    RewriteTexts();
}

void StatusDlg::RewriteTexts()
{
    // The initial texts stay until a sample was taken: an empty sample is no reading.
    if (!hwnd_ || !Host() || Host()->GpuCount() <= 0 || !sampled_) return;
    const bool fahrenheit = Host()->IsFahrenheit();
    for (int i = 0; i < kGraphCount; ++i) {
        const std::wstring text = LabelText(i, sample_, captions_, fahrenheit);
        wchar_t current[260] = {};
        // Comparing with the current window text avoids repainting a label whose text did not
        // change.
        GetWindowTextW(values_[i].GetSafeHwnd(), current, 260);
        if (text != current) values_[i].SetText(text.c_str());   // each set repaints at once
    }
}

bool StatusDlg::OnScroll(int id, int /*code*/, bool vertical)
{
    if (id != kPagerId || !vertical) return false;
    ShowPosition(pager_.GetPos());
    return true;
}

void StatusDlg::ShowPosition(int position)
{
    for (int i = 0; i < kGraphCount; ++i) {
        // -1 means the graph lies outside the two rows in view, or is a fan graph the card lacks.
        // For example, at position 2 order 5 goes to slot 3 and order 1 is hidden.
        const int k = SlotOf(i, position, fanCount_);
        if (k < 0) {
            graphs_[i].Show(SW_HIDE);
            values_[i].Show(SW_HIDE);
            continue;
        }
        // SWP_SHOWWINDOW shows a graph that was hidden at the previous position; size and Z order
        // stay.
        const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
        SetWindowPos(graphs_[i].GetSafeHwnd(), nullptr, graphSlots_[k].x, graphSlots_[k].y, 0, 0, flags);
        SetWindowPos(values_[i].GetSafeHwnd(), nullptr, textSlots_[k].x, textSlots_[k].y, 0, 0, flags);
        // The label's background is reset and the label invalidated, so it repaints over its new
        // place.
        values_[i].ResetBackground();
        values_[i].Invalidate(true);
    }
}

void StatusDlg::RelayoutForGpu()
{
    if (!hwnd_) return;
    const int gpu = SelectedGpu();
    const CardRanges card = ReadCardRanges(gpu);
    fanCount_ = card.fanCount;
    powerMaximum_ = card.powerMaximum;
    // With one fan or none there are 8 graphs, and position 3 already shows the last two rows, so
    // the pager runs 1..3.
    pager_.SetRange(1, PagerMaximumAfterGpuChange(fanCount_), true);
    // Back to position 1, so no slot shows a graph the new card lacks.
    pager_.SetPos(1);
    ShowPosition(1);
    // ApplyRanges also clears each graph, so the previous card's values are not drawn against the
    // new ranges.
    ApplyRanges(card.range);
}

void StatusDlg::ApplyRanges(const Range ranges[kGraphCount])
{
    for (int i = 0; i < kGraphCount; ++i) {
        ranges_[i] = ranges[i];
        graphs_[i].SetRange(ranges[i].minimum, ranges[i].maximum);
        graphs_[i].Clear();
    }
}

void StatusDlg::PlotClock(int order, int mhz)
{
    // Example: range {139, 2000} and 2100 MHz give {139, 2362}. A clock inside the range leaves
    // the graph's range untouched.
    const Range held = RangeHolding(ranges_[order], mhz);
    if (held.minimum != ranges_[order].minimum || held.maximum != ranges_[order].maximum) {
        ranges_[order] = held;
        graphs_[order].SetRange(held.minimum, held.maximum);
    }
    graphs_[order].AddValue(mhz);
}

void StatusDlg::OnRefreshIntervalChanged(int seconds)
{
    // Without a running timer nothing is started here.
    if (!hwnd_ || !timerRunning_) return;
    const int interval = seconds * 1000;
    // SetTimer with the running timer's ID replaces its interval.
    SetTimer(hwnd_, kRefreshTimer, static_cast<UINT>(interval), nullptr);   // the graphs' ticks too
}
