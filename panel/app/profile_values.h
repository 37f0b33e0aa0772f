// The names and text rules of profile values: a profile copy of a setting is
// stored as "UserMode<n>" followed by the setting's name, every value as text.
// Portable: no Windows headers.
#pragma once

#include <cstdint>
#include <string>

namespace profiles {

constexpr int kFirstProfile = 1;
constexpr int kLastProfile = 6;

inline bool IsProfileNumber(int n) { return n >= kFirstProfile && n <= kLastProfile; }

// "UserModeActive": the active profile, 1..6.
extern const wchar_t kActiveProfileName[];

// "UserMode<n>" + setting, e.g. ProfileValueName(2, L"CClkDelta") = "UserMode2CClkDelta".
std::wstring ProfileValueName(int n, const std::wstring& setting);

// The active profile a stored text stands for: missing (null), unparsable,
// 0 or outside 1..6 read as 1.
int ActiveProfileFromText(const wchar_t* text);

// A profile number value: its number, or 0 when the text cannot be parsed
// (a value that is present but unreadable counts as 0; a missing one takes
// its default at the caller).
int ProfileNumberFromText(const wchar_t* text);

// The voltage boost a stored percent asks for: the driver's field is one
// byte, so a number outside 0..255 is refused (0) instead of wrapping.
int BoostPercentFromProfile(int stored);

// The clock settings of one domain (graphics 0 "CClk", memory 4 "MClk").
struct ClockDomain {
    int domain;
    const wchar_t* prefix;
};
extern const ClockDomain kGraphicsClock;
extern const ClockDomain kMemoryClock;

// Legacy performance levels copied into a profile: "" (3D), "L3D", "VD",
// "2D", each taken from a level below the top one. topLevel is the P-state
// count minus one (0 when below 1). Fills out in that order and returns how
// many apply: 3D from the top level always, L3D from top-1 when top > 1, VD
// from top-2 when top > 2, 2D from top-3 (level 0 when top < 3) when top > 0.
struct LegacyLevel {
    const wchar_t* suffix;
    int level;
};
constexpr int kLegacyLevelCount = 4;
int LegacyLevelsFor(int topLevel, LegacyLevel (&out)[kLegacyLevelCount]);

// A panel fan column and its settings. Column 1 is fan ID 2, column 2 fan
// ID 1, column 3 fan ID 3.
struct FanColumn {
    int fanId;
    const wchar_t* modeName;        // "FanCtrlMode"
    const wchar_t* pointPrefix;     // "FanCrvPt" + point number
    const wchar_t* fixedDutyName;   // "FS": profile value of the fixed duty
};
constexpr int kFanColumnCount = 3;
extern const FanColumn kFanColumns[kFanColumnCount];
// How many columns a card with fanCount fans (as the driver reports it) has:
// the first always, the second with more than one fan, the third with more
// than two.
int FanColumnsPresent(int fanCount);
// The column of a fan ID, or null for an ID outside 1..3.
const FanColumn* FanColumnOf(int fanId);
// "FanCrvPt<i>" and its Fan2, Fan3 forms.
std::wstring CurvePointName(const FanColumn& column, int i);

// A curve point as stored: "%010d" of temperature x 10000000 + speed x 100.
std::wstring CurvePointText(int temperature, int speed);

// "Gadget<k>": the reading gadget k shows (the readings and the gadgets'
// defaults are gadget_readings.h's).
std::wstring GadgetName(int k);

// Key of the card's default picture in the layout file's section
// "PhotoList": "%04X%04X" of the PCI device ID's bits 0-15 and 16-31.
std::wstring PhotoListKey(uint32_t pciDeviceId);

// The lighting values a profile copies, in order ("LedCtrlMode" first).
int ProfileLightingKeyCount();   // 51
std::wstring ProfileLightingKey(int i);

// "%d" of a driver number, as the store writes it.
std::wstring IntText(int value);

} // namespace profiles
