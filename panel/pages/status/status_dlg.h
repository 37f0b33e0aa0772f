// StatusDlg: history graphs of the selected card's readings (template 139).
// Ten graphs with a value label each, four visible at a time in a 2 x 2
// arrangement; the vertical pager scrolls them by one row of two. The page
// samples the card on its own timer every "Interval" seconds, also while it
// is hidden, so the graphs hold the recent past when the user opens it.
#pragma once

#include "button_ctrl.h"
#include "control_static.h"
#include "histogram_ctrl.h"
#include "panel_page.h"
#include "slider_control2.h"
#include "status_card_win.h"
#include "status_rules.h"
#include "transparent_static2.h"
#include "win_owners.h"

#include <string>

class StatusDlg : public PanelPage {
public:
    static constexpr UINT_PTR kRefreshTimer = 12305;
    // Starts or stops the readings log of every GPU (the main window keeps it).
    static constexpr int kReadingsLogButton = 12637;

    // The fan page tells which fan the first fan graph shows (its swap flag).
    explicit StatusDlg(const FanPage* fanPage = nullptr) : PanelPage(139), fanPage_(fanPage) {}

    // After a GPU change: the pager back to its first row with the new
    // card's number of positions, every range again, every graph empty.
    void RelayoutForGpu();
    // The labels from the last sample.
    void RewriteTexts();

    void OnGpuChanged() override
    {
        RelayoutForGpu();
        RewriteTexts();
    }
    void OnTemperatureUnitChanged() override { RewriteTexts(); }
    // A new "Interval": the page's timer and its graphs take it at once.
    void OnRefreshIntervalChanged(int seconds) override;

protected:
    bool OnInitDialog() override;
    bool OnTimer(UINT_PTR id) override;
    bool OnScroll(int id, int code, bool vertical) override;
    bool OnClicked(int id) override;
    bool OnShowWindow(bool show, int status) override;
    bool OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

private:
    void Refresh();
    // The labels' own readings (base and boost clocks, fan speeds, base
    // voltage) are skipped while the page is hidden and read when it shows.
    void RefreshLabels();
    status::SampleOptions Options(bool labels) const;
    static constexpr UINT kRefreshLabelsMessage = WM_APP + 0x53;
    void ShowPosition(int position);
    void ApplyRanges(const status::Range ranges[status::kGraphCount]);
    // Adds a clock to its graph, widening the graph's range to hold it.
    void PlotClock(int order, int mhz);
    int SelectedGpu() const;
    // The log button's caption follows the log, however it was started.
    void ShowReadingsLogState();

    const FanPage* fanPage_;
    const COLORREF gridColour_ = RGB(0x1C, 0x1C, 0x1C);
    const COLORREF backgroundColour_ = RGB(0, 0, 0);
    const COLORREF lineColour_ = RGB(0, 191, 255);
    const int lineWidth_ = 2;

    status::Shown shown_;
    status::Sample sample_;
    int fanCount_ = 0;
    int powerMaximum_ = 0;
    status::Range ranges_[status::kGraphCount] = {};   // each graph's range now
    bool ticking_[status::kGraphCount] = {};           // the graphs that sample
    std::wstring captions_[status::kCaptionCount];
    CControlStatic slotFrames_[status::kSlotCount];
    CHistogramCtrl graphs_[status::kGraphCount];
    skin::Font textFont_;
    CTransparentStatic2 values_[status::kGraphCount];
    CSliderControl2 pager_;
    skin::Font buttonFont_;
    CButtonCtrl logButton_;
    bool logShownRunning_ = false;
    POINT graphSlots_[status::kSlotCount] = {};
    POINT textSlots_[status::kSlotCount] = {};
    bool timerRunning_ = false;
    bool labelsStale_ = false;
    bool sampled_ = false;   // sample_ holds a reading of the card
};
