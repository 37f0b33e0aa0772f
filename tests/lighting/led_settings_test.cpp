// The lighting keys: exact names, load defaults, masks and writing.
#include "fake_store.h"
#include "led_settings.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

using test::FakeStore;

// Each row pairs a key with the exact name the store uses and the value a load falls back to.
// After the loop, the separate reset values and reset rules are checked.
TEST(LightingLedKeys, NamesDefaultsAndResets)
{
    struct Row {
        LedKey key;
        const char* name;
        uint32_t load;
    } rows[] = {
        {kLedMode, "LedCtrlMode", 9},
        {kLedColor, "LedCtrlColor", 0x00C845},
        {kLedBrightnessPct, "LedCtrlbrightnessPct", 100},
        {kLedNVLogo, "LedCtrlNVLogo", 100},
        {kLedNVColor, "LedCtrlNVColor", 2},
        {kLedRainbowBright, "LedCtrlRainbowBright", 100},
        {kLedRainbowSpeed, "LedCtrlRainbowSpeed", 6},
        {kLedBreathSpeed, "LedCtrlBreathSpeed", 255},
        {kLedCycleDirection, "LedCtrlCycleDirection", 0},
        {kLedStrobeDirection, "LedCtrlStrobeDirection", 0},
        {kLedAutoARGB, "LedCtrlAutoARGB", 1},
        {kLedGpuTempColorC, "LedCtrlGpuTempColorC", 0xFF0040FF},
        {kLedGpuTemperatureB, "LedCtrlGpuTemperatureB", 80},
        {kLedBlockAmountD, "LedCtrlColorBlockingAmountD", 5},
        {kLedBlockAmount, "LedCtrlColorBlockingAmount", 5},
        {kLedBlockFlow, "LedCtrlColorBlockingFlow", 1},
        {kLedBlockDirection, "LedCtrlColorBlockingDirectiion", 0},
        {kLedBlockSpeed, "LedCtrlColorBlockingSpeed", 24},
        {kLedTwinkleSpeed, "LedCtrlTwinkleSpeed", 99},
        {kLedWaveDirection, "LedCtrlWaveDirectiion", 0},
        {kLedWingSpreadDirection, "LedCtrlWingSpreadDirectiion", 0},
        {kLedDualColorB, "LedCtrlDualColorB", 0xC80045},
        {kLedDualAmountB, "LedCtrlDualAmountB", 12},
        {kLedDynaLight, "LedCtrlDynaLight", 0},
        {kLedARGBSync, "LedCtrlARGBSync", 0},
    };
    for (const Row& r : rows) {
        // EXPECT_STREQ compares the text, so each name must match character for character as
        // written here, including "LedCtrlbrightnessPct" and the "Directiion" spellings. A key
        // looked up under another spelling would miss its stored value.
        EXPECT_STREQ(KeyInfo(r.key).name, r.name);
        // Streaming the name labels a failure, since the number alone would not say which row
        // broke.
        EXPECT_EQ(KeyInfo(r.key).loadDefault, r.load) << r.name;
    }
    // Reset values need not match load defaults: breath speed loads 255 but resets to 2800,
    // twinkle speed 99 against 135, and NV colour 2 against 0.
    EXPECT_EQ(KeyInfo(kLedBreathSpeed).resetValue, 2800u);
    EXPECT_EQ(KeyInfo(kLedTwinkleSpeed).resetValue, 135u);
    EXPECT_EQ(KeyInfo(kLedNVColor).resetValue, 0u);
    // AutoARGB and rainbow speed keep their stored value on a reset, while ARGB Sync takes the
    // button's state.
    EXPECT_EQ(KeyInfo(kLedAutoARGB).reset, ResetRule::Unchanged);
    EXPECT_EQ(KeyInfo(kLedRainbowSpeed).reset, ResetRule::Unchanged);
    EXPECT_EQ(KeyInfo(kLedARGBSync).reset, ResetRule::ButtonState);
    // The profiles copy 51 keys: all but rainbow speed and ARGB Sync.
    EXPECT_EQ(kProfileLedKeyCount, 51);
    // Index 50, the last one inside the profile count, must be DynaLight, so the profile keys run
    // from index 0 up to DynaLight in key order.
    EXPECT_STREQ(KeyInfo(LedKey(kProfileLedKeyCount - 1)).name, "LedCtrlDynaLight");
}

TEST(LightingLedKeys, LoadMasksAndMissingValues)
{
    FakeStore store;
    // 0xFF & 0x7F = 0x7F, the value checked below.
    store.Set(0, "LedCtrlbrightnessPct", 0xFF);
    // 200 & 0x7F = 72, so the stored 200 loads as 72.
    store.Set(0, "LedCtrlRainbowBright", 200);
    // 45 & 0x1F = 13.
    store.Set(0, "LedCtrlRainbowSpeed", 45);
    store.Set(0, "LedCtrlNVColor", 8);   // & 7 = 0 reads as 2
    // Text that is not a number counts as missing: the load default 0x00C845 is used and the key
    // is not marked present.
    store.values[{0, "LedCtrlColor"}] = "junk";
    // The full 32-bit maximum loads unmasked as 0xFFFFFFFF.
    store.values[{0, "LedCtrlBreathColor"}] = "4294967295";
    // The overlong value loads as 4, not as any reading of its digits.
    store.values[{0, "LedCtrlCycleSpeed"}] = std::string(70, '1');   // longer than the reader's buffer
    LedSettings s;
    // The loader fills one present flag per key. A missing or unreadable value leaves the flag
    // false and the value at its load default, as mode shows below.
    bool present[kLedKeyCount];
    LoadGpuLedSettings(store, 0, s, present);
    EXPECT_EQ(s[kLedBrightnessPct], 0x7Fu);
    EXPECT_EQ(s[kLedRainbowBright], 200u & 0x7F);
    EXPECT_EQ(s[kLedRainbowSpeed], 45u & 0x1F);
    EXPECT_EQ(s[kLedNVColor], 2u);
    EXPECT_EQ(s[kLedColor], 0x00C845u);
    EXPECT_FALSE(present[kLedColor]);
    EXPECT_EQ(s[kLedBreathColor], 0xFFFFFFFFu);
    EXPECT_EQ(s[kLedCycleSpeed], 4u);
    EXPECT_FALSE(present[kLedMode]);
    EXPECT_EQ(s[kLedMode], 9u);
}

TEST(LightingLedKeys, SaveWritesEveryKeyAsDecimal)
{
    FakeStore store;
    LedSettings s;
    s.SetLoadDefaults();
    SaveGpuLedSettings(store, 1, s);
    // A fresh store ending up with exactly kLedKeyCount values shows that the save writes every
    // key once and nothing more.
    EXPECT_EQ(store.values.size(), size_t(kLedKeyCount));
    // 0xFF00FF00 = 4278255360, written as an unsigned decimal rather than a negative number.
    EXPECT_EQ(store.Get(1, "LedCtrlGpuTempColorA"), "4278255360");   // 0xFF00FF00 unsigned
    EXPECT_EQ(store.Get(1, "LedCtrlBreathSpeed"), "255");
    LedSettings back;
    // This load omits the present array, and every saved value must read back equal.
    LoadGpuLedSettings(store, 1, back);
    for (int k = 0; k < kLedKeyCount; ++k)
        EXPECT_EQ(back.value[k], s.value[k]) << KeyInfo(LedKey(k)).name;
}

} // namespace
} // namespace lighting
