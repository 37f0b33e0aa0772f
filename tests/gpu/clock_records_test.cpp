/*
 * Checks the gpurec helpers that read and build clock, voltage and V/F curve records, which these
 * tests fill at fixed byte offsets with ZeroRecord, PutU32 and PutU8 and read back with U32At.
 * Clock and V/F readers turn stored kHz and µV words into MHz and mV by dividing by 1000 toward
 * zero, and answer 0 for any domain, P-state, level or kind that no entry matches; in the cases
 * shown, where two entries match, the later one is used. Each builder is checked for the header
 * word, the counts and the single entry it fills in a zeroed record. Separate tests pin the 32-bit
 * clamping of Times1000, the 6250 µV fallback step and how a level count maps to the four legacy
 * levels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "clock_records.h"
#include "record_bytes.h"
#include "record_query.h"

using namespace gpurec;

namespace {
// P-state k, clock c of a P-states 2.0 record.
size_t P20Clock(int k, int c) { return 20 + 456 * k + 8 + 44 * c; }
// Base voltage v of P-state k lies 360 bytes into the same 456-byte P-state block, each entry 24
// bytes after the last.
size_t P20BaseVolt(int k, int v) { return 20 + 456 * k + 360 + 24 * v; }

// Builds two P-states, 0 and 5, with two clocks each and one base voltage; the word at offset 4 is
// the editable flag that the first test later clears.
std::unique_ptr<Pstates20> EditableP20() {
    auto rec = std::make_unique<Pstates20>();
    ZeroRecord(rec.get());
    PutU32(rec.get(), 4, 1);
    PutU32(rec.get(), 8, 2);    // P-states 0 and 5
    PutU32(rec.get(), 12, 2);   // two clocks each
    PutU32(rec.get(), 16, 1);
    PutU32(rec.get(), 20 + 456 * 0, 0);
    PutU32(rec.get(), 20 + 456 * 1, 5);
    // P0 graphics: a range with delta 150 MHz and limits
    PutU32(rec.get(), P20Clock(0, 0) + 0, 0);
    PutU32(rec.get(), P20Clock(0, 0) + 4, 1);
    // The words at +12 to +28 come back as kinds 0, 2, 3, 8 and 9; 150999 reads as 150 and -200500
    // as -200, both divided toward zero.
    PutU32(rec.get(), P20Clock(0, 0) + 12, 150999);
    PutU32(rec.get(), P20Clock(0, 0) + 16, uint32_t(-200500));
    PutU32(rec.get(), P20Clock(0, 0) + 20, 1000000);
    PutU32(rec.get(), P20Clock(0, 0) + 24, 300000);
    PutU32(rec.get(), P20Clock(0, 0) + 28, 2100000);
    // P0 memory: single frequency
    PutU32(rec.get(), P20Clock(0, 1) + 0, 4);
    // Only +12 and +24 are set for this clock, and kinds 8 and 9 both read 7000 from +24.
    PutU32(rec.get(), P20Clock(0, 1) + 12, 500000);
    PutU32(rec.get(), P20Clock(0, 1) + 24, 7000000);
    // P5 graphics
    PutU32(rec.get(), P20Clock(1, 0) + 0, 0);
    PutU32(rec.get(), P20Clock(1, 0) + 12, 7000);
    PutU32(rec.get(), P20Clock(1, 1) + 0, 4);
    // The kinds do not follow offset order: +12 is kind 0 (-25), +8 kind 1 (1050), +16 kind 2
    // (-50) and +20 kind 3 (100).
    PutU32(rec.get(), P20BaseVolt(0, 0) + 0, 0);
    PutU32(rec.get(), P20BaseVolt(0, 0) + 8, 1050000);
    PutU32(rec.get(), P20BaseVolt(0, 0) + 12, uint32_t(-25000));
    PutU32(rec.get(), P20BaseVolt(0, 0) + 16, uint32_t(-50000));
    PutU32(rec.get(), P20BaseVolt(0, 0) + 20, 100000);
    return rec;
}
} // namespace

// The rows ending in 0 cover unfilled kinds 1 and 5, P-state 3 absent from the record, and domain
// 2, which no clock carries.
TEST(GpuClockRecords, Pstates20ClockKinds) {
    auto rec = EditableP20();
    struct {
        int domain, pstate, kind, mhz;
    } cases[] = {
        {0, 0, 0, 150},  {0, 0, 2, -200}, {0, 0, 3, 1000}, {0, 0, 8, 300}, {0, 0, 9, 2100},
        {4, 0, 0, 500},  {4, 0, 8, 7000}, {4, 0, 9, 7000}, {0, 0, 1, 0},   {0, 0, 5, 0},
        {0, 5, 0, 7},    {0, 3, 0, 0},    {2, 0, 0, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(Pstates20ClockValue(*rec, c.domain, c.pstate, c.kind), c.mhz)
            << c.domain << "/" << c.pstate << "/" << c.kind;

    // The last matching clock entry counts.
    PutU32(rec.get(), P20Clock(0, 1) + 0, 0);
    // Tagging the second P0 clock as domain 0 makes it the later match, so kind 0 now reads its
    // 500000 as 500.
    EXPECT_EQ(Pstates20ClockValue(*rec, 0, 0, 0), 500);

    // Not editable: every answer is 0, so callers fall back to the legacy levels.
    PutU32(rec.get(), 4, 0);
    EXPECT_EQ(Pstates20ClockValue(*rec, 0, 0, 3), 0);
}

TEST(GpuClockRecords, Pstates20VoltagesAndSetRecords) {
    auto rec = EditableP20();
    EXPECT_EQ(Pstates20BaseVoltageValue(*rec, 0, 0, 0), -25);
    EXPECT_EQ(Pstates20BaseVoltageValue(*rec, 0, 0, 1), 1050);
    EXPECT_EQ(Pstates20BaseVoltageValue(*rec, 0, 0, 2), -50);
    EXPECT_EQ(Pstates20BaseVoltageValue(*rec, 0, 0, 3), 100);
    EXPECT_EQ(Pstates20BaseVoltageValue(*rec, 0, 5, 3), 0);   // P5 lists no voltage of its own

    // Two over-voltage entries, 24 bytes apart from 7320; the first is tagged 1 and the second 0,
    // so domain 0 is found by its tag, not its position, and 37500 reads as 37.
    PutU32(rec.get(), 7316, 2);
    PutU32(rec.get(), 7320 + 24 + 0, 0);
    PutU32(rec.get(), 7320 + 24 + 12, 37500);
    PutU32(rec.get(), 7320 + 24 + 20, 100000);
    PutU32(rec.get(), 7320 + 0, 1);
    EXPECT_EQ(Pstates20OverVoltageValue(*rec, 0, 0), 37);
    EXPECT_EQ(Pstates20OverVoltageValue(*rec, 0, 3), 100);
    EXPECT_EQ(Pstates20OverVoltageValue(*rec, 0, 1), 0);
    // With the count at 7316 back to 0, the same entry is no longer read.
    PutU32(rec.get(), 7316, 0);
    EXPECT_EQ(Pstates20OverVoltageValue(*rec, 0, 0), 0);

    auto set = std::make_unique<Pstates20>();
    ZeroRecord(set.get());
    // The clock-delta builder writes one P-state, one clock and no base voltages, tags the clock
    // with domain 4 and stores -150000 unscaled at +12.
    BuildPstates20ClockDelta(set.get(), 4, 0, -150000);
    EXPECT_EQ(U32At(*set, 0), 0x11C94u);
    EXPECT_EQ(U32At(*set, 8), 1u);
    EXPECT_EQ(U32At(*set, 12), 1u);
    EXPECT_EQ(U32At(*set, 16), 0u);
    EXPECT_EQ(U32At(*set, P20Clock(0, 0)), 4u);
    EXPECT_EQ(int32_t(U32At(*set, P20Clock(0, 0) + 12)), -150000);

    ZeroRecord(set.get());
    // The base-voltage builder leaves the clock count at 0 and writes one voltage whose +12 word
    // holds the delta.
    BuildPstates20BaseVoltageDelta(set.get(), 0, 0, 25000);
    EXPECT_EQ(U32At(*set, 12), 0u);
    EXPECT_EQ(U32At(*set, 16), 1u);
    EXPECT_EQ(U32At(*set, P20BaseVolt(0, 0) + 12), 25000u);

    ZeroRecord(set.get());
    // The over-voltage builder writes no P-states and a count of 1 at 7316, with the value at +12
    // of the first entry.
    BuildPstates20OverVoltage(set.get(), 0, 100000);
    EXPECT_EQ(U32At(*set, 0), 0x21CF8u);
    EXPECT_EQ(U32At(*set, 8), 0u);
    EXPECT_EQ(U32At(*set, 7316), 1u);
    EXPECT_EQ(U32At(*set, 7320 + 12), 100000u);
}

// Times1000 clamps instead of wrapping: 2147484 × 1000 = 2147484000 exceeds INT32_MAX 2147483647,
// so it gives INT32_MAX, and -2147484 likewise gives INT32_MIN.
TEST(GpuClockRecords, UnitsForTheDriverStayInside32Bits) {
    struct {
        int value;
        int32_t scaled;
    } cases[] = {{135, 135000}, {-250, -250000}, {0, 0}, {2147483, 2147483000},
                 {2147484, INT32_MAX}, {-2147484, INT32_MIN}};
    for (auto& c : cases)
        EXPECT_EQ(Times1000(c.value), c.scaled) << c.value;
}

// 6250 is returned in every case here with no usable step: a step below 1 mV, an unlisted domain,
// ok false, a zero step and a null record.
TEST(GpuClockRecords, VoltageStepNeverDividesByZero) {
    VoltageStep rec;
    ZeroRecord(&rec);
    PutU32(&rec, 8, 2);
    PutU32(&rec, 12, 1);
    PutU32(&rec, 16, 500);      // domain 1: a step below 1 mV
    PutU32(&rec, 20, 0);
    PutU32(&rec, 24, 12500);    // domain 0
    struct {
        bool ok;
        int domain;
        uint32_t step;
    } steps[] = {{true, 0, 12500}, {true, 1, 6250}, {true, 2, 6250}, {false, 0, 6250}};
    for (auto& c : steps)
        EXPECT_EQ(VoltageStepUV(&rec, c.ok, c.domain), c.step) << c.domain << c.ok;
    PutU32(&rec, 24, 0);        // a step of 0 for the domain
    EXPECT_EQ(VoltageStepUV(&rec, true, 0), 6250u);
    EXPECT_EQ(VoltageStepUV(nullptr, true, 0), 6250u);

    struct {
        int mV;
        uint32_t step;
        int32_t uV;
    } deltas[] = {{100, 6250, 100000}, {99, 6250, 99000 + 1000}, {50, 6250, 50000},
                  {0, 6250, 0},        {5, 6250, 0},             {100, 12500, 100000},
                  {30, 12500, 25000},  {100, 999, 0},       {-50, 6250, -50000},
                  {2147483647, 6250, 2147483647}};   // held inside 32 bits, not wrapped
    // 99 mV, written as 99000 + 1000, expects 100000, sixteen 6250 µV steps; 30 mV at a 12500 step
    // gives 25000, two steps; 5 mV and any delta at a 999 step give 0.
    for (auto& c : deltas)
        EXPECT_EQ(OverVoltageDeltaUV(c.mV, c.step), c.uV) << c.mV << " mV, step " << c.step;
}

namespace {
// The mask 0b1011 uses entries 0, 1 and 3 of the 72-byte entries from 40; entry 2 is outside the
// mask and entry 3 has kind 1, so domain 4 answers only from entry 1, never with 9000 or 8000.
std::unique_ptr<CLIENT_CLK_INFO> ClkInfo() {
    auto info = std::make_unique<CLIENT_CLK_INFO>();
    ZeroRecord(info.get());
    ClockDomainsInfo& d = info->domains;
    PutU32(&d, 4, 0b1011);   // entries 0, 1 and 3
    PutU32(&d, 40 + 72 * 0 + 4, 0);
    PutU32(&d, 40 + 72 * 0 + 40, 1000000);
    PutU32(&d, 40 + 72 * 0 + 44, uint32_t(-1000000));
    PutU8(&d, 40 + 72 * 0 + 48, 0);
    PutU8(&d, 40 + 72 * 0 + 49, 126);
    PutU32(&d, 40 + 72 * 1 + 4, 4);
    PutU32(&d, 40 + 72 * 1 + 40, 3000000);
    PutU8(&d, 40 + 72 * 1 + 48, 127);
    PutU8(&d, 40 + 72 * 1 + 49, 160);
    PutU32(&d, 40 + 72 * 2 + 4, 4);          // not in the mask
    PutU32(&d, 40 + 72 * 2 + 40, 9000000);
    PutU32(&d, 40 + 72 * 3 + 0, 1);          // kind not 0
    PutU32(&d, 40 + 72 * 3 + 4, 4);
    PutU32(&d, 40 + 72 * 3 + 40, 8000000);
    // Points 0 to 160 go into the point mask; point 5 then gets kind 2 in its 24-byte entry from
    // 68.
    for (int j = 0; j <= 160; ++j)
        SetVfPointMask(info->points.mask, j);
    PutU32(&info->points, 68 + 24 * 5, 2);   // point 5: not writable kind
    return info;
}
} // namespace

TEST(GpuClockRecords, VfCurveDomainsAndPoints) {
    auto info = ClkInfo();
    struct {
        int domain, kind, value;
    } cases[] = {{0, 2, -1000}, {0, 3, 1000}, {0, 6, 0}, {0, 7, 126}, {4, 3, 3000},
                 {4, 6, 127},   {4, 7, 160},  {0, 0, 0}, {2, 3, 0}};
    // Kinds 2 and 3 read the words at +44 and +40 divided by 1000; kinds 6 and 7 read the bytes at
    // +48 and +49 as they are.
    for (auto& c : cases)
        EXPECT_EQ(ClockDomainValue(*info, c.domain, c.kind), c.value) << c.domain << "/" << c.kind;

    EXPECT_TRUE(VfPointWritable(*info, 0));
    EXPECT_FALSE(VfPointWritable(*info, 5));
    // Point 161 is outside the mask, and 255 and -1 are refused like it.
    EXPECT_FALSE(VfPointWritable(*info, 161));
    EXPECT_FALSE(VfPointWritable(*info, 255));
    EXPECT_FALSE(VfPointWritable(*info, -1));

    // Control entries are 36 bytes from 68; point 10's -45500 at +20 reads as -45, point 11 fails
    // on its control kind 3, and point 200 lies outside 0..126 and 127..160, the byte pairs
    // written for the two used domains.
    auto control = std::make_unique<VfPointsControl>();
    ZeroRecord(control.get());
    PutU32(control.get(), 68 + 36 * 10 + 20, uint32_t(-45500));
    PutU32(control.get(), 68 + 36 * 11 + 0, 3);   // control kind not 0
    PutU32(control.get(), 68 + 36 * 11 + 20, 60000);
    int offset = 99;
    EXPECT_TRUE(VfPointOffsetMHz(*info, *control, 10, &offset));
    EXPECT_EQ(offset, -45);
    EXPECT_FALSE(VfPointOffsetMHz(*info, *control, 11, &offset));
    EXPECT_FALSE(VfPointOffsetMHz(*info, *control, 200, &offset));   // in no used domain

    uint8_t mask[32] = {};
    SetVfPointMask(mask, 0);
    SetVfPointMask(mask, 9);
    SetVfPointMask(mask, 254);
    // Point j sets bit j % 8 of mask[j / 8]: 9 gives mask[1] = 0x02 and 254 gives mask[31] = 0x40;
    // had 255 been taken, mask[31] would read 0xC0.
    SetVfPointMask(mask, 255);   // beyond the curve: ignored
    EXPECT_EQ(mask[0], 0x01);
    EXPECT_EQ(mask[1], 0x02);
    EXPECT_EQ(mask[31], 0x40);
}

TEST(GpuClockRecords, LegacyLevelsAndPstateTables) {
    auto rec = std::make_unique<PerfClocks>();
    ZeroRecord(rec.get());
    PutU32(rec.get(), 4, 2);
    PutU32(rec.get(), 12, 2);
    // Levels are 904 bytes apart from offset 28, and clock entries 28 bytes apart within a level.
    const size_t l1c1 = 28 + 904 * 1 + 28 * 1;
    PutU32(rec.get(), l1c1 + 0, 4);
    PutU32(rec.get(), l1c1 + 8, 900999);
    PutU32(rec.get(), l1c1 + 12, 800000);
    PutU32(rec.get(), l1c1 + 16, 700000);
    PutU32(rec.get(), l1c1 + 20, 600000);
    struct {
        int domain, level, kind, mhz;
    } cases[] = {{4, 1, 0, 900}, {4, 1, 1, 800}, {4, 1, 2, 700}, {4, 1, 3, 600},
                 {4, 1, 4, 0},   {4, 2, 0, 0},   {4, 0, 0, 0},   {0, 1, 0, 0}};
    // Kinds 0 to 3 read the words at +8 to +20, so 900999 gives 900; kind 4, levels 0 and 2 and
    // domain 0 all give 0.
    for (auto& c : cases)
        EXPECT_EQ(PerfClockValue(*rec, c.domain, c.level, c.kind), c.mhz) << c.level << "/" << c.kind;

    ZeroRecord(rec.get());
    // On a zeroed record the set builder writes level 2 at 20, domain 4 at 28 and the value
    // unscaled at 36.
    BuildPerfClockSet(rec.get(), 4, 2, 950000);
    EXPECT_EQ(U32At(*rec, 0), 0x22A74u);
    EXPECT_EQ(U32At(*rec, 4), 0u);
    EXPECT_EQ(U32At(*rec, 12), 1u);
    EXPECT_EQ(U32At(*rec, 20), 2u);
    EXPECT_EQ(U32At(*rec, 28), 4u);
    EXPECT_EQ(U32At(*rec, 36), 950000u);
    EXPECT_EQ(U32At(*rec, 52), 1u);

    // P-state entries are 584 bytes from 20, here P-states 0 and 8; clock entries are 12 bytes
    // from +8, and voltages start at +392.
    auto ps = std::make_unique<PstatesInfo>();
    ZeroRecord(ps.get());
    PutU32(ps.get(), 8, 2);
    PutU32(ps.get(), 12, 2);
    PutU32(ps.get(), 16, 1);
    PutU32(ps.get(), 20 + 584 * 0, 0);
    PutU32(ps.get(), 20 + 584 * 1, 8);
    PutU32(ps.get(), 20 + 584 * 1 + 8 + 12 * 0 + 0, 0);
    PutU32(ps.get(), 20 + 584 * 1 + 8 + 12 * 0 + 8, 405000);
    PutU32(ps.get(), 20 + 584 * 1 + 8 + 12 * 1 + 0, 0);
    PutU32(ps.get(), 20 + 584 * 1 + 8 + 12 * 1 + 8, 505000);   // the last match counts
    PutU32(ps.get(), 20 + 584 * 1 + 392 + 0, 0);
    PutU32(ps.get(), 20 + 584 * 1 + 392 + 8, 875);
    EXPECT_EQ(PstatesInfoClockMHz(*ps, 8, 0), 505);
    EXPECT_EQ(PstatesInfoClockMHz(*ps, 3, 0), 0);
    // The voltage comes back as written, 875, not divided by 1000 as the clocks are.
    EXPECT_EQ(PstatesInfoVoltageMV(*ps, 8, 0), 875);
    EXPECT_EQ(PstatesInfoVoltageMV(*ps, 0, 0), 0);

    struct {
        int count;
        LegacyLevels l;
    } levels[] = {{0, {0, -1, -1, -1}}, {1, {0, -1, -1, -1}}, {2, {1, -1, -1, 0}},
                  {3, {2, 1, -1, 0}},   {4, {3, 2, 1, 0}},    {6, {5, 4, 3, 2}}};
    // With 6 levels the four names take the top four, 5 down to 2; with fewer, VD and then L3D
    // fall to -1 while 2D stays on level 0, and with 0 or 1 levels only 3D is kept, on level 0.
    for (auto& c : levels) {
        LegacyLevels l = LegacyPerfLevels(c.count);
        EXPECT_EQ(l.level3D, c.l.level3D) << c.count;
        EXPECT_EQ(l.levelL3D, c.l.levelL3D) << c.count;
        EXPECT_EQ(l.levelVD, c.l.levelVD) << c.count;
        EXPECT_EQ(l.level2D, c.l.level2D) << c.count;
    }
}
