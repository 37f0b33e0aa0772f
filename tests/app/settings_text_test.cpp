/*
 * These tests cover the pure text helpers under the settings store: the PCI key name built from a
 * card's two ids, 32-bit signed and unsigned numbers written as decimal text and read back, and
 * the rules for parsing stored text. No registry or card is involved.
 */
#include "settings_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Each 32-bit id is written as its low 16 bits, then its high 16 bits, in four uppercase hex
// digits: 0x0abc0001 gives "00010ABC", so lowercase hex in the input comes out uppercase.
TEST(SettingsText, PciKeyNameIsLowThenHighWordOfEachId)
{
    struct Case { uint32_t device, subSystem; const wchar_t* name; };
    const Case cases[] = {
        {0x2684'10DE, 0x1675'1462, L"10DE268414621675"},
        {0x0000'0000, 0x0000'0000, L"0000000000000000"},
        {0xFFFF'FFFF, 0x0001'ABCD, L"FFFFFFFFABCD0001"},
        {0x0abc'0001, 0x00f0'000e, L"00010ABC000E00F0"},
    };
    for (const Case& c : cases) {
        wchar_t name[settings::kPciKeyNameCount];
        settings::FormatPciKeyName(c.device, c.subSystem, name);
        EXPECT_EQ(std::wstring(name), c.name);
    }
}

TEST(SettingsText, NumbersRoundTripThroughText)
{
    const int32_t ints[] = {0, 1, -1, 3, -5, 2147483647, -2147483647 - 1};
    for (int32_t v : ints) {
        wchar_t text[settings::kNumberTextCount];
        settings::FormatIntText(v, text);
        EXPECT_EQ(std::wstring(text), std::to_wstring(v));
        // back starts at 12345, so a parse that returned true without writing would not pass.
        int32_t back = 12345;
        ASSERT_TRUE(settings::ParseIntText(text, back));
        EXPECT_EQ(back, v);
    }
    const uint32_t uints[] = {0u, 1u, 6u, 4294967295u};
    for (uint32_t v : uints) {
        wchar_t text[settings::kNumberTextCount];
        settings::FormatUIntText(v, text);
        EXPECT_EQ(std::wstring(text), std::to_wstring(v));
        uint32_t back = 12345;
        ASSERT_TRUE(settings::ParseUIntText(text, back));
        EXPECT_EQ(back, v);
    }
}

// Leading spaces and a sign are accepted, and digits are read up to the first non-digit; no
// digits, null, or a value outside 32 bits fails and leaves value at 99.
TEST(SettingsText, ParsingTakesTheLeadingNumberOrNothing)
{
    struct Case { const wchar_t* text; bool ok; int32_t value; };
    const Case ints[] = {
        {L"42", true, 42},           {L"  -5", true, -5},
        {L"+7", true, 7},            {L"0010", true, 10},
        {L"12abc", true, 12},        {L"", false, 99},
        {L"abc", false, 99},         {L"-", false, 99},
        {L"2147483648", false, 99},  {L"-2147483649", false, 99},
        {L"99999999999999999999", false, 99}, {nullptr, false, 99},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.text ? c.text : L"(null)");
        int32_t value = 99;
        EXPECT_EQ(settings::ParseIntText(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    uint32_t value = 99;
    // The unsigned parser rejects a minus sign and 2^32, and leaves value unchanged.
    EXPECT_FALSE(settings::ParseUIntText(L"-1", value));
    EXPECT_FALSE(settings::ParseUIntText(L"4294967296", value));
    EXPECT_EQ(value, 99u);
}

} // namespace
