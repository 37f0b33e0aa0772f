/*
 * Holds the fixed tables behind the gadget rules and answers every lookup with a range check.
 * Readings out of range fall back to entry 0, gadget numbers out of range to -1 or 0, and menu
 * answers outside the offered entries to the current reading.
 */
#include "gadget_readings.h"

namespace gadget {
namespace {

const ReadingInfo kReadings[kReadingCount] = {
    {L"GPU CLK", L"MHz", L"top-zone_icon-01.png"},
    {L"GPU BASE CLK", L"MHz", L"top-zone_icon-01.png"},
    {L"GPU BOOST CLK", L"MHz", L"top-zone_icon-07.png"},
    {L"MEMORY CLK", L"MHz", L"top-zone_icon-05.png"},
    {L"MEMORY BASE CLK", L"MHz", L"top-zone_icon-05.png"},
    {L"MEMORY BOOST CLK", L"MHz", L"top-zone_icon-05.png"},
    {L"GPU TEMPERATURE", L"'C", L"top-zone_icon-06.png"},
    {L"CORE VOLTAGE", L"mV", L"top-zone_icon-08.png"},
    {L"POWER USAGE", L"%", L"top-zone_icon-04.png"},
    {L"GPU USAGE", L"%", L"top-zone_icon-10.png"},
    {L"MEM USAGE", L"%", L"top-zone_icon-09.png"},
    {L"FAN DUTY", L"%", L"top-zone_icon-02.png"},
    {L"FAN RPM", L"RPM", L"top-zone_icon-02.png"},
    {L"FAN2 DUTY", L"%", L"top-zone_icon-02.png"},
    {L"FAN2 RPM", L"RPM", L"top-zone_icon-02.png"},
    {L"FAN3 DUTY", L"%", L"top-zone_icon-02.png"},
    {L"FAN3 RPM", L"RPM", L"top-zone_icon-02.png"},
    {L"TGPWatts", L"Watt", L"top-zone_icon-04.png"},
    {L"AvgFPS", L"fps", L"top-zone_icon-01.png"},
    {L"FPS99", L"fps", L"top-zone_icon-01.png"},
};

// Indexed by gadget number minus one, so gadget 1 defaults to the GPU clock.
const int kDefaultReadings[kGadgetCount] = {kGpuClock,   kTemperature, kCoreVoltage, kPowerUsage,
                                            kMemoryClock, kFanDuty,    kGpuUsage,    kMemoryUsage};
const int kDemoValues[kGadgetCount] = {1177, 26, 1212, 115, 3505, 104, 130, 27};

bool IsGadgetNumber(int k) { return k >= 1 && k <= kGadgetCount; }

} // namespace

bool IsValidReading(int reading) { return reading >= 0 && reading < kReadingCount; }

const ReadingInfo& GetReadingInfo(int reading)
{
    return kReadings[IsValidReading(reading) ? reading : 0];
}

const wchar_t* UnitText(int reading, bool fahrenheit)
{
    if (reading == kTemperature && fahrenheit) return L"'F";
    return GetReadingInfo(reading).unit;
}

int CelsiusToFahrenheit(int celsius)
{
    // In 64 bits: any reading the driver can hand over converts without overflow.
    return static_cast<int>((18LL * celsius + 324) / 10);
}

int DisplayedValue(int reading, int value, bool fahrenheit)
{
    return reading == kTemperature && fahrenheit ? CelsiusToFahrenheit(value) : value;
}

std::wstring ValueText(int reading, int value, bool fahrenheit)
{
    // The marker is tested before any conversion, so it never turns into a number.
    if (value == kNotRead) return L"--";
    return std::to_wstring(DisplayedValue(reading, value, fahrenheit));
}

int DefaultReading(int gadgetNumber)
{
    return IsGadgetNumber(gadgetNumber) ? kDefaultReadings[gadgetNumber - 1] : -1;
}

int DemoValue(int gadgetNumber)
{
    return IsGadgetNumber(gadgetNumber) ? kDemoValues[gadgetNumber - 1] : 0;
}

int ReadingOrDefault(int stored, int gadgetNumber)
{
    return IsValidReading(stored) ? stored : DefaultReading(gadgetNumber);
}

int MenuEntryCount(bool frameRateMode, bool manyFans)
{
    if (frameRateMode) return kReadingCount;
    // kFan2Rpm + 1 is 15 entries (through FAN2 RPM); kFan3Rpm + 1 is 17 (through FAN3 RPM).
    return manyFans ? kFan3Rpm + 1 : kFan2Rpm + 1;
}

int ReadingFromMenuCommand(int command, int entryCount, int current)
{
    const int reading = command - kFirstMenuCommand;
    // Command 0 gives a negative reading and keeps current. The kReadingCount check holds even
    // when entryCount is above twenty.
    if (reading < 0 || reading >= entryCount || reading >= kReadingCount) return current;
    return reading;
}

} // namespace gadget
