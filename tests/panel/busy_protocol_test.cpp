// The busy protocol's words: which 2049 and 2050 messages count, and the
// unit count that ends a busy period.
#include "busy_protocol.h"

#include <gtest/gtest.h>

namespace {

TEST(BusyProtocol, UnitNotices)
{
    struct Case {
        uintptr_t wParam;
        intptr_t lParam;
        bool valid, begins, saveAfter;
    } const cases[] = {
        {0, 0x10001, true, true, false},
        {1, 0x10001, true, true, false},      // a begin never saves
        {0, 0x10000, true, false, false},
        {1, 0x10000, true, false, true},
        {0x50001, 0x10000, true, false, true}, // only the low word of wParam counts
        {0x50000, 0x10000, true, false, false},
        {0, 0x20001, false, false, false},    // high word must be 1
        {0, 0x00001, false, false, false},
        {0, 0x10002, false, false, false},    // neither begin nor end
    };
    for (const Case& c : cases) {
        const busy::UnitNotice n = busy::DecodeUnitNotice(c.wParam, c.lParam);
        EXPECT_EQ(n.valid, c.valid) << std::hex << c.wParam << " " << c.lParam;
        EXPECT_EQ(n.begins, c.begins) << std::hex << c.wParam << " " << c.lParam;
        EXPECT_EQ(n.saveAfter, c.saveAfter) << std::hex << c.wParam << " " << c.lParam;
    }
}

TEST(BusyProtocol, PeriodNotices)
{
    using busy::PeriodNotice;
    struct Case {
        uintptr_t wParam;
        intptr_t lParam;
        PeriodNotice notice;
    } const cases[] = {
        {0x60005, 0x80007, PeriodNotice::Begin},
        {0x20001, 0x40003, PeriodNotice::WaitBoxFinished},
        {0x10000, 0x20000, PeriodNotice::Complete},
        {0x80007, 0x60005, PeriodNotice::None},   // words swapped
        {0x60005, 0x40003, PeriodNotice::None},
        {0, 0, PeriodNotice::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(busy::DecodePeriodNotice(c.wParam, c.lParam), c.notice)
            << std::hex << c.wParam << " " << c.lParam;
}

TEST(BusyProtocol, PeriodEndsWhenTheLastUnitEnds)
{
    busy::UnitCount count;
    count.Begin();
    count.Begin();
    EXPECT_FALSE(count.End());
    EXPECT_EQ(count.Count(), 1);
    EXPECT_TRUE(count.End());
    // A stray end never takes the count below 0 and still reads as idle.
    EXPECT_TRUE(count.End());
    EXPECT_EQ(count.Count(), 0);
}

} // namespace
