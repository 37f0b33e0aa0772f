// Clocks, P-states, voltage and VF offsets against the virtual card.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clocks.h"
#include "gpu_table.h"
#include "nvapi_binding.h"
#include "virtual_card.h"

namespace {

// A P-states 2.0 card: P0 with a graphics range and a memory clock, a base
// voltage and an over-voltage entry.
void Pstates20Card(bool editable) {
    CardOptions o;
    o.clocks = "pstates20";
    Set("gpus", 1);
    DescribeCard(0, o);
    // Every key below lives under this prefix. Later tests overwrite single keys, such as step_uv
    // or overvolts, after the card is built.
    const std::string p = "gpu0.p20.";
    Set(p + "editable", editable ? 1 : 0);
    Set(p + "pstates", 1);
    Set(p + "clocks", 2);
    Set(p + "basevolts", 1);
    Set(p + "overvolts", 1);
    Set(p + "step_uv", 6250);
    Set(p + "ps0.id", 0);
    Set(p + "ps0.clk0.domain", 0);
    Set(p + "ps0.clk0.type", 1);
    // The graphics range −500000..1000000 kHz is read back in MHz as −500 and 1000. Later, a 5000
    // MHz set is refused against it.
    Set(p + "ps0.clk0.delta_min_khz", -500000);
    Set(p + "ps0.clk0.delta_max_khz", 1000000);
    Set(p + "ps0.clk0.khz", 300000);
    Set(p + "ps0.clk0.max_khz", 2100000);
    // Domain 4 is the clock the tests query as memory. Its 7000000 kHz reads as 7000.
    Set(p + "ps0.clk1.domain", 4);
    Set(p + "ps0.clk1.delta_min_khz", -500000);
    Set(p + "ps0.clk1.delta_max_khz", 1500000);
    Set(p + "ps0.clk1.khz", 7000000);
    Set(p + "ps0.volt.domain", 0);
    // The base voltage of 1050000 µV and its +100000 µV limit read back as 1050 and 100 mV.
    Set(p + "ps0.volt.uv", 1050000);
    Set(p + "ps0.volt.delta_min_uv", -50000);
    Set(p + "ps0.volt.delta_max_uv", 100000);
    // The over-voltage entry's 0..100000 µV range is what caps SetPstates20VoltageMaxNvAPI at 100
    // mV.
    Set(p + "ov.domain", 0);
    Set(p + "ov.delta_min_uv", 0);
    Set(p + "ov.delta_max_uv", 100000);
    // The keys must all be in place before the binding starts, because it reads the card as it
    // finds it.
    ASSERT_EQ(InitializeNvAPI(), 1u);
}

// Builds a card with three levels and two older P-states. Level L's graphics clocks are 300000 +
// 300000·L plus 0..3 MHz steps, and its memory clock is 500000 + 1000000·L. So level 2 graphics
// khz0 is 900000 kHz and level 1 memory is 1500000 kHz.
void LegacyCard() {
    CardOptions o;
    o.clocks = "legacy";
    Set("gpus", 1);
    DescribeCard(0, o);
    Set("gpu0.levels.count", 3);
    for (int L = 0; L < 3; ++L) {
        const std::string p = "gpu0.levels.l" + std::to_string(L) + ".";
        Set(p + "graphics.domain", 0);
        Set(p + "graphics.khz0", 300000 + 300000 * L);
        Set(p + "graphics.khz1", 301000 + 300000 * L);
        Set(p + "graphics.khz2", 302000 + 300000 * L);
        Set(p + "graphics.khz3", 303000 + 300000 * L);
        Set(p + "memory.domain", 4);
        Set(p + "memory.khz0", 500000 + 1000000 * L);
    }
    Set("gpu0.lpstates.count", 2);
    Set("gpu0.lpstates.p0.id", 0);
    // 900999 kHz is chosen so the MHz read shows truncation: it comes back as 900, not 901.
    Set("gpu0.lpstates.p0.graphics_khz", 900999);
    Set("gpu0.lpstates.p0.memory_khz", 2500000);
    Set("gpu0.lpstates.p0.mv", 1100);
    // The second entry has P-state ID 8, so voltage lookups by ID 8 must find it rather than index
    // 1.
    Set("gpu0.lpstates.p1.id", 8);
    Set("gpu0.lpstates.p1.graphics_khz", 300000);
    Set("gpu0.lpstates.p1.mv", 850);
    ASSERT_EQ(InitializeNvAPI(), 1u);
}

} // namespace

// The chosen generation must match for both the graphics domain 0 and memory domain 4. A P-states
// 2.0 card that is not editable drops to Legacy.
TEST(GpuClocks, EachCardPicksItsGeneration) {
    struct {
        const char* clocks;
        bool editable;
        ClockGeneration expected;
    } cases[] = {
        {"vf", true, ClockGeneration::VfCurve},
        {"pstates20", true, ClockGeneration::Pstates20},
        {"pstates20", false, ClockGeneration::Legacy},   // not editable: every answer 0
        {"legacy", true, ClockGeneration::Legacy},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.clocks) + (c.editable ? "" : " read-only"));
        // Each case builds a new card, so the previous case's keys do not carry over. The "vf"
        // case uses the default machine from StartMachine.
        if (std::string(c.clocks) == "pstates20")
            Pstates20Card(c.editable);
        else if (std::string(c.clocks) == "legacy")
            LegacyCard();
        else
            StartMachine(1);
        EXPECT_EQ(ChooseClockGeneration(0, 0), c.expected);
        EXPECT_EQ(ChooseClockGeneration(0, 4), c.expected);
    }
}

TEST(GpuClocks, Pstates20DeltasAndVoltages) {
    Pstates20Card(true);
    // Field 3 is the delta maximum (1000000 kHz → 1000), 2 the minimum, 8 the current clock
    // (300000 → 300) and 9 the maximum clock (2100000 → 2100).
    EXPECT_EQ(GetPstates20NvAPI(0, 0, 0, 3), 1000);
    EXPECT_EQ(GetPstates20NvAPI(0, 0, 0, 2), -500);
    EXPECT_EQ(GetPstates20NvAPI(0, 0, 0, 8), 300);
    EXPECT_EQ(GetPstates20NvAPI(0, 0, 0, 9), 2100);
    EXPECT_EQ(GetPstates20NvAPI(0, 4, 0, 9), 7000);

    // Sets take MHz and are stored in kHz: 135 becomes 135000. The call answers with the applied
    // value.
    EXPECT_EQ(SetPstates20NvAPI(0, 0, 0, 135), 135);
    EXPECT_EQ(GetInt("gpu0.p20.ps0.clk0.delta_khz"), 135000);
    EXPECT_EQ(SetPstates20NvAPI(0, 4, 0, -250), -250);
    EXPECT_EQ(GetInt("gpu0.p20.ps0.clk1.delta_khz"), -250000);
    EXPECT_EQ(SetPstates20NvAPI(0, 0, 0, 0), 0);
    EXPECT_EQ(GetInt("gpu0.p20.ps0.clk0.delta_khz"), 0);
    // 5000 MHz is over the 1000 MHz delta maximum, so the answer is 0 and the stored delta stays
    // at 0.
    EXPECT_EQ(SetPstates20NvAPI(0, 0, 0, 5000), 0);   // outside the range: refused
    EXPECT_EQ(GetInt("gpu0.p20.ps0.clk0.delta_khz"), 0);

    EXPECT_EQ(GetPstates20VoltageNvAPI(0, 0, 0, 1), 1050);
    EXPECT_EQ(GetPstates20VoltageNvAPI(0, 0, 0, 3), 100);
    // 25 mV is within −50..100 mV and is stored as 25000 µV.
    EXPECT_EQ(SetPstates20VoltageNvAPI(0, 0, 0, 25), 25);
    EXPECT_EQ(GetInt("gpu0.p20.ps0.volt.delta_uv"), 25000);
    // An editable base voltage with a delta range selects the P-states 2.0 control over boost
    // percent.
    EXPECT_EQ(ChooseVoltageControl(0), VoltageControl::Pstates20BaseDelta);
}

TEST(GpuClocks, OverVoltageInWholeSteps) {
    struct {
        int stepUV, mV, sentUV;
    } cases[] = {
        {6250, 99, 100000}, {6250, 100, 100000}, {6250, 50, 50000}, {12500, 30, 25000},
        {0, 99, 100000},      // the step query fails: 6250 µV
        {500, 99, 100000},    // a step below 1 mV would divide by zero: 6250 µV
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stepUV) + " uV step, " + std::to_string(c.mV) + " mV");
        // Each case uses a new card, so one case's over-voltage cannot change the next.
        Pstates20Card(true);
        Set("gpu0.p20.step_uv", c.stepUV);
        // The answer is the mV actually sent. These cases fit rounding to the nearest step: 99 mV
        // over 6250 µV is 15.84 steps and is sent as 16 steps = 100000 µV, while 30 mV over 12500
        // µV is 2.4 steps and is sent as 2 steps = 25000 µV.
        EXPECT_EQ(SetPstates20VoltageMaxNvAPI(0, 0, c.mV), c.sentUV / 1000);
        EXPECT_EQ(GetInt("gpu0.p20.ov.delta_uv"), c.sentUV);
    }
    // Field 3 of the over-voltage entry is its 100 mV maximum; field 1 reads 0 here.
    EXPECT_EQ(GetPstates20VoltageMaxNvAPI(0, 0, 3), 100);
    EXPECT_EQ(GetPstates20VoltageMaxNvAPI(0, 0, 1), 0);
    // With no over-voltage entries listed, the maximum reads 0 rather than the stale 100.
    Set("gpu0.p20.overvolts", 0);
    EXPECT_EQ(GetPstates20VoltageMaxNvAPI(0, 0, 3), 0);
}

TEST(GpuClocks, Pstates20RecordsFallBackToOlderVersions) {
    struct {
        int driverVersion;
        int overVoltageMax;   // version 1 has no over-voltage table
    } cases[] = {{3, 100}, {2, 100}, {1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.driverVersion);
        Pstates20Card(true);
        // The driver's record version is changed after the binding starts, so the fallback is
        // chosen on each call. Clock deltas still read 1000 on version 1.
        Set("driver.ver.pstates20", c.driverVersion);
        EXPECT_EQ(GetPstates20NvAPI(0, 0, 0, 3), 1000);
        EXPECT_EQ(GetPstates20VoltageMaxNvAPI(0, 0, 3), c.overVoltageMax);
    }
}

TEST(GpuClocks, VfCurveOffsetsOnlyThePointsThatDiffer) {
    ASSERT_EQ(StartMachine(1), 1u);
    // On the default card, graphics fields 2 and 3 give the delta range ±1000, and fields 6 and 7
    // give its points 0..126. Memory points start at 127.
    EXPECT_EQ(clientClkInfo(0, 0, 0, 2), -1000);
    EXPECT_EQ(clientClkInfo(0, 0, 0, 3), 1000);
    EXPECT_EQ(clientClkInfo(0, 0, 0, 6), 0);
    EXPECT_EQ(clientClkInfo(0, 0, 0, 7), 126);
    EXPECT_EQ(clientClkInfo(0, 4, 0, 6), 127);
    EXPECT_EQ(clientClkInfo(0, 4, 0, 3), 3000);

    // 0 means success. 120 MHz is stored as 120000 kHz and clientClkControl reads it back.
    EXPECT_EQ(clientClkVfPointOffset(0, 3, 120), 0);
    EXPECT_EQ(clientClkControl(0, 3), 120);
    EXPECT_EQ(GetInt("gpu0.vf.p3.offset_khz"), 120000);
    EXPECT_EQ(clientClkVfPointOffset(0, 200, 120), 1);   // not a point of the curve
    // A point of kind 1 is refused with 1, like a point off the curve.
    Set("gpu0.vf.p4.kind", 1);
    EXPECT_EQ(clientClkVfPointOffset(0, 4, 120), 1);     // a point of another kind

    // Half the graphics points already hold the offset.
    for (int j = 0; j <= 126; j += 2)
        if (j != 4)
            Set("gpu0.vf.p" + std::to_string(j) + ".offset_khz", 120000);
    MarkLogs();
    uint64_t before = NvApiCallCount();
    // Graphics points 0..126 are 127 points. The 63 odd points lack the offset, and 3 already has
    // it, leaving 62 to write. Point 4 is even but unset, and since it cannot be written it is
    // counted as failed.
    VfDomainOffsetResult r = SetVfDomainOffset(0, 0, 120);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.written, 62);   // the odd points but 3, which is there already
    EXPECT_EQ(r.failed, 1);     // point 4, which may not be written
    // One description (two records) and one control read, then a read and a
    // write per changed point.
    EXPECT_EQ(NvApiCallCount() - before, 3u + 2u * 62u);
    std::vector<std::string> log = CallLog();
    ASSERT_EQ(log.size(), 62u);
    // Writes run from the highest point down, so 125 is logged first and 1 last.
    EXPECT_NE(log.front().find("point=125 "), std::string::npos) << log.front();   // last point first
    EXPECT_NE(log.back().find("point=1 "), std::string::npos) << log.back();
    for (int j = 0; j <= 126; ++j) {
        if (j != 4) {
            EXPECT_EQ(GetInt("gpu0.vf.p" + std::to_string(j) + ".offset_khz"), 120000) << j;
        }
    }
    EXPECT_EQ(GetInt("gpu0.vf.p127.offset_khz"), 0);   // memory untouched

    // Everything already there: nothing is written.
    Set("gpu0.vf.p4.kind", 0);
    // Point 4 is made writable and given the offset, so every point already matches.
    Set("gpu0.vf.p4.offset_khz", 120000);
    MarkLogs();
    before = NvApiCallCount();
    r = SetVfDomainOffset(0, 0, 120);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.written + r.failed, 0);
    EXPECT_EQ(NvApiCallCount() - before, 3u);
    EXPECT_TRUE(CallLog().empty());

    // Without the curve's description nothing is written, and the caller can tell.
    Set("fault.status.507B4B59", -1);
    // The fault makes the curve-description read fail, so r.read is false and nothing is counted.
    r = SetVfDomainOffset(0, 0, 10);
    EXPECT_FALSE(r.read);
    EXPECT_EQ(r.written + r.failed, 0);
}

TEST(GpuClocks, VoltageBoost) {
    ASSERT_EQ(StartMachine(1), 1u);
    // −1 tells a missing boost control apart from a 0 % boost.
    EXPECT_EQ(getPercentOV(0), -1);   // no boost control
    Set("gpu0.boost.present", 1);
    EXPECT_EQ(getPercentOV(0), 0);
    EXPECT_EQ(ChooseVoltageControl(0), VoltageControl::BoostPercent);
    EXPECT_EQ(modify_pctov(0, 75), 75);
    EXPECT_EQ(GetInt("gpu0.boost.percent"), 75);
    Set("fault.status.9DF23CA1", -1);   // the read-back fails
    // When the write succeeds but the read-back fails, the answer is 255 rather than the requested
    // percent.
    EXPECT_EQ(modify_pctov(0, 40), 255);
    Set("fault.status.B9306D9B", -1);
    // With this second fault also set, the call answers −1.
    EXPECT_EQ(modify_pctov(0, 40), -1);
}

TEST(GpuClocks, LegacyLevelsAndPstates) {
    LegacyCard();
    // Level 2 graphics khz0 is 300000 + 600000 = 900000 kHz, which reads as 900. khz1 and khz3 add
    // 1 and 3 MHz.
    EXPECT_EQ(GetClockNvAPI(0, 0, 2, 0), 900);
    EXPECT_EQ(GetClockNvAPI(0, 0, 2, 1), 901);
    EXPECT_EQ(GetClockNvAPI(0, 0, 2, 3), 903);
    // Memory at level 1 is 500000 + 1000000 = 1500000 kHz, which reads as 1500.
    EXPECT_EQ(GetClockNvAPI(0, 4, 1, 0), 1500);
    // The comment on this line already names the level-equals-count case; it answers 0.
    EXPECT_EQ(GetClockNvAPI(0, 0, 3, 0), 0);   // level equal to the count
    EXPECT_EQ(SetClockNvAPI(0, 0, 2, 950), 950);
    EXPECT_EQ(GetInt("gpu0.levels.l2.graphics.khz0"), 950000);
    EXPECT_EQ(GetPstatesLevelNvAPI(0), 2);
    // P0's 900999 kHz truncates to 900 MHz, and its memory clock of 2500000 kHz reads 2500.
    EXPECT_EQ(GetPstatesClockNvAPI(0, 0, 0), 900);
    EXPECT_EQ(GetPstatesClockNvAPI(0, 0, 4), 2500);
    // The lookup is by P-state ID 8, which finds the second entry and its 850 mV.
    EXPECT_EQ(GetPstatesVoltageNvAPI(0, 8, 0), 850);
    EXPECT_EQ(ChooseVoltageControl(0), VoltageControl::None);

    // Older records: the level count from version 1 when version 2 is refused.
    Set("driver.ver.perf_clocks", 1);
    // The level read still works on version 1 and returns the 950 written earlier.
    EXPECT_EQ(GetClockNvAPI(0, 0, 2, 0), 950);
    EXPECT_EQ(SetClockNvAPI(0, 0, 2, 1000), 0);   // the set reads version 2 only
    Set("driver.ver.pstates_info", 2);
    EXPECT_EQ(GetPstatesLevelNvAPI(0), 2);
    // The P-state count still reads 2 on version 2, but the clock read needs version 3 and answers
    // 0.
    EXPECT_EQ(GetPstatesClockNvAPI(0, 0, 0), 0);  // version 3 only
}

TEST(GpuClocks, WorkerAndMainThreadShareTheBindingSafely) {
    // A fresh binding: the first lookups of every ID race between threads.
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.boost.present", 1);
    // Shutting down and starting again leaves the binding with no function IDs resolved, so the
    // readers and the worker race on the first lookups.
    ShutdownNvAPI();
    ASSERT_EQ(InitializeNvAPI(), 1u);
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&wrong] {
            for (int i = 0; i < 20; ++i) {
                if (clientClkInfo(0, 0, 0, 7) != 126 || getPercentOV(0) != 0 || GetPstatesLevelNvAPI(0) != 0)
                    ++wrong;
            }
        });
    // This runs on the main thread while the readers run.
    VfDomainOffsetResult r = SetVfDomainOffset(0, 0, 30);   // the clock-offset worker's job
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    // No point held 30 MHz before, so all 127 graphics points 0..126 are written.
    EXPECT_EQ(r.written, 127);
    EXPECT_EQ(clientClkControl(0, 64), 30);
}
