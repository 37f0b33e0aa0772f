// The twenty readings a top-zone gadget can show, the eight gadgets'
// defaults and the rules for showing a reading: names, units, icons,
// the reading menu's length and the Fahrenheit conversion.
//
// Portable: no Windows headers.
#pragma once

#include <string>

namespace gadget {

constexpr int kReadingCount = 20;
constexpr int kGadgetCount = 8;            // gadgets 1..8
constexpr int kFirstGadgetId = 12337;      // gadget k has the control ID 12336 + k
constexpr int kFirstMenuCommand = 12738;   // reading menu: command 12738 + reading

// Indices of the readings (the values the main window's refresh supplies).
enum Reading {
    kGpuClock = 0,
    kGpuBaseClock,
    kGpuBoostClock,
    kMemoryClock,
    kMemoryBaseClock,
    kMemoryBoostClock,
    kTemperature,       // degree C; shown in degree F when the unit setting asks
    kCoreVoltage,
    kPowerUsage,
    kGpuUsage,
    kMemoryUsage,
    kFanDuty,           // fan 1
    kFanRpm,
    kFan2Duty,
    kFan2Rpm,
    kFan3Duty,
    kFan3Rpm,
    kBoardPower,        // watts, from the frame-rate monitor
    kAverageFps,
    kFps99,
};

struct ReadingInfo {
    const wchar_t* name;   // built-in name; the text file may rename it ("Label%02d")
    const wchar_t* unit;   // for kTemperature the Celsius unit; see UnitText
    const wchar_t* icon;   // built-in icon file of the skin folder
};

// The table entry of a reading; readings outside 0..19 get the first one.
const ReadingInfo& GetReadingInfo(int reading);
bool IsValidReading(int reading);

// The unit drawn for a reading: "'F" for the temperature in Fahrenheit.
const wchar_t* UnitText(int reading, bool fahrenheit);

// (18 x C + 324) / 10 in integer arithmetic, as every temperature in
// Fahrenheit is shown by the panel.
int CelsiusToFahrenheit(int celsius);
// The number a gadget shows for a value of its reading.
int DisplayedValue(int reading, int value, bool fahrenheit);

// A reading whose driver read failed: no number at all, shown as "--",
// left out of graphs and logs.
constexpr int kNotRead = -2147483647 - 1;
// What a gadget shows for a value: DisplayedValue as a number, or "--".
std::wstring ValueText(int reading, int value, bool fahrenheit);

// Gadget k (1..8): its reading when nothing is stored (0, 6, 7, 8, 3, 11,
// 9, 10) and the value it shows until the first refresh; -1 / 0 outside 1..8.
int DefaultReading(int gadgetNumber);
int DemoValue(int gadgetNumber);
// A stored choice as the gadget shows it: outside the twenty readings (or
// unreadable, which the caller passes as -1) it is the gadget's default.
int ReadingOrDefault(int stored, int gadgetNumber);

// How many readings the menu offers: all 20 with the frame-rate monitor,
// else 17 with more than two fans, else 15.
int MenuEntryCount(bool frameRateMode, bool manyFans);
// The reading a menu answer selects: the command's reading when it is one of
// the offered entries, else current (menu closed, or an unknown command).
int ReadingFromMenuCommand(int command, int entryCount, int current);

} // namespace gadget
