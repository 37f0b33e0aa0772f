/*
 * Builds the names and text forms of profile values: "UserMode<n>" plus a setting, curve point
 * names, gadget names, the PhotoList key and the lighting keys. It also turns stored text back
 * into numbers, each with its own fallback. It holds the constant tables of the two clock domains
 * and three fan columns that the save code walks.
 */
#include "profile_values.h"

#include "led_settings.h"
#include "settings_text.h"

#include <cstdint>
#include <cwchar>

namespace profiles {

const wchar_t kActiveProfileName[] = L"UserModeActive";

const ClockDomain kGraphicsClock = {0, L"CClk"};
const ClockDomain kMemoryClock = {4, L"MClk"};

// The table is in panel column order, not fan ID order; FanColumnOf searches it by ID.
const FanColumn kFanColumns[kFanColumnCount] = {
    {2, L"FanCtrlMode", L"FanCrvPt", L"FS"},
    {1, L"Fan2CtrlMode", L"Fan2CrvPt", L"FS2"},
    {3, L"Fan3CtrlMode", L"Fan3CrvPt", L"FS3"},
};

std::wstring IntText(int value)
{
    wchar_t text[settings::kNumberTextCount];
    settings::FormatIntText(value, text);
    return text;
}

std::wstring ProfileValueName(int n, const std::wstring& setting)
{
    return L"UserMode" + IntText(n) + setting;
}

int ActiveProfileFromText(const wchar_t* text)
{
    int32_t n = 0;
    // For example, "0", "7", unparsable text and null all give 1.
    if (!text || !settings::ParseIntText(text, n) || !IsProfileNumber(n))
        return kFirstProfile;
    return n;
}

int ProfileNumberFromText(const wchar_t* text)
{
    int32_t value = 0;
    return text && settings::ParseIntText(text, value) ? value : 0;
}

int BoostPercentFromProfile(int stored)
{
    // For example, 300 gives 0, not the 44 a byte wrap would give.
    return stored >= 0 && stored <= 255 ? stored : 0;
}

int LegacyLevelsFor(int topLevel, LegacyLevel (&out)[kLegacyLevelCount])
{
    // Worked: topLevel 3 fills "" at 3, L3D at 2, VD at 1 and 2D at 0, count 4. topLevel 1 fills
    // "" at 1 and 2D at 0, count 2. A topLevel of 0 or below gives only "" at level 0, count 1.
    const int top = topLevel < 1 ? 0 : topLevel;
    int count = 0;
    out[count++] = {L"", top};
    if (top > 1)
        out[count++] = {L"L3D", top - 1};
    if (top > 2)
        out[count++] = {L"VD", top - 2};
    if (top > 0)
        out[count++] = {L"2D", top < 3 ? 0 : top - 3};
    return count;
}

int FanColumnsPresent(int fanCount)
{
    // Clamped to 1..3: a reported 0 still gives one column, and 5 gives three.
    return fanCount < 1 ? 1 : fanCount > kFanColumnCount ? kFanColumnCount : fanCount;
}

const FanColumn* FanColumnOf(int fanId)
{
    for (const FanColumn& column : kFanColumns)
        if (column.fanId == fanId)
            return &column;
    return nullptr;
}

std::wstring CurvePointName(const FanColumn& column, int i)
{
    return column.pointPrefix + IntText(i);
}

std::wstring CurvePointText(int temperature, int speed)
{
    // 64-bit on the way so a point outside the axes cannot overflow; the
    // result is held to the 32-bit range the readers parse.
    int64_t v = int64_t(temperature) * 10000000 + int64_t(speed) * 100;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    wchar_t text[16];
    std::swprintf(text, 16, L"%010d", int(v));
    return text;
}

std::wstring GadgetName(int k)
{
    return L"Gadget" + IntText(k);
}

std::wstring PhotoListKey(uint32_t pciDeviceId)
{
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    // The low word comes first, so 0x12345678 gives "56781234".
    const uint32_t words[2] = {pciDeviceId & 0xFFFF, pciDeviceId >> 16};
    std::wstring key;
    for (uint32_t word : words)
        for (int shift = 12; shift >= 0; shift -= 4)
            key += kHex[(word >> shift) & 0xF];
    return key;
}

int ProfileLightingKeyCount()
{
    return lighting::kProfileLedKeyCount;
}

std::wstring ProfileLightingKey(int i)
{
    const char* name = lighting::KeyInfo(lighting::LedKey(i)).name;
    // Each char of the narrow name is widened one by one, which leaves an ASCII name unchanged.
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

} // namespace profiles
