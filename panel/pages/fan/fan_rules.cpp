/*
 * Pure rules of the fan page: which button a stored mode shows, stored curve points packed into
 * one integer, driver curve points in percent, and the point list a curve runs on.
 * CurvePointsToRun is the shared step: it copies the inner points after slot 0, clamps and sorts
 * them, holds their speeds within the limits, applies the pins and adds fixed 0 % and 100 % end
 * points. PanelCurveDuty evaluates that list over the duty range, and DriverCurveValueOf turns one
 * point into values sent to the driver. Every function works only on what it is passed and keeps
 * no state.
 */
#include "fan_rules.h"

#include <algorithm>

namespace fanpage {

namespace {

int ClampPercent(int v) { return std::min(100, std::max(0, v)); }

} // namespace

ModeButton ButtonForStoredMode(int storedMode)
{
    switch (storedMode) {
    case kModeFixed: return kButtonFixed;
    case kModePanelCurve:
    case kModeDriverCurve: return kButtonUser;
    default: return kButtonAuto;
    }
}

StoredMode StoredModeForUser(bool hasDriverCurve)
{
    return hasDriverCurve ? kModeDriverCurve : kModePanelCurve;
}

DutyRange SliderRange(DutyRange duty)
{
    // Only the maximum changes, so a failed 0 ... 0 read gives a 0 ... 100 slider.
    if (!duty.Readable()) duty.maximum = 100;
    return duty;
}

bool DecodeStoredPoint(long long value, skin::CurvePercent* out)
{
    // "%010d" writes a 32-bit number: anything larger is not a stored point.
    if (value <= 0 || value > 2147483647LL) return false;
    // Example: temperature 45, speed 60 is stored as 450006000; dividing by 10000000 gives 45, and
    // 450006000 % 100000 / 100 gives 60.
    out->temperature = ClampPercent(static_cast<int>(value / 10000000));
    out->speed = ClampPercent(static_cast<int>((value % 100000) / 100));
    return true;
}

long long EncodeStoredPoint(skin::CurvePercent point)
{
    return static_cast<long long>(point.temperature) * 10000000 + static_cast<long long>(point.speed) * 100;
}

skin::CurvePercent DriverPointPercent(int temperatureC, int rpm, int dutyQ16, int minRpm, int maxRpm)
{
    skin::CurvePercent p;
    p.temperature = ClampPercent(temperatureC);
    // Example: minimum 1000, maximum 3000, rpm 2000 gives 1000 x 100 / 2000 = 50; with no range, a
    // duty of 39321 (60 % truncated) gives (3932100 + 32768) / 65536 = 60.
    if (maxRpm > minRpm)
        p.speed = ClampPercent(static_cast<int>(static_cast<long long>(rpm - minRpm) * 100 / (maxRpm - minRpm)));
    else   // nearest whole percent: the driver keeps percent x 65536 / 100 truncated
        p.speed = ClampPercent(static_cast<int>((static_cast<long long>(dutyQ16) * 100 + 32768) / 65536));
    return p;
}

void ClampAndOrder(skin::CurvePercent* points, int count)
{
    for (int i = 0; i < count; ++i) {
        points[i].temperature = ClampPercent(points[i].temperature);
        points[i].speed = ClampPercent(points[i].speed);
    }
    // A stable sort keeps points of equal temperature in their stored order.
    std::stable_sort(points, points + count, [](const skin::CurvePercent& a, const skin::CurvePercent& b) {
        return a.temperature < b.temperature;
    });
}

void CurvePointsToRun(const skin::CurvePercent* inner, int innerCount, int lowest, int highest,
                      skin::CurvePins pins, skin::CurvePercent* out)
{
    // out needs innerCount + 2 slots; a count outside 0 ... kMaxCurvePoints - 2 leaves out
    // untouched.
    if (innerCount < 0 || innerCount > skin::kMaxCurvePoints - 2) return;
    lowest = ClampPercent(lowest);
    highest = std::max(lowest, ClampPercent(highest));
    for (int i = 0; i < innerCount; ++i) out[i + 1] = inner[i];
    ClampAndOrder(out + 1, innerCount);
    for (int i = 1; i <= innerCount; ++i) out[i].speed = std::min(highest, std::max(lowest, out[i].speed));
    if (innerCount > 0) {
        // With one inner point both pins hit it and highest wins. Example: lowest 30, highest 80,
        // inner (40, 10), (70, 90) gives (0, 30), (40, 30), (70, 80), (100, 80).
        if (pins == skin::CurvePins::kBothEnds) out[1].speed = lowest;
        if (pins != skin::CurvePins::kNone) out[innerCount].speed = highest;
    }
    out[0] = skin::CurvePercent{0, lowest};
    out[innerCount + 1] = skin::CurvePercent{100, highest};
}

int PanelCurveDuty(const skin::CurvePercent* inner, int innerCount, DutyRange duty, bool temperatureRead,
                   int temperatureC)
{
    // The same count check as CurvePointsToRun, so curve below always holds innerCount + 2 points.
    if (!temperatureRead || !duty.Readable() || innerCount < 0 || innerCount > skin::kMaxCurvePoints - 2)
        return kAutomatic;
    skin::CurvePercent curve[skin::kMaxCurvePoints];
    CurvePointsToRun(inner, innerCount, duty.minimum, duty.maximum, kPanelCurvePins, curve);
    return skin::EvaluateCurve(curve, innerCount + 2, temperatureC);
}

DriverCurveValue DriverCurveValueOf(skin::CurvePercent point, DutyRange duty, int minRpm, int maxRpm)
{
    return DriverCurveValue{point.temperature, skin::AxisValueAt(duty.minimum, duty.maximum, point.speed),
                            skin::AxisValueAt(minRpm, maxRpm, point.speed)};
}

} // namespace fanpage
