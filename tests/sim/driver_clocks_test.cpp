// Clock and voltage records: VF curve, P-states 2.0, legacy levels and
// P-state table, voltage boost, debug mode.
#include "driver_fixture.h"

namespace simtest {
namespace {

// Drives the virtual driver's clock and voltage calls through the DriverTest fixture. Each test
// starts a scenario, builds a record from a size and a version, calls an entry by its id, then
// checks the bytes with Rd32 and RdS32 and the card's keys with Get. Each set must change only the
// point, P-state or level it addresses, and out-of-range values must get -5 and leave the keys as
// they were. In debug mode the writes answer -217 while reads still work.
class Clocks : public DriverTest {};

// VF domain entries start at byte 40 and repeat every 72 bytes; VF control points start at 68 and
// repeat every 36, with a point's offset at +20.
constexpr size_t kDomain = 40, kDomainStride = 72;
constexpr size_t kControlPoint = 68, kControlStride = 36;

// Sets bit j of the point mask that begins at byte 4; for example point 40 sets bit 0 of byte 4 +
// 5 = 9.
void MaskPoint(std::vector<uint8_t>& r, int j) { r[4 + size_t(j) / 8] |= uint8_t(1u << (j % 8)); }

TEST_F(Clocks, VfDomainsAndPointsDescribeTheCurve)
{
    Start();
    auto domains = Record(2344, 1);
    ASSERT_EQ(Call(0x64B43A6A, domains), 0);
    EXPECT_EQ(Rd32(domains.data(), 4), 0x3u);
    const struct {
        uint32_t domainId;
        int32_t maxKHz, minKHz;
        uint8_t first, last;
    } want[] = {{0, 1000000, -1000000, 0, 126}, {4, 1500000, -1000000, 127, 130}};
    for (size_t i = 0; i < 2; ++i) {
        size_t at = kDomain + kDomainStride * i;
        EXPECT_EQ(Rd32(domains.data(), at), 0u);
        EXPECT_EQ(Rd32(domains.data(), at + 4), want[i].domainId);
        EXPECT_EQ(RdS32(domains.data(), at + 40), want[i].maxKHz);
        EXPECT_EQ(RdS32(domains.data(), at + 44), want[i].minKHz);
        EXPECT_EQ(domains[at + 48], want[i].first);
        EXPECT_EQ(domains[at + 49], want[i].last);
    }
    auto points = Record(6188, 1);
    ASSERT_EQ(Call(0x507B4B59, points), 0);
    // Points 0 to 130 are present in the mask, and 131 is not.
    for (int j : {0, 126, 127, 130}) EXPECT_TRUE(points[4 + j / 8] >> (j % 8) & 1) << j;
    EXPECT_FALSE(points[4 + 131 / 8] >> (131 % 8) & 1);
}

TEST_F(Clocks, AnOffsetWrittenToAPointMovesThatPointOnly)
{
    Start();
    vgpu::Mark();
    auto set = Record(9248, 2);
    MaskPoint(set, 40);
    // Point 40's offset lies at 68 + 36 × 40 + 20 = 1528.
    Wr32(set.data(), kControlPoint + kControlStride * 40 + 20, uint32_t(-105000));
    ASSERT_EQ(Call(0x0733E009, set), 0);
    EXPECT_EQ(Get("gpu0.vf.p40.offset_khz"), "-105000");
    EXPECT_EQ(Get("gpu0.vf.p41.offset_khz"), "0");

    auto get = Record(9248, 2);
    MaskPoint(get, 40);
    MaskPoint(get, 41);
    ASSERT_EQ(Call(0x23F1B133, get), 0);
    EXPECT_EQ(RdS32(get.data(), kControlPoint + kControlStride * 40 + 20), -105000);
    EXPECT_EQ(RdS32(get.data(), kControlPoint + kControlStride * 41 + 20), 0);
    // Only the set is logged; the get adds no call line.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "gpu0 SetVfPointsControl point=40 offset_khz=-105000");

    // Beyond the domain's limits, or a point that is not there: refused, unchanged.
    struct {
        int point;
        int32_t offset;
    } bad[] = {{40, 1000001}, {40, -1000001}, {131, 0}, {200, 5000}};
    for (auto& b : bad) {
        auto r = Record(9248, 2);
        MaskPoint(r, b.point);
        Wr32(r.data(), kControlPoint + kControlStride * size_t(b.point) + 20, uint32_t(b.offset));
        EXPECT_EQ(Call(0x0733E009, r), -5) << b.point;
    }
    // None of the refused sets changed point 40.
    EXPECT_EQ(Get("gpu0.vf.p40.offset_khz"), "-105000");
}

TEST_F(Clocks, GraphicsOffsetOnTheTopPointRaisesTheCurrentClock)
{
    Start();
    Set("gpu0.load", "100");
    // At full load the clock is 2610000 kHz; 150000 kHz on the top point 126 raises it by the same
    // amount, to 2760000.
    EXPECT_EQ(Get("gpu0.clock.graphics.current_khz"), "2610000");
    auto set = Record(9248, 2);
    MaskPoint(set, 126);
    Wr32(set.data(), kControlPoint + kControlStride * 126 + 20, 150000);
    ASSERT_EQ(Call(0x0733E009, set), 0);
    EXPECT_EQ(Get("gpu0.clock.graphics.current_khz"), "2760000");
}

TEST_F(Clocks, Pstates20ReadsAndSetsDeltasWithinLimits)
{
    Start("pstates20");
    auto r = Record(7416, 3);
    ASSERT_EQ(Call(0x6FF81213, r), 0);
    const uint8_t* p = r.data();
    EXPECT_EQ(Rd32(p, 4) & 1, 1u) << "editable";
    EXPECT_EQ(Rd32(p, 8), 1u);
    EXPECT_EQ(Rd32(p, 12), 2u);
    EXPECT_EQ(Rd32(p, 16), 1u);
    // P-state 0 starts at 20; its clocks lie at +8 in 44-byte entries, and its voltage entry at
    // +360.
    size_t ps = 20, clk0 = ps + 8, clk1 = ps + 8 + 44, volt = ps + 360;
    EXPECT_EQ(Rd32(p, clk0 + 0), 0u);
    EXPECT_EQ(Rd32(p, clk0 + 4), 1u) << "range";
    EXPECT_EQ(RdS32(p, clk0 + 16), -200000);
    EXPECT_EQ(RdS32(p, clk0 + 20), 1000000);
    EXPECT_EQ(Rd32(p, clk0 + 24), 139000u);
    EXPECT_EQ(Rd32(p, clk0 + 28), 1911000u);
    EXPECT_EQ(Rd32(p, clk1 + 0), 4u);
    EXPECT_EQ(Rd32(p, clk1 + 24), 5005000u);
    EXPECT_EQ(Rd32(p, volt + 0), 0u);
    EXPECT_EQ(Rd32(p, volt + 8), 1062000u);
    EXPECT_EQ(RdS32(p, volt + 20), 100000);
    EXPECT_EQ(Rd32(p, 7316), 1u) << "over-voltage count";

    // The set record as the panel sends it: one P-state, one clock.
    auto set = Record(7316, 1);
    // One P-state and one clock: P-state 0 at 20, its clock entry at 28 for domain 4, with the
    // delta at +12.
    Wr32(set.data(), 8, 1);
    Wr32(set.data(), 12, 1);
    Wr32(set.data(), 20, 0);
    Wr32(set.data(), 28, 4);
    Wr32(set.data(), 28 + 12, 250000);
    ASSERT_EQ(Call(0x0F4DAE6B, set), 0);
    EXPECT_EQ(Get("gpu0.p20.ps0.clk1.delta_khz"), "250000");
    // 1000001 kHz is refused, and the stored delta stays 250000.
    Wr32(set.data(), 28 + 12, 1000001);
    EXPECT_EQ(Call(0x0F4DAE6B, set), -5);
    EXPECT_EQ(Get("gpu0.p20.ps0.clk1.delta_khz"), "250000");

    // Over-voltage: a version-2 record with only the over-voltage entry.
    auto ov = Record(7416, 2);
    // The over-voltage count is at 7316, its entry at 7320, with the delta in µV at +12.
    Wr32(ov.data(), 7316, 1);
    Wr32(ov.data(), 7320, 0);
    Wr32(ov.data(), 7320 + 12, 100000);
    ASSERT_EQ(Call(0x0F4DAE6B, ov), 0);
    EXPECT_EQ(Get("gpu0.p20.ov.delta_uv"), "100000");

    auto step = Record(0x8C, 1);
    ASSERT_EQ(Call(0x28766157, step), 0);
    EXPECT_EQ(Rd32(step.data(), 8), 1u);
    EXPECT_EQ(Rd32(step.data(), 16), 6250u);

    // Clearing the key clears the editable bit in the next read.
    Set("gpu0.p20.editable", "0");
    auto locked = Record(7416, 3);
    ASSERT_EQ(Call(0x6FF81213, locked), 0);
    EXPECT_EQ(Rd32(locked.data(), 4) & 1, 0u);
}

TEST_F(Clocks, LegacyLevelsAndPstateTable)
{
    Start("legacy");
    auto p20 = Record(7416, 3);
    // In the legacy scenario the P-states 2.0 read is refused with -104.
    EXPECT_EQ(Call(0x6FF81213, p20), -104);
    auto r = Record(0x2A74, 2);
    ASSERT_EQ(Fn<ArgRecordFn>(0x1EA54A3B)(gpus_[0], 0xFFFFFFFF, r.data()), 0);
    EXPECT_EQ(Rd32(r.data(), 4), 3u);
    EXPECT_EQ(Rd32(r.data(), 12), 2u);
    // Level entries are 904 bytes from offset 28, so level 2 starts at 28 + 1808 = 1836.
    size_t top = 28 + 904 * 2;
    EXPECT_EQ(Rd32(r.data(), top + 0), 0u);
    EXPECT_EQ(Rd32(r.data(), top + 8), 1006000u);
    EXPECT_EQ(Rd32(r.data(), top + 16), 1058000u);
    EXPECT_EQ(Rd32(r.data(), top + 28 + 0), 4u);
    EXPECT_EQ(Rd32(r.data(), top + 28 + 8), 3004000u);

    auto set = Record(0x2A74, 2);
    Wr32(set.data(), 12, 1);
    Wr32(set.data(), 20, 2);
    Wr32(set.data(), 28, 0);
    // Level 2's graphics entry is set to 1100000 kHz, which lands in the key khz0.
    Wr32(set.data(), 36, 1100000);
    Wr32(set.data(), 52, 1);
    ASSERT_EQ(Fn<ArgRecordFn>(0x07BCF4AC)(gpus_[0], 0, set.data()), 0);
    EXPECT_EQ(Get("gpu0.levels.l2.graphics.khz0"), "1100000");
    Wr32(set.data(), 20, 3);
    EXPECT_EQ(Fn<ArgRecordFn>(0x07BCF4AC)(gpus_[0], 0, set.data()), -5) << "level beyond the count";

    // Versions 3 and 2 of the P-state table must give the same values at the same offsets; entries
    // are 584 bytes from 20, so p1 = 604 is the second P-state.
    for (uint32_t version : {3u, 2u}) {
        auto info = Record(0x2494, version);
        ASSERT_EQ(Fn<int32_t (*)(void*, void*, uint32_t)>(0xBA94C56E)(gpus_[0], info.data(), 0), 0);
        EXPECT_EQ(Rd32(info.data(), 8), 3u);
        size_t p1 = 20 + 584;
        EXPECT_EQ(Rd32(info.data(), p1), 5u);
        EXPECT_EQ(Rd32(info.data(), p1 + 8 + 8), 540000u);
        EXPECT_EQ(Rd32(info.data(), p1 + 8 + 12 + 0), 4u);
        EXPECT_EQ(Rd32(info.data(), p1 + 392 + 8), 987u);
    }
}

TEST_F(Clocks, VoltageBoostAndDebugMode)
{
    Start();
    auto boost = Record(40, 1);
    // The boost percent sits at byte 4: 60 is stored and read back, and 101 is refused with -5.
    boost[4] = 60;
    ASSERT_EQ(Call(0xB9306D9B, boost), 0);
    auto get = Record(40, 1);
    ASSERT_EQ(Call(0x9DF23CA1, get), 0);
    EXPECT_EQ(get[4], 60);
    boost[4] = 101;
    EXPECT_EQ(Call(0xB9306D9B, boost), -5);

    // Restarts with the debug scenario, where the VF write, the boost and the P-states set all
    // answer -217 and change nothing.
    Start("debug");
    auto vf = Record(9248, 2);
    MaskPoint(vf, 3);
    Wr32(vf.data(), kControlPoint + kControlStride * 3 + 20, 30000);
    EXPECT_EQ(Call(0x0733E009, vf), -217);
    EXPECT_EQ(Call(0xB9306D9B, boost), -217);
    EXPECT_EQ(Get("gpu0.vf.p3.offset_khz"), "0");
    // P-states 2.0 is switched on and made editable, so the -217 below cannot come from the card's
    // generation or from the lock.
    Set("gpu0.clocks.generation", "pstates20");
    Set("gpu0.p20.editable", "1");
    auto p20 = Record(7316, 1);
    EXPECT_EQ(Call(0x0F4DAE6B, p20), -217);
    auto read = Record(9248, 2);
    Set("gpu0.clocks.generation", "vf");
    EXPECT_EQ(Call(0x23F1B133, read), 0) << "reads still work in debug mode";
}

} // namespace
} // namespace simtest
