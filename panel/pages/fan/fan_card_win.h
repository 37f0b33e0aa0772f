// One fan of a GPU as the fan page sees it: what the driver offers for it
// (a driver curve, its duty and RPM ranges, a fan-stop switch) and its
// stored mode, fan-stop flag and curve points in the GPU's settings key.
#pragma once

#include "fan_rules.h"

namespace fanpage {

constexpr int kColumnCount = 3;
// Column c (0 ... 2) drives this fan ID: 2, 1, 3.
int FanIdOfColumn(int column);
// The column of a fan ID (1 ... 3), or -1.
int ColumnOfFanId(int fanId);
// How many columns a GPU shows (its fan count, 1 ... 3).
int ColumnCountOf(int gpu);

// Point counts of the two editors.
constexpr int kPercentPoints = 7;
constexpr int kRpmPoints = 5;

struct FanCard {
    bool hasDriverCurve = false;   // the RPM editor is the active one
    DutyRange duty;                // minimum and maximum duty; 0 ... 0 when unread
    int minRpm = 0, maxRpm = 0;
    bool rpmRead = false;          // the RPM limits were read (0 ... 0: the fan has none)
    int currentDuty = 0;
    bool currentRead = false;
    bool manual = false;           // the driver holds the fan at a fixed duty
    bool manualRead = false;
    int PointCount() const { return hasDriverCurve ? kRpmPoints : kPercentPoints; }
    // What a driver curve is made of: the duty range and the RPM limits.
    bool DriverCurveReadable() const { return duty.Readable() && rpmRead; }
};
FanCard ReadFanCard(int gpu, int fanId);

// The driver's policy index of a fan for its curve.
int DriverPolicyIndex(int fanId, int fanCount);

// Stored values of column c of gpu.
int ReadStoredMode(int gpu, int column);         // missing: 0
bool ReadStoredFanStop(int gpu, int column);     // missing: true
void WriteStoredMode(int gpu, int column, int mode);
void WriteStoredFanStop(int gpu, int column, bool mayStop);
bool ReadStoredPoint(int gpu, int column, int i, skin::CurvePercent* out);
void WriteStoredPoint(int gpu, int column, int i, skin::CurvePercent point);

// Driver point i - 1 (i = 1 ... 3) of a fan with a driver curve, in the RPM
// editor's percent; false when it cannot be read.
bool ReadDriverPoint(int gpu, int fanId, int i, const FanCard& card, skin::CurvePercent* out);

// The percent editor's default point i for a fan's duty range, as the editor
// itself would place it on a plot of the given size.
skin::CurvePercent PercentDefaultPoint(const skin::Rect& plot, DutyRange duty, int i);

} // namespace fanpage
