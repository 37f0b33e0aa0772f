// The status page's rules, without a window: the ten graphs and their
// labels, the pager's slots per fan count, the ranges, which fan fills which
// graph, what is plotted and the label texts.
#pragma once

#include <string>

namespace status {

constexpr int kGraphCount = 10;
constexpr int kSlotCount = 4;
constexpr int kPagerId = 12604;

// Display order i (what the pager scrolls over).
enum Order {
    kGpuClock = 0, kTemperature = 1, kMemClock = 2, kFan1 = 3, kVoltage = 4,
    kGpuUsage = 5, kPower = 6, kMemUsage = 7, kFan2 = 8, kFan3 = 9
};

struct GraphDefinition {
    int graphId;
    const wchar_t* graphKey;
    int labelId;
    const wchar_t* labelKey;
    const wchar_t* initialText;
};
extern const GraphDefinition kGraphs[kGraphCount];

// The fifteen captions of the text file's "Status" section.
enum Caption {
    kCurrentCClk, kBaseCClk, kBoostCClk, kCurrentMClk, kBaseMClk, kBoostMClk, kCurrentCTemp,
    kCurrentFanSpd, kCurrentFan2Spd, kCurrentFan3Spd, kCurrentCVolt, kBaseCVolt, kCurrentPower,
    kCurrentCoreUsage, kCurrentMemoryUsage, kCaptionCount
};
struct CaptionDefinition {
    const wchar_t* key;
    const wchar_t* defaultText;
};
extern const CaptionDefinition kCaptions[kCaptionCount];

// ---- Pager ------------------------------------------------------------------
// Graphs that exist for a fan count: 8 up to one fan, 9 with two, 10 with three.
int GraphCountForFans(int fanCount);
// The slot (0..3) of order i at pager position p, or -1 when it is hidden.
int SlotOf(int order, int position, int fanCount);
// The pager's last position after a GPU change (at start it is always 4).
int PagerMaximumAfterGpuChange(int fanCount);

// ---- Ranges -----------------------------------------------------------------
struct Range {
    int minimum;
    int maximum;
};
// Legacy level indexes from the number of levels n: a = top level, g = two
// below it and one more (each never below 0).
struct LevelIndexes {
    int a, g;
};
LevelIndexes LevelIndexesFor(int levelCount);

// What the graphics clock range is made of (MHz).
struct GraphicsClockInputs {
    int pstate20Low;    // P-states 2.0 frequency, kind 8
    int pstate20High;   // kind 9
    int base, boost;    // driver's base and boost clocks
    int levelHigh;      // legacy level a, maximum
    int deltaMax;       // P-states 2.0 delta maximum
    int levelLow;       // legacy level g, minimum
    int deltaMin;       // P-states 2.0 delta minimum
};
// Clocks above the boost clock are the rule on current cards: a clock range
// reaches at least an eighth above the boost clock.
int WithHeadroom(int mhz);
Range GraphicsClockRange(const GraphicsClockInputs& in);
// From the legacy levels, else from the memory clock the card reports
// (base or boost, whichever is higher) with headroom; kNoRange without either.
Range MemoryClockRange(int levelLow, int levelHigh, int reportedMHz = 0);
// A reading above the range (or below it, and above 0) widens it to hold the
// reading, with headroom above; a range that holds it comes back unchanged.
Range RangeHolding(Range range, int value);
Range TemperatureRange(int sensorMaximum);
Range PowerRange(int powerMaximum);
constexpr Range kPercentRange{1, 100};
constexpr Range kVoltageRange{450, 1350};
constexpr Range kNoRange{1, 9999};

// ---- Fans -------------------------------------------------------------------
// The fan ID read for each of the three fan graphs (-1: none, shown as 0).
// Up to one fan the first graph reads fan 0 (no particular fan); with two
// the swap flag puts fan ID 2 first; with three they are fans 1, 2, 3.
struct FanIds {
    int id[3];
};
FanIds FanIdsForGraphs(int fanCount, bool swapped);

// ---- Values plotted ---------------------------------------------------------
// A reading whose driver read failed (gadget::kNotRead): its graph skips the
// tick and its label shows "--".
bool IsRead(int value);
int Clamp(int v, int lo, int hi);
// The voltage graph gets the reading up to 1350 mV; 0 or less adds nothing (false).
bool VoltagePlotted(int millivolts, int* plotted);

// ---- Labels -----------------------------------------------------------------
// One sample of the card, as the labels show it (gadget::kNotRead where a
// read failed).
struct Sample {
    int gpuClock = 0, gpuBase = 0, gpuBoost = 0;
    int memClock = 0, memBase = 0, memBoost = 0;
    int temperature = 0;        // degree C
    int fanDuty[3] = {}, fanSpeed[3] = {};
    int voltage = 0, baseVoltage = 0;   // mV
    int power = 0, gpuUsage = 0, memUsage = 0;
};
// The eight readings whose change rewrites the labels.
struct Shown {
    int v[8] = {};
    bool operator==(const Shown& o) const;
};
Shown ShownOf(const Sample& s);

// The label text of display order i.
std::wstring LabelText(int order, const Sample& s, const std::wstring captions[kCaptionCount],
                       bool fahrenheit);

} // namespace status
