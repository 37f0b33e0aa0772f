/*
 * Holds the status page's rules as plain functions without a window. These cover the graph and
 * caption tables indexed by the Order and Caption enums, the pager arithmetic, the ranges of the
 * graphs, the limits on plotted values and the label formatting. The dialog calls SlotOf and
 * PagerMaximumAfterGpuChange for layout, RangeHolding while plotting clocks, ShownOf to decide
 * when labels change and LabelText to build them. Readings equal to gadget::kNotRead fail IsRead
 * and show as "--" in the labels.
 */
#include "status_rules.h"

#include "gadget_readings.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

namespace status {

// Rows follow the Order enum, so kGraphs[i] belongs to display order i. The last field is the
// label's text before any sample.
const GraphDefinition kGraphs[kGraphCount] = {
    {12594, L"HistogramGpuClk", 12584, L"TextStaticGpuClk", L"GPU CLOCK:"},
    {12596, L"HistogramTempature", 12586, L"TextStaticGpuTemp", L"GPU TEMPERATURE:"},
    {12595, L"HistogramMemClk", 12585, L"TextStaticMemClk", L"MEMORY CLOCK:"},
    {12597, L"HistogramFanSpeed", 12587, L"TextStaticFanSpeed", L"FAN SPEED:"},
    {12600, L"HistogramGpuVolt", 12590, L"TextStaticGpuVolt", L"GPU VOLTAGE:"},
    {12602, L"HistogramGpuUsage", 12592, L"TextStaticGpuUsage", L"GPU USAGE:"},
    {12601, L"HistogramPwrUsage", 12591, L"TextStaticPwrUsage", L"POWER USAGE:"},
    {12603, L"HistogramMemUsage", 12593, L"TextStaticMemUsage", L"MEM USAGE:"},
    {12598, L"HistogramFan2Speed", 12588, L"TextStaticFan2Speed", L"FAN2 SPEED:"},
    {12599, L"HistogramFan3Speed", 12589, L"TextStaticFan3Speed", L"FAN3 SPEED:"},
};

// Rows follow the Caption enum. ClockText reads three captions in a row from kCurrentCClk or
// kCurrentMClk, and LabelText adds the fan number to kCurrentFanSpd, so those runs must stay
// consecutive.
const CaptionDefinition kCaptions[kCaptionCount] = {
    {L"CurrentCClk", L"GPU Clock"},     {L"BaseCClk", L"Base"},
    {L"BoostCClk", L"Boost"},           {L"CurrentMCLK", L"Memory Clock"},
    {L"BaseMCLK", L"Base"},             {L"BoostMCLK", L"Boost"},
    {L"CurrentCTemp", L"GPU Tempature"}, {L"CurrentFanSpd", L"Fan Speed"},
    {L"CurrentFan2Spd", L"Fan2 Speed"}, {L"CurrentFan3Spd", L"Fan3 Speed"},
    {L"CurrentCVolt", L"GPU Voltage"},  {L"BaseCVolt", L"Base"},
    {L"CurrentPower", L"Power Usage"},  {L"CurrentCoreUsage", L"GPU Usage"},
    {L"CurrentMemoryUsage", L"Memory Usage"},
};

int GraphCountForFans(int fanCount)
{
    // Orders 8 and 9 are the second and third fan graphs, so a count below 10 leaves them out.
    if (fanCount <= 1) return 8;
    return fanCount == 2 ? 9 : 10;
}

int SlotOf(int order, int position, int fanCount)
{
    if (order < 0 || order >= GraphCountForFans(fanCount)) return -1;
    // Each position moves the view by two orders, so k = order - 2 * (position - 1). Order 5 at
    // position 2 gives slot 3; at position 1 it gives 5, which becomes -1.
    const int k = order - 2 * position + 2;
    return k >= 0 && k < kSlotCount ? k : -1;
}

int PagerMaximumAfterGpuChange(int fanCount)
{
    // Eight graphs need position 3, where orders 4 to 7 are in view. Nine or ten graphs need
    // position 4; with two fans, slot 3 stays empty there.
    return fanCount < 2 ? 3 : 4;
}

LevelIndexes LevelIndexesFor(int levelCount)
{
    // Example: 5 levels give a = 4, b = 2, g = 1; 3 levels give a = 2, g = 0; 0 levels give both
    // 0.
    const int a = levelCount >= 1 ? levelCount - 1 : 0;
    const int b = a >= 2 ? a - 2 : 0;
    const int g = b >= 1 ? b - 1 : 0;
    return LevelIndexes{a, g};
}

int WithHeadroom(int mhz)
{
    // Adds an integer eighth, so 1800 becomes 2025; 0 and negative values come back unchanged.
    return mhz > 0 ? mhz + mhz / 8 : mhz;
}

Range GraphicsClockRange(const GraphicsClockInputs& in)
{
    const int boost = std::max(0, in.boost);
    const int base = std::max(0, in.base);
    // The top is the higher of the two high readings, raised to boost plus deltaMax and to the
    // boost clock with headroom, then capped at twice the base clock.
    int hi = std::max(in.pstate20High, in.levelHigh);
    if (hi < boost + in.deltaMax) hi = boost + in.deltaMax;
    hi = std::max(hi, WithHeadroom(boost));
    const int top = std::min(2 * base, hi);
    // The bottom is the lower of the two lows, lowered to base plus deltaMin, and never above 139.
    int lo = std::min(in.pstate20Low, in.levelLow);
    if (base + in.deltaMin < lo) lo = base + in.deltaMin;
    lo = std::min(lo, 139);
    // Example: base 1500, boost 1800, highs 1900 and 0, and deltaMax 100 give top min(3000, 2025)
    // = 2025; lows 300 and 0 give lo 0, so the range is {0, 2025}. A base of 0 makes top at most
    // 0.
    return lo < top ? Range{lo, top} : kNoRange;
}

Range MemoryClockRange(int levelLow, int levelHigh, int reportedMHz)
{
    // Example: levels 405 and 5000 with 7000 reported give {405, 7875}; no levels with 7000
    // reported give {1, 7875}.
    if (levelLow >= 1 && levelHigh >= 1) return Range{levelLow, std::max(levelHigh, WithHeadroom(reportedMHz))};
    return reportedMHz >= 1 ? Range{1, WithHeadroom(reportedMHz)} : kNoRange;
}

Range RangeHolding(Range range, int value)
{
    if (!IsRead(value)) return range;
    // Only one side moves per call. A value above the maximum gets headroom, so 2100 over 2000
    // gives a maximum of 2362, while a new minimum is the value itself.
    if (value > range.maximum) range.maximum = WithHeadroom(value);
    else if (value > 0 && value < range.minimum) range.minimum = value;
    return range;
}

bool IsRead(int value)
{
    return value != gadget::kNotRead;
}

Range TemperatureRange(int sensorMaximum)
{
    // A sensor maximum below 25 is replaced by 127, the same top Refresh clamps temperatures to.
    return Range{1, sensorMaximum < 25 ? 127 : sensorMaximum};
}

Range PowerRange(int powerMaximum)
{
    // A power maximum below 1 gives a percent scale up to 100.
    return Range{1, powerMaximum < 1 ? 100 : powerMaximum};
}

FanIds FanIdsForGraphs(int fanCount, bool swapped)
{
    if (fanCount < 2) return FanIds{{0, -1, -1}};
    if (fanCount == 2) return swapped ? FanIds{{2, 1, -1}} : FanIds{{1, 2, -1}};
    return FanIds{{1, 2, 3}};
}

int Clamp(int v, int lo, int hi)
{
    // Expects lo not above hi; Clamp(130, 1, 127) gives 127.
    return v < lo ? lo : (v > hi ? hi : v);
}

bool VoltagePlotted(int millivolts, int* plotted)
{
    // On false, *plotted is left as it was, so the caller sets it first.
    if (millivolts <= 0) return false;
    *plotted = std::min(millivolts, 1350);
    return true;
}

bool Shown::operator==(const Shown& o) const
{
    return std::equal(v, v + 8, o.v);
}

Shown ShownOf(const Sample& s)
{
    Shown shown;
    // Only the first fan's duty is kept. Base and boost clocks, fan speeds and the base voltage
    // are left out, so a change in them alone rewrites no label.
    const int values[8] = {s.gpuClock, s.memClock, s.temperature, s.fanDuty[0],
                           s.voltage,  s.power,    s.gpuUsage,    s.memUsage};
    std::copy(values, values + 8, shown.v);
    return shown;
}

namespace {

std::wstring Format(const wchar_t* format, ...)
{
    // Every label text is formatted into this fixed 260-character buffer.
    wchar_t text[260] = {};
    va_list args;
    va_start(args, format);
    vswprintf(text, 260, format, args);
    va_end(args);
    return text;
}

// A reading as text: its number, or "--" when it could not be read.
std::wstring Number(int value)
{
    return IsRead(value) ? std::to_wstring(value) : std::wstring(L"--");
}

std::wstring ClockText(const std::wstring* c, int current, int base, int boost)
{
    // Base and boost are appended only when both were read and are above 0, giving for example
    // "GPU Clock : 1500 MHz      Base : 1200 MHz   Boost : 1800 MHz". c points at the current
    // caption, with the base and boost captions after it.
    if (IsRead(base) && IsRead(boost) && base > 0 && boost > 0)
        return Format(L"%ls : %ls MHz      %ls : %d MHz   %ls : %d MHz", c[0].c_str(), Number(current).c_str(),
                      c[1].c_str(), base, c[2].c_str(), boost);
    return Format(L"%ls : %ls MHz", c[0].c_str(), Number(current).c_str());
}

// Volts with three decimals; an unreadable voltage shows "--".
std::wstring Volts(const std::wstring& caption, int millivolts)
{
    if (!IsRead(millivolts) || millivolts < 0) return Format(L"%ls : -- V", caption.c_str());
    // 1062 mV shows as "1.062 V", and 50 mV as "0.050 V".
    return Format(L"%ls : %d.%03d V", caption.c_str(), millivolts / 1000, millivolts % 1000);
}

std::wstring FanText(const std::wstring& caption, int duty, int speed)
{
    // "%%" prints a percent sign. The rpm part is added only for a speed read above 0, as in "Fan
    // Speed : 45 % / 1500 rpm".
    if (!IsRead(speed) || speed <= 0) return Format(L"%ls : %ls %%", caption.c_str(), Number(duty).c_str());
    return Format(L"%ls : %ls %% / %d rpm", caption.c_str(), Number(duty).c_str(), speed);
}

std::wstring PercentText(const std::wstring& caption, int percent)
{
    // A negative percent shows "--", like an unread one.
    return Format(L"%ls : %ls %%", caption.c_str(), IsRead(percent) && percent >= 0 ? Number(percent).c_str() : L"--");
}

} // namespace

std::wstring LabelText(int order, const Sample& s, const std::wstring captions[kCaptionCount],
                       bool fahrenheit)
{
    switch (order) {
    case kGpuClock:
        return ClockText(&captions[kCurrentCClk], s.gpuClock, s.gpuBase, s.gpuBoost);
    case kMemClock:
        return ClockText(&captions[kCurrentMClk], s.memClock, s.memBase, s.memBoost);
    case kTemperature: {
        // Only a read value is converted, so an unread temperature still shows "--".
        const int shown = IsRead(s.temperature) && fahrenheit ? gadget::CelsiusToFahrenheit(s.temperature)
                                                               : s.temperature;
        return Format(L"%ls : %ls '%lc", captions[kCurrentCTemp].c_str(), Number(shown).c_str(),
                      fahrenheit ? L'F' : L'C');
    }
    case kFan1:
    case kFan2:
    case kFan3: {
        // The three fan orders map to index 0, 1 and 2 of fanDuty and fanSpeed, and to the
        // captions from kCurrentFanSpd on.
        const int fan = order == kFan1 ? 0 : (order == kFan2 ? 1 : 2);
        return FanText(captions[kCurrentFanSpd + fan], s.fanDuty[fan], s.fanSpeed[fan]);
    }
    case kVoltage: {
        std::wstring text = Volts(captions[kCurrentCVolt], s.voltage);
        // The base voltage follows the current one only when it was read and is above 0.
        if (IsRead(s.baseVoltage) && s.baseVoltage > 0) text += L"      " + Volts(captions[kBaseCVolt], s.baseVoltage);
        return text;
    }
    case kPower:
        return PercentText(captions[kCurrentPower], s.power);
    case kGpuUsage:
        return PercentText(captions[kCurrentCoreUsage], s.gpuUsage);
    case kMemUsage:
        return PercentText(captions[kCurrentMemoryUsage], s.memUsage);
    default:
        // An order outside 0 to 9 gives an empty text.
        return std::wstring();
    }
}

} // namespace status
