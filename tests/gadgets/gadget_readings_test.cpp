// The gadgets' readings table and display rules.
#include "gadget_readings.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Each row ties a reading constant to the exact name, unit and icon file its table entry must
// hold, and streams the reading so a failure names its row. Icons repeat across rows (04 for power
// usage and board power, 01 for GPU clock and FPS99), so an icon alone does not identify a
// reading.
TEST(GadgetReadings, TableNamesUnitsAndIcons)
{
    struct Row {
        int reading;
        const wchar_t* name;
        const wchar_t* unit;
        const wchar_t* icon;
    } const rows[] = {
        {gadget::kGpuClock, L"GPU CLK", L"MHz", L"top-zone_icon-01.png"},
        {gadget::kGpuBoostClock, L"GPU BOOST CLK", L"MHz", L"top-zone_icon-07.png"},
        {gadget::kMemoryBoostClock, L"MEMORY BOOST CLK", L"MHz", L"top-zone_icon-05.png"},
        {gadget::kTemperature, L"GPU TEMPERATURE", L"'C", L"top-zone_icon-06.png"},
        {gadget::kCoreVoltage, L"CORE VOLTAGE", L"mV", L"top-zone_icon-08.png"},
        {gadget::kPowerUsage, L"POWER USAGE", L"%", L"top-zone_icon-04.png"},
        {gadget::kGpuUsage, L"GPU USAGE", L"%", L"top-zone_icon-10.png"},
        {gadget::kMemoryUsage, L"MEM USAGE", L"%", L"top-zone_icon-09.png"},
        {gadget::kFan3Rpm, L"FAN3 RPM", L"RPM", L"top-zone_icon-02.png"},
        {gadget::kBoardPower, L"TGPWatts", L"Watt", L"top-zone_icon-04.png"},
        {gadget::kFps99, L"FPS99", L"fps", L"top-zone_icon-01.png"},
    };
    for (const Row& row : rows) {
        const gadget::ReadingInfo& info = gadget::GetReadingInfo(row.reading);
        EXPECT_STREQ(info.name, row.name) << row.reading;
        EXPECT_STREQ(info.unit, row.unit) << row.reading;
        EXPECT_STREQ(info.icon, row.icon) << row.reading;
    }
    // Every entry is filled; an index outside the table never reads past it.
    for (int i = 0; i < gadget::kReadingCount; ++i) EXPECT_GT(std::wcslen(gadget::GetReadingInfo(i).name), 0u);
    // Comparing addresses, not strings, shows that an index past either end returns the entry of
    // index 0 itself, not a copy or a neighbour.
    EXPECT_EQ(&gadget::GetReadingInfo(20), &gadget::GetReadingInfo(0));
    EXPECT_EQ(&gadget::GetReadingInfo(-1), &gadget::GetReadingInfo(0));
}

TEST(GadgetReadings, FahrenheitByTheIntegerRule)
{
    // The expected values match adding one half to the exact result and truncating toward zero: 26
    // °C is 78.8 °F and shows 79, 37 °C is 98.6 and shows 99, while -40 °C is exactly -40 °F yet
    // shows -39, because -39.5 truncates toward zero.
    struct Case {
        int celsius, fahrenheit;
    } const cases[] = {{0, 32}, {26, 79}, {85, 185}, {100, 212}, {-10, 14}, {37, 99}, {-40, -39}};
    for (const Case& c : cases) EXPECT_EQ(gadget::CelsiusToFahrenheit(c.celsius), c.fahrenheit) << c.celsius;
}

TEST(GadgetReadings, OnlyTheTemperatureChangesUnit)
{
    // The same input, 26, goes through three cases: only the temperature reading converts, and
    // only its unit text switches to 'F.
    EXPECT_EQ(gadget::DisplayedValue(gadget::kTemperature, 26, true), 79);
    EXPECT_EQ(gadget::DisplayedValue(gadget::kTemperature, 26, false), 26);
    EXPECT_EQ(gadget::DisplayedValue(gadget::kFanRpm, 26, true), 26);
    EXPECT_STREQ(gadget::UnitText(gadget::kTemperature, true), L"'F");
    EXPECT_STREQ(gadget::UnitText(gadget::kTemperature, false), L"'C");
    EXPECT_STREQ(gadget::UnitText(gadget::kGpuClock, true), L"MHz");
}

TEST(GadgetReadings, DefaultsAndDemoValuesOfTheEightGadgets)
{
    // Gadget numbers are one-based, so the arrays are read at k - 1; numbers outside 1..8 have no
    // default and give -1.
    const int readings[8] = {0, 6, 7, 8, 3, 11, 9, 10};
    const int demo[8] = {1177, 26, 1212, 115, 3505, 104, 130, 27};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(gadget::DefaultReading(k), readings[k - 1]) << k;
        EXPECT_EQ(gadget::DemoValue(k), demo[k - 1]) << k;
    }
    EXPECT_EQ(gadget::DefaultReading(0), -1);
    EXPECT_EQ(gadget::DefaultReading(9), -1);
}

TEST(GadgetReadings, StoredChoiceOutsideTheTwentyReadsAsDefault)
{
    struct Case {
        int stored, gadgetNumber, shown;
    } const cases[] = {
        {9, 3, 9},     // a stored reading is kept
        {0, 2, 0},     // reading 0 is a reading, not "missing"
        {19, 1, 19},   // the last one
        {20, 1, 0},    // one past the table
        {20, 2, 6},
        {-1, 3, 7},    // missing or unreadable
        {1000, 8, 10},
        {-5, 6, 11},
    };
    // A stored reading survives only inside 0..19. Anything else, whether 20, negative or large,
    // gives that gadget's own default from the table above, e.g. 20 for gadget 2 shows 6.
    for (const Case& c : cases)
        EXPECT_EQ(gadget::ReadingOrDefault(c.stored, c.gadgetNumber), c.shown)
            << c.stored << " for gadget " << c.gadgetNumber;
}

TEST(GadgetReadings, MenuOffersFifteenSeventeenOrTwenty)
{
    // The frame-rate flag alone lifts the count to the whole table of 20, whatever the fan flag
    // says; without it, many fans add two entries to the base 15.
    EXPECT_EQ(gadget::MenuEntryCount(false, false), 15);   // up to "FAN2 RPM"
    EXPECT_EQ(gadget::MenuEntryCount(false, true), 17);    // up to "FAN3 RPM"
    EXPECT_EQ(gadget::MenuEntryCount(true, false), 20);
    EXPECT_EQ(gadget::MenuEntryCount(true, true), 20);
}

TEST(GadgetReadings, MenuCommandSelectsOnlyOfferedEntries)
{
    struct Case {
        int command, entries, current, reading;
    } const cases[] = {
        {12738 + 9, 15, 0, 9},
        {12738, 15, 5, 0},
        {12738 + 14, 15, 5, 14},
        {12738 + 15, 15, 5, 5},    // not offered with two fans
        {12738 + 19, 20, 5, 19},
        {12738 + 20, 20, 5, 5},
        {0, 15, 7, 7},             // menu closed without a choice
        {12737, 15, 7, 7},
    };
    // Commands are 12738 plus the reading. Zero, anything below the base, or a reading at or past
    // the entry count keeps the current reading, e.g. 12738 + 15 with 15 entries leaves 5.
    for (const Case& c : cases)
        EXPECT_EQ(gadget::ReadingFromMenuCommand(c.command, c.entries, c.current), c.reading) << c.command;
}

} // namespace
