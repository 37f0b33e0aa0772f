// CHistogramCtrl: the scrolling history graph of the status page. A strip
// with a dark grid that moves 3 pixels left on every tick of its own timer
// and draws the average of the values received since the previous tick as
// one line segment. No scale or text inside; the owner shows the value.
//
// Use (the status page):
//   CHistogramCtrl graph;
//   graph.CreateFromSkin(page, 12594, nullptr, scale, L"Status", L"HistogramGpuClk",
//                        lo, top, 0x1C1C1C, 0x000000, 2, 0xFFBF00);
//   graph.SetInterval(interval * 1000);   // starts ticking
//   graph.AddValue(clock);                 // whenever the sensors are read
//   graph.SetRange(lo, top); graph.Clear(); // after a GPU change
// A graph whose range is not valid (minimum not below maximum) ignores
// values and scrolls its grid without a line; it never divides by its range.
// A graph that cannot be seen (hidden, or its page or window hidden) keeps
// ticking its trace but draws nothing: the ticks wait, as many as can still
// show, and are drawn at its next paint (or PictureDc), the same pixels.
#pragma once

#include "history_trace.h"

#include <deque>
#include "win_owners.h"
#include "wnd.h"

class CHistogramCtrl : public skin::CustomWnd {
public:
    static constexpr UINT_PTR kTickTimer = 16900;

    CHistogramCtrl() = default;

    // Places the graph at the layout rectangle section/key (scaled), style
    // child + visible + tab stop, with its colours and pen; the range only
    // when minimum < maximum. Ticks wait for SetInterval. False when the
    // window cannot be made; a picture that cannot be made leaves it blank.
    bool CreateFromSkin(HWND parent, int id, const wchar_t* layoutFile, double scale,
                        const wchar_t* section, const wchar_t* key, int minimum, int maximum,
                        COLORREF gridColour, COLORREF backgroundColour, int lineWidth,
                        COLORREF lineColour);

    // Values from minimum plot just above the bottom edge, maximum at the
    // top; minimum not below maximum leaves the graph without a range.
    void SetRange(int minimum, int maximum);
    // A new colour starts an empty picture (the trace is lost).
    void SetGridColour(COLORREF colour);
    void SetBackgroundColour(COLORREF colour);
    void SetLinePen(int width, COLORREF colour);
    // Queues v for the next tick; the caller keeps it within the range.
    void AddValue(int v);
    // Tick interval in milliseconds, 0 stops ticking; returns the previous one.
    int SetInterval(int milliseconds);
    // Drops the queued values and starts an empty picture.
    void Clear();

    // One tick now, as the timer does it.
    void Tick();
    // The graph's picture (client size) with every tick drawn, to read
    // back; null when blank.
    HDC PictureDc() const
    {
        DrawWaitingTicks();
        return picture_.Get();
    }
    const skin::HistoryTrace& Trace() const { return trace_; }

protected:
    bool OnPaint() override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void BuildPicture();
    void Draw(const skin::HistoryTrace::TickPlan& plan) const;
    void DrawWaitingTicks() const;

    skin::HistoryTrace trace_;
    skin::BitmapDc picture_;
    skin::Pen linePen_;
    RECT client_{};
    COLORREF backgroundColour_ = RGB(0, 0, 0);
    COLORREF gridColour_ = RGB(0, 0, 0);
    int interval_ = 0;
    // Ticks not drawn yet (the picture is drawn when it can be seen; drawing
    // them is what a paint or a read of the picture does first).
    mutable std::deque<skin::HistoryTrace::TickPlan> waiting_;
};
