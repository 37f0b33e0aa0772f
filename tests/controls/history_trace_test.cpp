// The history graph's plotting maths: where values plot, averaging between
// ticks, flat continuation, the first segment after a restart, the grid
// moving with the trace, and graphs without a valid range.
#include "history_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using skin::HistoryTrace;
using skin::Rect;

namespace {

const Rect kClient{0, 0, 200, 100};

HistoryTrace Trace(int minimum, int maximum)
{
    HistoryTrace t;
    t.SetRange(minimum, maximum);
    t.Restart();
    return t;
}

// The segment one tick draws after the given values (none: an empty tick).
HistoryTrace::TickPlan TickWith(HistoryTrace& t, std::initializer_list<int> values)
{
    for (int v : values) t.AddValue(v);
    return t.Tick(kClient);
}

TEST(HistoryTrace, ValuesPlotOnTheRange)
{
    struct Case {
        int minimum, maximum;
        std::initializer_list<int> values;
        int y;
    } const cases[] = {
        {1, 100, {50}, 50},
        {1, 100, {100}, 0},
        {1, 100, {1}, 99},
        {1, 100, {40, 50, 60}, 50},       // the average of the values since the last tick
        {1, 100, {1, 2}, 99},             // (1 + 2) / 2 = 1 (integer average)
        {450, 1350, {1350}, 0},           // the voltage graph
        {450, 1350, {450}, 100},          // bottom - bottom / rangeSize
        {1, 100, {250}, -16},             // far above the range: clipped above the top edge
        {1, 127, {37}, 71},
    };
    for (const Case& c : cases) {
        HistoryTrace t = Trace(c.minimum, c.maximum);
        const HistoryTrace::TickPlan plan = TickWith(t, c.values);
        ASSERT_TRUE(plan.hasSegment);
        EXPECT_EQ(plan.segment.y1, c.y) << c.minimum << " ... " << c.maximum;
        // The newest segment ends 11 pixels left of the right edge.
        EXPECT_EQ(plan.segment.x0, 186);
        EXPECT_EQ(plan.segment.x1, 189);
    }
}

TEST(HistoryTrace, SegmentsJoinAndAGapContinuesFlat)
{
    HistoryTrace t = Trace(1, 100);
    // The first segment starts where it ends.
    HistoryTrace::TickPlan plan = TickWith(t, {50});
    EXPECT_EQ(plan.segment.y0, 50);
    EXPECT_EQ(plan.segment.y1, 50);
    // The next starts at the previous end.
    plan = TickWith(t, {80});
    EXPECT_EQ(plan.segment.y0, 50);
    EXPECT_EQ(plan.segment.y1, 20);
    // No value between two ticks: flat at the previous level.
    plan = TickWith(t, {});
    ASSERT_TRUE(plan.hasSegment);
    EXPECT_EQ(plan.segment.y0, 20);
    EXPECT_EQ(plan.segment.y1, 20);
    // Values are used once.
    EXPECT_EQ(t.PendingCount(), 0u);

    // After a restart (Clear, a colour change) the first segment is flat again.
    t.Restart();
    plan = TickWith(t, {30});
    EXPECT_EQ(plan.segment.y0, 70);
    EXPECT_EQ(plan.segment.y1, 70);
}

TEST(HistoryTrace, NothingIsDrawnBeforeTheFirstValue)
{
    HistoryTrace t = Trace(1, 100);
    EXPECT_FALSE(TickWith(t, {}).hasSegment);
    EXPECT_FALSE(TickWith(t, {}).hasSegment);
    const HistoryTrace::TickPlan plan = TickWith(t, {75});
    ASSERT_TRUE(plan.hasSegment);
    EXPECT_EQ(plan.segment.y0, 25);
}

TEST(HistoryTrace, WithoutAValidRangeTicksScrollButNeverPlot)
{
    struct Case {
        const char* what;
        int minimum, maximum;
    } const cases[] = {
        {"never set", 0, 0},
        {"minimum equals maximum (power maximum 1)", 1, 1},
        {"maximum below minimum", 100, 1},
    };
    for (const Case& c : cases) {
        HistoryTrace t;
        if (c.minimum || c.maximum) t.SetRange(c.minimum, c.maximum);
        t.Restart();
        EXPECT_FALSE(t.HasRange()) << c.what;
        for (int tick = 0; tick < 3; ++tick) {
            t.AddValue(1);
            t.AddValue(5000);
            const HistoryTrace::TickPlan plan = t.Tick(kClient);
            EXPECT_FALSE(plan.hasSegment) << c.what;
            EXPECT_GE(plan.gridColumn, kClient.right - 13) << c.what;
        }
        EXPECT_EQ(t.PendingCount(), 0u) << c.what;
    }

    // A valid range given later plots; taking it away stops the plotting.
    HistoryTrace t;
    t.SetRange(1, 1);
    t.Restart();
    t.SetRange(1, 100);
    EXPECT_TRUE(TickWith(t, {50}).hasSegment);
    t.SetRange(10, 5);
    EXPECT_FALSE(t.HasRange());
    EXPECT_FALSE(TickWith(t, {50}).hasSegment);
}

TEST(HistoryTrace, GridMovesWithTheTrace)
{
    // The picture's columns, scrolled 3 pixels per tick, with each tick's new column.
    HistoryTrace t = Trace(1, 100);
    std::vector<int> columns = t.GridColumns(kClient);
    ASSERT_EQ(columns.front(), -1);
    EXPECT_EQ(columns[1], 12);
    EXPECT_EQ(t.GridRows(kClient), (std::vector<int>{-1, 12, 25, 38, 51, 64, 77, 90}));
    const std::vector<int> initial = columns;
    for (int tick = 1; tick <= 5; ++tick) {
        for (int& x : columns) x -= 3;
        const int added = t.Tick(kClient).gridColumn;
        EXPECT_GE(added, kClient.right - 13);
        EXPECT_LT(added, kClient.right);
        // The new column lies on the scrolled grid: pitch 13 throughout.
        EXPECT_EQ(((added - columns.front()) % 13 + 13) % 13, 0) << "tick " << tick;
        columns.push_back(added);
    }
    // After 5 ticks a line that was at x is at x - 15.
    std::set<int> now(columns.begin(), columns.end());
    for (int x : initial) EXPECT_TRUE(now.count(x - 15)) << x;

    // A restart puts the grid back on its first phase.
    t.Restart();
    EXPECT_EQ(t.GridPhase(), 0);
    EXPECT_EQ(t.Tick(kClient).gridColumn, 200 - ((200 - 10) % 13) - 1);
}

TEST(HistoryTrace, WaitingValuesNeedNoMemoryAndAverageExactly)
{
    // A graph whose timer never started keeps receiving values: only their
    // sum and count are kept, and the average is still exact.
    HistoryTrace t = Trace(1, 100);
    for (int i = 0; i < 1000000; ++i) t.AddValue(i % 2 ? 30 : 70);
    EXPECT_EQ(t.PendingCount(), 1000000u);
    EXPECT_EQ(t.Tick(kClient).segment.y1, 50);
}

} // namespace
