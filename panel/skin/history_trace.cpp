#include "history_trace.h"

#include <algorithm>

namespace skin {
namespace {

// Values far above the range plot above the top edge; this far is enough
// for a line that leaves the picture, and keeps GDI coordinates sane.
constexpr int kHighestPlotY = -16;

int PositiveMod(long long a, int m)
{
    const long long r = a % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

std::vector<int> LinesFrom(int first, int end)
{
    std::vector<int> lines;
    for (int v = first; v < end; v += kHistoryGridPitch) lines.push_back(v);
    return lines;
}

} // namespace

void HistoryTrace::SetRange(int minimum, int maximum)
{
    if (minimum >= maximum) {
        rangeSet_ = false;
        rangeSize_ = 0;
        valueOffset_ = 0;
        DropValues();
        return;
    }
    rangeSet_ = true;
    rangeSize_ = static_cast<uint32_t>(static_cast<long long>(maximum) - minimum + 1);
    valueOffset_ = static_cast<long long>(minimum) - 1;
}

void HistoryTrace::AddValue(int v)
{
    if (!rangeSet_) return;
    // Stored as the unsigned distance from the offset: the caller keeps v in range.
    pendingSum_ += static_cast<uint32_t>(static_cast<long long>(v) - valueOffset_);
    ++pendingCount_;
}

void HistoryTrace::DropValues()
{
    pendingSum_ = 0;
    pendingCount_ = 0;
}

void HistoryTrace::Restart()
{
    hasPoint_ = false;
    lastY_ = prevY_ = 0;
    gridPhase_ = 0;   // the phase of GridColumns' lines
}

std::vector<int> HistoryTrace::GridColumns(const Rect& client) const
{
    return LinesFrom(client.left - 1, client.right);
}

std::vector<int> HistoryTrace::GridRows(const Rect& client) const
{
    return LinesFrom(client.top - 1, client.bottom);
}

int HistoryTrace::PlotY(int bottom, uint32_t average) const
{
    if (!rangeSet_ || rangeSize_ == 0) return bottom;
    const long long y = bottom - static_cast<long long>(bottom) * average / rangeSize_;
    return static_cast<int>(std::max<long long>(y, kHighestPlotY));
}

HistoryTrace::TickPlan HistoryTrace::Tick(const Rect& client)
{
    TickPlan plan;
    gridPhase_ -= kHistoryScrollStep;
    if (gridPhase_ < 0) gridPhase_ += kHistoryGridPitch;
    plan.gridColumn = client.right - PositiveMod(static_cast<long long>(client.right) - gridPhase_,
                                                 kHistoryGridPitch) - 1;

    const uint32_t average =
        pendingCount_ ? static_cast<uint32_t>(pendingSum_ / pendingCount_) : 0;
    DropValues();
    if (!rangeSet_) return plan;

    // No value since the last tick: the trace goes on at its last level.
    if (average != 0) {
        lastY_ = PlotY(client.bottom, average);
        if (!hasPoint_) prevY_ = lastY_;   // a first point starts a flat segment
        hasPoint_ = true;
    }
    if (!hasPoint_) return plan;
    plan.hasSegment = true;
    plan.segment = Segment{client.right - 14, prevY_, client.right - 11, lastY_};
    prevY_ = lastY_;
    return plan;
}

} // namespace skin
