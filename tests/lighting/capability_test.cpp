// The capability table asked of controller codes, and which codes are valid.
#include "controller_code.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

using C = Capability;

// Checks both which codes are accepted and how a variant number is taken from an accepted code.
TEST(LightingControllerCode, ValidityAndVariant)
{
    // Rejected codes include negatives, gaps such as 3, 5, 9 and 12, values between 13 and 999,
    // values above 9999, and the most negative int.
    for (int code : {-1, 3, 5, 9, 12, 500, 999, 10000, 123456, int(0x80000000)})
        EXPECT_FALSE(IsValidCode(code)) << code;
    // Accepted codes are 0 to 2, 10 and 11, and four-digit codes, checked at both ends 1000 and
    // 9999.
    for (int code : {0, 1, 2, 10, 11, 1000, 2506, 9999})
        EXPECT_TRUE(IsValidCode(code)) << code;
    // Both expectations match the last decimal digit of the code: 2506 gives 6 and 1001 gives 1.
    EXPECT_EQ(Variant(2506), 6);
    EXPECT_EQ(Variant(1001), 1);
}

TEST(LightingControllerCode, InvalidCodesHaveNoCapability)
{
    // Every outside condition is granted here: a subsystem ID that gives code 2506 DynamicLight in
    // the table below, with both flags true. A false answer can then come only from the code
    // itself.
    CodeContext everything{0xF2961569, true, true};
    for (int code : {-1, 3, 4, 7, 9, 12, 13, 250, 999, 10000}) {
        // Capabilities are walked by integer from AnyController to DriverRgbw, so a capability
        // placed outside that range would go unchecked.
        for (int c = int(C::AnyController); c <= int(C::DriverRgbw); ++c)
            EXPECT_FALSE(CodeHasCapability(code, C(c), everything)) << code << " cap " << c;
    }
}

// One table row gives a code, the subsystem ID put into the context, and exactly the capabilities
// expected true. Every other capability in the full list must answer false.
struct CapCase {
    int code;
    uint32_t subsystem;
    std::vector<C> yes;
};

TEST(LightingControllerCode, CapabilityTable)
{
    // Each row is compared against this whole list, so a new capability must be added here or its
    // answers go unchecked.
    const std::vector<C> all = {C::AnyController, C::Legacy, C::LegacyV21, C::PlainRgb, C::SingleColour,
                                C::FirstModel, C::EffectEngine, C::EffectEngineWired, C::FlashSave,
                                C::AutoSync, C::DirectionalBlocks, C::BlockEffects, C::SpreadAndDual,
                                C::DynamicLight, C::DriverZones, C::DriverMono, C::DriverRgbw};
    // The subsystem ID changes the answers. Code 10 gets DriverRgbw with 0xABCD10DE but DriverMono
    // with 0xF1071569, and 2306 answers the same with 0 as with 0xF2961569.
    const CapCase cases[] = {
        {0, 0, {C::AnyController, C::Legacy}},
        {2, 0, {C::AnyController, C::Legacy, C::LegacyV21}},
        {10, 0x12345678, {C::AnyController, C::DriverZones}},
        {10, 0xABCD10DE, {C::AnyController, C::DriverZones, C::DriverRgbw}},
        {11, 0xF11210DE, {C::AnyController, C::DriverZones, C::DriverMono}},
        {10, 0xF1071569, {C::AnyController, C::DriverZones, C::DriverMono}},
        {1000, 0, {C::AnyController, C::PlainRgb, C::FirstModel}},
        {1001, 0, {C::AnyController, C::SingleColour, C::FirstModel}},
        {1200, 0, {C::AnyController, C::PlainRgb}},
        {1202, 0, {C::AnyController, C::EffectEngine}},
        {1602, 0, {C::AnyController, C::EffectEngine, C::FlashSave}},
        {1702, 0, {C::AnyController, C::EffectEngine, C::FlashSave, C::BlockEffects}},
        {1802, 0, {C::AnyController, C::EffectEngine, C::FlashSave, C::BlockEffects, C::DirectionalBlocks}},
        {2000, 0, {C::AnyController, C::PlainRgb, C::FlashSave}},
        {2003, 0, {C::AnyController, C::EffectEngine, C::EffectEngineWired, C::FlashSave}},
        {2307, 0xF2781569,
         {C::AnyController, C::EffectEngine, C::EffectEngineWired, C::FlashSave, C::BlockEffects, C::SpreadAndDual}},
        {2306, 0, {C::AnyController, C::FlashSave, C::BlockEffects}},
        {2406, 0xF29610B0,
         {C::AnyController, C::EffectEngine, C::FlashSave, C::AutoSync, C::DirectionalBlocks, C::BlockEffects,
          C::SpreadAndDual}},
        {2506, 0xF2961569,
         {C::AnyController, C::EffectEngine, C::FlashSave, C::AutoSync, C::DirectionalBlocks, C::BlockEffects,
          C::SpreadAndDual, C::DynamicLight}},
        {2306, 0xF2961569, {C::AnyController, C::FlashSave, C::BlockEffects}},   // 0xF296 needs 2400+
        {3006, 0, {C::AnyController}},
        {9999, 0, {C::AnyController}},
    };
    // Both flags are true, so only the code and the subsystem ID decide each answer.
    const CodeContext win11Device{0, true, true};
    for (const CapCase& k : cases) {
        CodeContext ctx = win11Device;
        ctx.subsystemId = k.subsystem;
        for (C c : all) {
            // want is true exactly when the row lists the capability.
            const bool want = std::find(k.yes.begin(), k.yes.end(), c) != k.yes.end();
            EXPECT_EQ(CodeHasCapability(k.code, c, ctx), want) << k.code << " cap " << int(c);
        }
    }
}

TEST(LightingControllerCode, DynamicLightNeedsWindows11AndTheDevice)
{
    // With subsystem 0 and both flags true, 2506 still gets DynamicLight, so for this code the ID
    // does not decide it.
    EXPECT_TRUE(CodeHasCapability(2506, C::DynamicLight, {0, true, true}));
    // Turning either flag off removes DynamicLight.
    EXPECT_FALSE(CodeHasCapability(2506, C::DynamicLight, {0, false, true}));
    EXPECT_FALSE(CodeHasCapability(2506, C::DynamicLight, {0, true, false}));
    // 2406 never gets DynamicLight, even with both flags set.
    EXPECT_FALSE(CodeHasCapability(2406, C::DynamicLight, {0, true, true}));
}

} // namespace
} // namespace lighting
