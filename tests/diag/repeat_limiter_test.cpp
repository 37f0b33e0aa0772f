// Flood control of failure lines: first written, repeats counted, one line a
// window per kind.
#include <gtest/gtest.h>

#include "repeat_limiter.h"

#include <string>

using diag::RepeatLimiter;

TEST(RepeatLimiter, RepeatsWithinTheWindowAreCountedAndToldWithTheNextLine)
{
    RepeatLimiter limiter(1000);
    EXPECT_TRUE(limiter.Check("a", 0).write);
    EXPECT_FALSE(limiter.Check("a", 100).write);
    EXPECT_FALSE(limiter.Check("a", 999).write);
    EXPECT_TRUE(limiter.Check("b", 999).write);   // another kind is its own
    const RepeatLimiter::Verdict next = limiter.Check("a", 1000);
    EXPECT_TRUE(next.write);
    EXPECT_EQ(next.repeats, 2u);
    EXPECT_EQ(next.firstRepeatMs, 100u);
    // The window starts again from the line written.
    EXPECT_FALSE(limiter.Check("a", 1500).write);
    const RepeatLimiter::Verdict quiet = limiter.Check("a", 3000);
    EXPECT_TRUE(quiet.write);
    EXPECT_EQ(quiet.repeats, 1u);
    const RepeatLimiter::Verdict none = limiter.Check("a", 5000);
    EXPECT_TRUE(none.write);
    EXPECT_EQ(none.repeats, 0u);
}

TEST(RepeatLimiter, PendingRepeatsAreTakenOnceAndTheLeastRecentKindGivesWay)
{
    RepeatLimiter limiter(60000);
    limiter.Check("x", 0);
    limiter.Check("x", 1);
    limiter.Check("x", 2);
    limiter.Check("y", 3);
    RepeatLimiter::Pending pending[RepeatLimiter::kKeyCount];
    ASSERT_EQ(limiter.TakePending(pending, RepeatLimiter::kKeyCount), 1u);
    EXPECT_STREQ(pending[0].key, "x");
    EXPECT_EQ(pending[0].repeats, 2u);
    EXPECT_EQ(pending[0].firstRepeatMs, 1u);
    EXPECT_EQ(limiter.TakePending(pending, RepeatLimiter::kKeyCount), 0u);

    // A full table forgets the kind seen longest ago ("x" was seen at 2, "y" at 3).
    for (size_t i = 0; i < RepeatLimiter::kKeyCount - 1; ++i)
        EXPECT_TRUE(limiter.Check(("k" + std::to_string(i)).c_str(), 10 + i).write);
    EXPECT_FALSE(limiter.Check("y", 100).write);
    EXPECT_TRUE(limiter.Check("x", 101).write);
    EXPECT_FALSE(limiter.Check("y", 102).write);

    // Long keys are told apart by their first bytes only, and never overrun.
    const std::string longA = std::string(200, 'L') + "a";
    const std::string longB = std::string(200, 'L') + "b";
    EXPECT_TRUE(limiter.Check(longA.c_str(), 200).write);
    EXPECT_FALSE(limiter.Check(longB.c_str(), 201).write);
}
