// The history graph's plotting maths, without a window: the value range,
// the values waiting for the next tick, and what each tick draws (the grid
// column that scrolls in and the trace segment). CHistogramCtrl
// (histogram_ctrl.h) does the drawing.
//
// Geometry: the picture scrolls 3 pixels left per tick; the grid pitch is 13
// pixels; the newest segment runs from right - 14 to right - 11.
#pragma once

#include "skin_values.h"

#include <cstdint>
#include <vector>

namespace skin {

constexpr int kHistoryScrollStep = 3;
constexpr int kHistoryGridPitch = 13;

class HistoryTrace {
public:
    // A range needs minimum < maximum; any other leaves the trace without
    // one: it then ignores values and its ticks plot nothing.
    void SetRange(int minimum, int maximum);
    bool HasRange() const { return rangeSet_; }
    uint32_t RangeSize() const { return rangeSize_; }

    // Queues v for the next tick (ignored without a range).
    void AddValue(int v);
    void DropValues();
    uint64_t PendingCount() const { return pendingCount_; }

    // A new, empty picture: no point yet, the grid back at its first phase
    // (the columns below), so its lines meet those the ticks add.
    void Restart();
    // Where a new picture's grid lines are.
    std::vector<int> GridColumns(const Rect& client) const;   // x = left - 1, left + 12, ...
    std::vector<int> GridRows(const Rect& client) const;      // y = top - 1, top + 12, ...

    struct Segment {
        int x0, y0, x1, y1;
    };
    struct TickPlan {
        int gridColumn = 0;        // x of the vertical grid line drawn this tick
        bool hasSegment = false;   // a range and at least one value so far
        Segment segment{};
    };
    // One tick: averages the queued values (none: the previous level
    // again) and says what to draw after the picture has scrolled.
    TickPlan Tick(const Rect& client);

    // y of an average (value - minimum + 1) on a client whose bottom is bottom.
    int PlotY(int bottom, uint32_t average) const;
    int LastY() const { return lastY_; }
    int GridPhase() const { return gridPhase_; }

private:
    bool rangeSet_ = false;
    uint32_t rangeSize_ = 0;
    long long valueOffset_ = 0;   // minimum - 1, which an int minimum may pass
    // The values since the last tick, as their wrapping 32-bit sum and
    // their count: all a tick needs, in constant memory however long the
    // graph waits for its first tick.
    uint32_t pendingSum_ = 0;
    uint64_t pendingCount_ = 0;
    bool hasPoint_ = false;
    int lastY_ = 0;
    int prevY_ = 0;
    int gridPhase_ = 0;
};

} // namespace skin
