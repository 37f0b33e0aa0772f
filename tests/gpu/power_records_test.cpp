/*
 * Checks, without a driver, the gpurec readers and builders for power and thermal policy records
 * and the DRS frame-rate setting. Readers get zeroed records filled at fixed byte offsets;
 * builders are checked by the bytes they write. Power values are in thousandths of a percent
 * (100000 is 100 %), and temperatures are fixed point with 256 units per degree (10624 is 41.5
 * °C).
 */
#include <gtest/gtest.h>

#include <memory>

#include "power_records.h"
#include "record_bytes.h"
#include "record_query.h"

using namespace gpurec;

// Two 560-byte entries start at offset 8, with byte 5 set to 2. In an entry, 0 holds the policy, 8
// the P-state, and 16, 28 and 40 the values that kinds 2, 1 and 3 read. Kind 2 rounds up (50001
// gives 51) while kind 3 truncates (114999 gives 114). Kind 0, an unlisted P-state and an unknown
// policy read 0.
TEST(GpuPowerRecords, PowerInfoKindsAndStatus) {
    PowerPoliciesInfo info;
    ZeroRecord(&info);
    PutU8(&info, 4, 1);
    PutU8(&info, 5, 2);
    const size_t e0 = 8, e1 = 8 + 560;
    PutU32(&info, e0 + 0, 0);
    PutU32(&info, e0 + 8, 0);
    PutU32(&info, e0 + 16, 50001);    // 50.001 % rounds up to 51
    PutU32(&info, e0 + 28, 100000);
    PutU32(&info, e0 + 40, 114999);
    PutU32(&info, e1 + 0, 0);
    PutU32(&info, e1 + 8, 2);          // another P-state
    PutU32(&info, e1 + 28, 90000);
    struct {
        int policy, pstate, kind, percent;
    } cases[] = {{0, 0, 1, 100}, {0, 0, 2, 51}, {0, 0, 3, 114}, {0, 0, 0, 0},
                 {0, 2, 1, 90},  {1, 0, 1, 0},  {0, 1, 1, 0}};
    for (auto& c : cases)
        EXPECT_EQ(PowerInfoValue(info, c.policy, c.pstate, c.kind), c.percent) << c.pstate << "/" << c.kind;
    PutU32(&info, e0 + 16, 50000);
    EXPECT_EQ(PowerInfoValue(info, 0, 0, 2), 50);

    PowerPoliciesStatus status;
    ZeroRecord(&status);
    // The entry count (2) is copied from the info record into status byte 4.
    PreparePowerStatus(&status, info);
    EXPECT_EQ(U8At(status, 4), 2);
    // The builder writes 0x20558 at 0, a count of 1, policy 0, clears bit 0 at +8, and stores 110
    // % as 110000 at +12.
    BuildPowerStatusSet(&status, 0, 110);
    EXPECT_EQ(U32At(status, 0), 0x20558u);
    EXPECT_EQ(U8At(status, 4), 1);
    EXPECT_EQ(U32At(status, 8 + 0), 0u);
    EXPECT_EQ(U32At(status, 8 + 8) & 1, 0u);
    EXPECT_EQ(U32At(status, 8 + 12), 110000u);
    EXPECT_EQ(PowerStatusPercent(status, 0), 110);
    EXPECT_EQ(PowerStatusPercent(status, 3), 0);
}

// P-state 255 makes an entry answer for every P-state; once it is set back to 0, only P-state 0
// matches. All three values hold 41.5 °C, so this shows each kind's rounding (2 up, 1 and 3 down),
// not which field it reads. Kind 4 returns the byte at +24.
TEST(GpuPowerRecords, ThermalRoundingAndAnyPstate) {
    ThermalPoliciesInfo info;
    ZeroRecord(&info);
    PutU8(&info, 4, 1);
    PutU8(&info, 5, 1);
    PutU32(&info, 8 + 0, 1);
    PutU32(&info, 8 + 8, 255);        // answers for every P-state
    PutU32(&info, 8 + 12, 10624);     // 41.5 degrees
    PutU32(&info, 8 + 16, 10624);
    PutU32(&info, 8 + 20, 10624);
    PutU8(&info, 8 + 24, 1);
    struct {
        int pstate, kind, celsius;
    } cases[] = {{0, 2, 42}, {0, 1, 41}, {0, 3, 41}, {0, 4, 1}, {7, 2, 42}, {0, 0, 0}, {0, 9, 0}};
    for (auto& c : cases)
        EXPECT_EQ(ThermalInfoValue(info, 1, c.pstate, c.kind), c.celsius) << c.pstate << "/" << c.kind;
    PutU32(&info, 8 + 8, 0);
    EXPECT_EQ(ThermalInfoValue(info, 1, 7, 1), 0);    // P-state 0 only now
    EXPECT_EQ(ThermalInfoValue(info, 0, 0, 1), 0);    // no such policy

    struct {
        int32_t q8;
        int down, up;
    } rounding[] = {{10624, 41, 42}, {10752, 42, 42}, {1, 0, 1}, {0, 0, 0}, {-384, -1, -1}};
    for (auto& c : rounding) {
        EXPECT_EQ(Q8ToCelsius(c.q8), c.down) << c.q8;
        EXPECT_EQ(Q8ToCelsiusCeil(c.q8), c.up) << c.q8;
    }
    // Degrees are multiplied by 256 and kept whole: 88.7 gives 22707.2, which is stored as 22707.
    EXPECT_EQ(CelsiusToQ8(88.7f), 22707);
    EXPECT_EQ(CelsiusToQ8(83.0f), 21248);
    EXPECT_EQ(CelsiusToQ8(41.5f), 10624);

    ThermalPoliciesStatus status;
    ZeroRecord(&status);
    // The count is copied to byte 4 and the policy id to the first entry.
    PrepareThermalStatus(&status, info);
    EXPECT_EQ(U8At(status, 4), 1);
    EXPECT_EQ(U32At(status, 8), 1u);
    PutU32(&status, 8 + 8, 21300);
    PutU8(&status, 8 + 12, 1);
    // 21300/256 is about 83.2, which gives 83. Kind 5 reads the byte at +12.
    EXPECT_EQ(ThermalStatusValue(status, 1, 0), 83);
    EXPECT_EQ(ThermalStatusValue(status, 1, 5), 1);
}

// The mapping is linear on each side of the default: 110000 gives 83 + 10000/20000 × 8 = 87, and
// 75000 gives 65 + 25000/50000 × 18 = 74. Power outside min..max returns false.
TEST(GpuPowerRecords, PowerTemperatureLink) {
    const PowerRange p{50000, 100000, 120000};
    const TempRange t{65, 83, 91};
    struct {
        double pcm;
        bool ok;
        double celsius;
    } cases[] = {
        {100000, true, 83}, {120000, true, 91}, {50000, true, 65}, {110000, true, 87},
        {75000, true, 74},  {121000, false, 0}, {49999, false, 0},
    };
    for (auto& c : cases) {
        double out = -1;
        EXPECT_EQ(PowerTempLink(p, t, c.pcm, &out), c.ok) << c.pcm;
        EXPECT_DOUBLE_EQ(out, c.ok ? c.celsius : -1) << c.pcm;   // untouched on failure
    }
    // A card whose minimum power is its default: no 0/0 at the default.
    double out = -1;
    // When min equals default, or all three are equal, asking at the default still returns the
    // default temperature.
    EXPECT_TRUE(PowerTempLink({100000, 100000, 110000}, t, 100000, &out));
    EXPECT_DOUBLE_EQ(out, 83);
    EXPECT_TRUE(PowerTempLink({100000, 100000, 100000}, t, 100000, &out));
    EXPECT_DOUBLE_EQ(out, 83);
}

// The test checks only the words the builder writes: 0x13020 at 0, 0x10835002 at 4100, 0 at 4104
// and the rate at 8220.
TEST(GpuPowerRecords, FrameRateLimitSetting) {
    auto rec = std::make_unique<DrsSetting>();
    ZeroRecord(rec.get());
    BuildFrameRateLimitSetting(rec.get(), 144);
    EXPECT_EQ(U32At(*rec, 0), 0x13020u);
    EXPECT_EQ(U32At(*rec, 4100), 0x10835002u);
    EXPECT_EQ(U32At(*rec, 4104), 0u);
    EXPECT_EQ(U32At(*rec, 8220), 144u);
}
