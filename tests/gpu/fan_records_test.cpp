/*
 * Checks the gpurec record helpers without a card. Each test zeroes a fixed-layout record, writes
 * fields at byte offsets with PutU8/PutU32, calls one helper, and reads fields back with
 * U8At/U32At/U64At. This pins the byte layout of each record as well as the helper's logic. The
 * helpers covered are fan-ID mapping, cooler and fan-policy searches and builders, duty-to-Q16
 * conversion, arbiters and the I2C transfer record.
 */
#include <gtest/gtest.h>

#include "fan_records.h"
#include "i2c_record.h"
#include "record_bytes.h"
#include "record_query.h"

using namespace gpurec;

// The table shows the rule. Fan ID 0 has no policy and cooler 0. With n fans, IDs 1..n pick cooler
// ID and policy ID−1. Any ID above n, or a negative one, falls back to cooler 1 and policy 0; for
// example 3 of 2 and −1 of 3 both give cooler 1.
TEST(GpuFanRecords, FanIdMapsToCoolerAndPolicy) {
    struct {
        int fanId, fans;
        bool hasPolicy;
        uint32_t cooler, policy;
    } cases[] = {
        {0, 3, false, 0, 0}, {1, 1, true, 1, 0}, {2, 1, true, 1, 0}, {3, 1, true, 1, 0},
        {1, 2, true, 1, 0},  {2, 2, true, 2, 1}, {3, 2, true, 1, 0}, {1, 3, true, 1, 0},
        {2, 3, true, 2, 1},  {3, 3, true, 3, 2}, {4, 3, true, 1, 0}, {-1, 3, true, 1, 0},
    };
    for (auto& c : cases) {
        FanTarget t = MapFanId(c.fanId, c.fans);
        EXPECT_EQ(t.hasPolicy, c.hasPolicy) << c.fanId << " of " << c.fans;
        EXPECT_EQ(t.coolerId, c.cooler) << c.fanId << " of " << c.fans;
        // policyIndex is compared only when a policy exists, because the no-policy case leaves it
        // unchecked.
        if (c.hasPolicy) {
            EXPECT_EQ(t.policyIndex, c.policy) << c.fanId << " of " << c.fans;
        }
    }
}

TEST(GpuFanRecords, CoolerRecords) {
    FanCoolersInfo info;
    ZeroRecord(&info);
    // Byte 8 holds the entry count. Entries start at offset 44 and are 48 bytes apart, and each
    // entry's first word is its cooler ID.
    PutU8(&info, 8, 2);
    PutU32(&info, 44 + 0, 2);
    PutU32(&info, 44 + 48, 1);
    PutU32(&info, 44 + 48 * 2, 3);    // beyond the count
    // FindCoolerInfo returns the entry index whose ID matches: ID 1 is entry 1 and ID 2 is entry
    // 0. ID 3 sits in entry 2, which the count of 2 excludes, so the answer is −1.
    EXPECT_EQ(FindCoolerInfo(info, 1), 1);
    EXPECT_EQ(FindCoolerInfo(info, 2), 0);
    EXPECT_EQ(FindCoolerInfo(info, 3), -1);

    FanCoolersControl control;
    ZeroRecord(&control);
    // The arguments are cooler 2, level 65 and manual. The builder writes a count of 1 at byte 8,
    // the cooler ID at 44, the level at 48 and the manual flag at 52.
    BuildCoolerControlSet(&control, 2, 65, true);
    EXPECT_EQ(U32At(control, 0), 0x105ACu);
    EXPECT_EQ(U8At(control, 8), 1);
    EXPECT_EQ(U32At(control, 44), 2u);
    EXPECT_EQ(U32At(control, 48), 65u);
    EXPECT_EQ(U32At(control, 52), 1u);
    // Passing false clears the flag word at 52 rather than leaving the earlier 1.
    BuildCoolerControlSet(&control, 2, 0, false);
    EXPECT_EQ(U32At(control, 52), 0u);

    CoolerLevels levels;
    ZeroRecord(&levels);
    // The level 70 lands at offset 4 with a 1 at offset 8.
    BuildCoolerLevels(&levels, 70);
    EXPECT_EQ(U32At(levels, 0), 0x100A4u);
    EXPECT_EQ(U32At(levels, 4), 70u);
    EXPECT_EQ(U32At(levels, 8), 1u);

    CoolerSettings s;
    ZeroRecord(&s);
    PutU32(&s, 16, 30);   // default min
    PutU32(&s, 20, 100);  // default max
    PutU32(&s, 24, 25);   // current min
    PutU32(&s, 28, 90);   // current max
    PutU32(&s, 32, 55);
    PutU32(&s, 36, 32);   // default policy
    PutU32(&s, 40, 32);
    // Traced against the words set above: kind 2 gives 30 (offset 16) and kind 3 gives 90 (offset
    // 28). Kinds 0 and 1 give 55 (offset 32), and unknown kind 10 gives 0. The mode is 32 only for
    // kind 1 (offset 36); kind 0 reports 0 while offset 40 holds 32.
    struct {
        int kind, duty, mode;
    } cases[] = {{2, 30, 0}, {3, 90, 0}, {10, 0, 0}, {0, 55, 0}, {1, 55, 32}};
    for (auto& c : cases) {
        EXPECT_EQ(CoolerSettingsDuty(s, c.kind), c.duty) << c.kind;
        EXPECT_EQ(CoolerSettingsMode(s, c.kind), c.mode) << c.kind;
    }
    PutU32(&s, 40, 1);    // manual now
    EXPECT_EQ(CoolerSettingsMode(s, 0), 1);
    EXPECT_FALSE(CoolerSettingsV4Usable(s));   // count 0
    PutU32(&s, 4, 1);
    EXPECT_TRUE(CoolerSettingsV4Usable(s));
    // The record also needs a nonzero word at offset 20, besides the count at offset 4.
    PutU32(&s, 20, 0);
    EXPECT_FALSE(CoolerSettingsV4Usable(s));
}

TEST(GpuFanRecords, PoliciesCurvesAndArbiters) {
    struct {
        int percent;
        uint32_t q16;
    } duties[] = {{0, 0}, {1, 655}, {30, 19660}, {50, 32768}, {100, 65536}, {-5, 0}};
    // Q16 is percent × 65536 / 100, truncated. So 1 % is 655.36, giving 655, and 30 % is 19660.8,
    // giving 19660. A negative percent gives 0.
    for (auto& c : duties)
        EXPECT_EQ(DutyPercentToQ16(c.percent), c.q16) << c.percent;

    FanPoliciesInfo info;
    ZeroRecord(&info);
    // Version 2 is judged by the word at offset 4 alone.
    info.version = kFanPoliciesInfoV2;
    EXPECT_FALSE(FanPoliciesUsable(info));
    PutU32(&info, 4, 1);
    EXPECT_TRUE(FanPoliciesUsable(info));
    info.version = kFanPoliciesInfoV1;   // version 1 needs a usable entry too
    PutU8(&info, 8, 2);
    EXPECT_FALSE(FanPoliciesUsable(info));
    // For version 1 the count is byte 8. The flag at offset 36 counts only while that count is
    // above 1, as the next check shows.
    PutU8(&info, 20 + 16, 1);
    EXPECT_TRUE(FanPoliciesUsable(info));
    PutU8(&info, 8, 1);                  // that entry lies beyond the count
    EXPECT_FALSE(FanPoliciesUsable(info));

    FanPoliciesControl control;
    ZeroRecord(&control);
    // Bit 0 is set first so the test can see BuildFanCurveSet clear it.
    PutU32(&control, 216, 1);
    const FanCurveInput points[3] = {{30, 30, 1000}, {60, 50, 1800}, {85, 100, 3000}};
    // For policy 2, the builder writes a count of 1 at byte 4 and the policy ID at byte 20. Points
    // start at 24 and are 12 bytes apart. Each point holds temperature × 256 (30 → 7680), the Q16
    // duty (30 % → 19660) and the RPM unchanged.
    BuildFanCurveSet(&control, 2, points);
    EXPECT_EQ(U32At(control, 0), 0x200DCu);
    EXPECT_EQ(U8At(control, 4), 1);
    EXPECT_EQ(U8At(control, 20), 2);
    EXPECT_EQ(U32At(control, 24 + 0), 30u * 256);
    EXPECT_EQ(U32At(control, 24 + 4), 19660u);
    EXPECT_EQ(U32At(control, 24 + 8), 1000u);
    EXPECT_EQ(U32At(control, 24 + 24 + 0), 85u * 256);
    EXPECT_EQ(U32At(control, 24 + 24 + 4), 65536u);
    EXPECT_EQ(U32At(control, 216) & 1, 0u);   // a user curve
    // Policy 2 is found as entry 0. Policy 0 is absent, so the answer is −1.
    EXPECT_EQ(FindPolicyEntry(control, 2), 0);
    EXPECT_EQ(FindPolicyEntry(control, 0), -1);

    FanArbitersInfo arb;
    ZeroRecord(&arb);
    // The count is at byte 4. Entries start at 40 and are 40 bytes apart, with the arbiter index
    // at +0 and a usable byte at +4.
    PutU8(&arb, 4, 2);
    PutU8(&arb, 40 + 0, 0);   // index 0, not usable
    PutU8(&arb, 40 + 4, 0);
    PutU8(&arb, 80 + 0, 1);
    PutU8(&arb, 80 + 4, 1);
    // Index 0 exists but is not usable, and index 2 is not within the count, so both give −1.
    // Index 1 is entry 1.
    EXPECT_EQ(FindUsableArbiter(arb, 0), -1);
    EXPECT_EQ(FindUsableArbiter(arb, 1), 1);
    EXPECT_EQ(FindUsableArbiter(arb, 2), -1);

    FanArbitersControl ac;
    ZeroRecord(&ac);
    // Arbiter 1 with flag 1 gives a count of 1 at byte 4, the index at byte 36 and the flag at 40.
    // FindArbiterControl then finds index 1 at entry 0.
    BuildArbiterControlSet(&ac, 1, 1);
    EXPECT_EQ(U32At(ac, 0), 0x10124u);
    EXPECT_EQ(U8At(ac, 4), 1);
    EXPECT_EQ(U8At(ac, 36), 1);
    EXPECT_EQ(U32At(ac, 40), 1u);
    EXPECT_EQ(FindArbiterControl(ac, 1), 0);
}

TEST(GpuI2CRecord, TransferRecordFields) {
    uint8_t data[4] = {};
    uint32_t reg = 0x2C;
    struct {
        uint8_t regSize, dataSize, port;
        bool regPtr, dataPtr;
        uint32_t portSet;
    } cases[] = {{1, 4, 1, true, true, 1}, {0, 4, 1, false, true, 1}, {1, 0, 1, true, false, 1},
                 {2, 1, 0, true, true, 0}};
    for (auto& c : cases) {
        // Across these cases, a pointer is stored only when its size is nonzero: register size 0
        // leaves offset 16 null, and data size 0 leaves offset 32 null. The word at 56 is 1 for
        // port 1 and 0 for port 0.
        I2CInfo info = BuildI2CInfo(0x92, &reg, c.regSize, data, c.dataSize, c.port);
        EXPECT_EQ(U32At(info, 0), 0x30040u);
        EXPECT_EQ(U32At(info, 4), 0u);
        EXPECT_EQ(U8At(info, 8), 0);
        EXPECT_EQ(U8At(info, 9), 0x92);
        EXPECT_EQ(U64At(info, 16), c.regPtr ? reinterpret_cast<uintptr_t>(&reg) : 0u);
        EXPECT_EQ(U32At(info, 24), c.regSize);
        EXPECT_EQ(U64At(info, 32), c.dataPtr ? reinterpret_cast<uintptr_t>(data) : 0u);
        EXPECT_EQ(U32At(info, 40), c.dataSize);
        EXPECT_EQ(U32At(info, 44), 0xFFFFu);
        EXPECT_EQ(U32At(info, 48), 0u);
        EXPECT_EQ(U8At(info, 52), c.port);
        EXPECT_EQ(U32At(info, 56), c.portSet);
        EXPECT_EQ(U32At(info, 60), 0u);
    }
    // The register address reaches the bus as its low bytes first.
    I2CInfo info = BuildI2CInfo(0x10, &reg, 1, data, 1, 1);
    // 0x2C fits in one byte, so the first register-address byte carries it whole.
    EXPECT_EQ(info.regAddress[0], 0x2C);
}
