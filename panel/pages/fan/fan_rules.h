// The fan page's rules that need no window or driver: stored curve points,
// the panel-run curve's duty, the values a driver curve is sent with, and
// which mode a stored value stands for. Portable: no Windows headers.
//
// Fans are where a fault harms the card, so every rule here turns a reading
// that cannot be trusted into "automatic" (the driver's own control) rather
// than into a low duty.
#pragma once

#include "polycurve_model.h"

namespace fanpage {

// ApplyFans' answer for "leave this fan to the driver".
constexpr int kAutomatic = -1;

// Stored modes ("FanCtrlMode" and its Fan2, Fan3 forms).
enum StoredMode { kModeAuto = 0, kModeFixed = 1, kModePanelCurve = 2, kModeDriverCurve = 3 };
// The three mode buttons of a column, in button order.
enum ModeButton { kButtonAuto = 0, kButtonFixed = 1, kButtonUser = 2 };

// The mode button a stored mode shows: 1 Fixed, 2 and 3 User, else Auto.
ModeButton ButtonForStoredMode(int storedMode);
// The mode stored for the User button: the driver's curve where the fan has one.
StoredMode StoredModeForUser(bool hasDriverCurve);

// A fan's duty range in percent as the driver reports it.
struct DutyRange {
    int minimum = 0;
    int maximum = 0;
    // A failed read gives 0 ... 0; a range that is not a range is not used.
    bool Readable() const { return maximum > minimum; }
};
// The fixed-duty slider's range: the duty range, or minimum ... 100 when it
// does not read as one.
DutyRange SliderRange(DutyRange duty);

// A stored point: "%010d" of temperature x 10000000 + speed x 100. False for
// 0 (missing) and for a number outside that form; the percents are clamped
// to 0 ... 100.
bool DecodeStoredPoint(long long value, skin::CurvePercent* out);
// The stored text of a point (the inverse of DecodeStoredPoint).
long long EncodeStoredPoint(skin::CurvePercent point);

// A driver curve point (degree C, RPM, duty in 1/65536) in the RPM editor's
// percent: the speed's place between the fan's minimum and maximum RPM, or,
// where the fan reports no RPM range, the point's own duty fraction.
skin::CurvePercent DriverPointPercent(int temperatureC, int rpm, int dutyQ16, int minRpm, int maxRpm);

// Stored inner points made safe to use: percents clamped to 0 ... 100, the
// points ordered by temperature.
void ClampAndOrder(skin::CurvePercent* points, int count);

// The points a curve runs on, from its stored inner points: the one rule
// for the editor that draws them, the curve the panel runs and the curve
// sent to the driver. Clamped to 0 ... 100 and ordered by temperature,
// speeds held to lowest ... highest, the pinned inner points on their
// limits (as the editor pins them); out gets innerCount + 2 points, with
// (0 %, lowest) first and (100 %, highest) last. innerCount 0 ... 254.
void CurvePointsToRun(const skin::CurvePercent* inner, int innerCount, int lowest, int highest,
                      skin::CurvePins pins, skin::CurvePercent* out);

// The percent editor's pins: the panel-run curve starts at the minimum duty
// and reaches the maximum at its last inner point.
constexpr skin::CurvePins kPanelCurvePins = skin::CurvePins::kBothEnds;
// The RPM editor's: the driver curve reaches full speed at its last point.
constexpr skin::CurvePins kDriverCurvePins = skin::CurvePins::kTopEnd;

// The duty of the panel-run curve at a temperature: CurvePointsToRun over
// the duty range with the percent editor's pins, evaluated as drawn.
// kAutomatic when the temperature could not be read or the duty range does
// not read as one.
int PanelCurveDuty(const skin::CurvePercent* inner, int innerCount, DutyRange duty,
                   bool temperatureRead, int temperatureC);

// What a driver curve point is sent with: duty and RPM from the same speed
// percent (skin::AxisValueAt), so the curve sent is the curve shown.
struct DriverCurveValue {
    int temperatureC;
    int duty;
    int rpm;
};
DriverCurveValue DriverCurveValueOf(skin::CurvePercent point, DutyRange duty, int minRpm, int maxRpm);

} // namespace fanpage
