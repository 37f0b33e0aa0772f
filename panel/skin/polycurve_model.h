// The fan-curve editor's maths, without a window: plot geometry, the
// default curve, pixel <-> percent conversion, hit test and the dragging
// rules, grid and tick positions, the readout text, and the evaluation of a
// curve at a temperature. CPolycurveCtrl (polycurve_ctrl.h) draws what this
// computes; the fan page uses EvaluateCurve and AxisValueAt directly.
//
// Coordinates are the control's client pixels; y grows downwards, so a
// higher speed has a smaller y. Percent coordinates are whole percent of
// the plot's width (temperature) and height (speed), truncated.
#pragma once

#include "skin_values.h"

#include <string>
#include <vector>

namespace skin {

constexpr int kMinCurvePoints = 3;
constexpr int kMaxCurvePoints = 256;
constexpr int kDefaultCurvePoints = 7;

struct CurvePixel {
    int x = 0, y = 0;
    bool operator==(const CurvePixel& o) const { return x == o.x && y == o.y; }
};

struct CurvePercent {
    int temperature = 0, speed = 0;
    bool operator==(const CurvePercent& o) const
    {
        return temperature == o.temperature && speed == o.speed;
    }
};

// Which inner points stay on a speed limit while dragged or loaded.
enum class CurvePins {
    kNone,       // every inner point moves freely between the limits
    kBothEnds,   // point 1 on the lower limit, point n - 2 on the upper one
    kTopEnd,     // only point n - 2, on the upper limit (the driver-curve editor:
                 // without it a curve could hold the fan slow up to any temperature)
};

struct AxisRange {
    int min = 0, max = 100, step = 10;
};

// The plot rectangle inside a client rectangle at a scale: margins of 45
// (left and bottom), 23 (right) and 30 (top) design pixels, width and
// height whole tens of pixels.
Rect PolycurvePlotRect(const Rect& client, double scale);

// min + (max - min) * percent / 100, truncated: the one conversion from a
// speed percent to an axis value (readout RPM, and the duty and RPM the fan
// page sends for a point), so the curve sent is the curve shown.
int AxisValueAt(int min, int max, int percent);

// The speed of a curve at temperature T, points in percent ordered by
// temperature: linear between the two points around T, rounded up to a
// whole percent; a point's own speed at its temperature; the first point's
// speed below the curve and the last one's above it. 0 for no points.
int EvaluateCurve(const CurvePercent* points, int count, int temperature);

// Texts the control draws.
std::wstring FormatTickLabel(int value);                        // "%3d"
std::wstring FormatPercentReadout(int speed, int temperature, wchar_t unit = L'C');  // "%3d%% @ %3d'C"
std::wstring FormatRpmReadout(int rpm, int temperature, wchar_t unit = L'C');        // "%4drpm @ %3d'C"

class PolycurveModel {
public:
    PolycurveModel();

    // A new plot: the speed limits go back to its bottom and top and the
    // points to the default curve.
    void SetPlot(const Rect& plot);
    const Rect& Plot() const { return plot_; }

    // 3 ... 256; anything else is refused (false). A new count puts the
    // points on the default curve and forgets the selection.
    bool SetPointCount(int count);
    int PointCount() const { return count_; }

    // which 0: the lower limit, 1: the upper one, from a speed percent
    // (clamped to 0 ... 100); the points go back to the default curve.
    void SetSpeedLimit(int which, int percent);
    int LowestY() const { return lowestY_; }
    int HighestY() const { return highestY_; }

    // which 1: X axis, 0: Y axis; ignored (false) unless min < max and step > 0.
    bool SetAxisRange(int which, int min, int max, int step);
    const AxisRange& XAxis() const { return xAxis_; }
    const AxisRange& YAxis() const { return yAxis_; }

    void SetPins(CurvePins pins) { pins_ = pins; }
    CurvePins Pins() const { return pins_; }

    void ResetPoints();
    // The point ResetPoints gives index i, in percent; (0, 0) outside 0 ... n - 1.
    CurvePercent DefaultPoint(int i) const;

    // One inner point (1 ... n - 2; else false and nothing changes), placed
    // without order checks; percents are clamped to 0 ... 100 and a pinned
    // point stays on its limit.
    bool SetPoint(int i, int temperature, int speed);
    // All inner points at once, as read from storage: clamped to 0 ... 100,
    // ordered by temperature, pinned points on their limits. count must be
    // n - 2 (else false and nothing changes).
    bool SetInnerPoints(const CurvePercent* points, int count);
    // Point i in percent; false and (0, 0) outside 0 ... n - 1.
    bool GetPoint(int i, CurvePercent* out) const;
    CurvePixel Pixel(int i) const { return points_[i]; }
    const CurvePixel* Pixels() const { return points_; }

    int TemperaturePercent(int x) const;
    int SpeedPercent(int y) const;

    // Index of the first inner point whose 6 x 6 square holds (x, y), or -1.
    int HitTest(int x, int y) const;
    // The mouse moved to (x, y): the point under it becomes the selected
    // one. True when the selection changed.
    bool Hover(int x, int y);
    // Moves the selected point towards (x, y) under the dragging rules:
    // inside the plot and the speed limits, pinned points on their limits,
    // one whole temperature percent from each neighbour, speed never falling
    // from one point to the next. True when the point moved.
    bool DragSelectedTo(int x, int y);
    int Selected() const { return selected_; }
    void Select(int i) { selected_ = i; }

    // Grid lines: x of the vertical ones (left to right), y of the
    // horizontal ones (top to bottom); the tick label of line k.
    std::vector<int> VerticalGridLines() const;
    std::vector<int> HorizontalGridLines() const;
    int XTickValue(int k) const { return xAxis_.min + k * xAxis_.step; }
    // The X tick label of line k in the shown unit: the curve's points stay
    // in degree C, a Fahrenheit panel reads its own scale.
    int XTickLabel(int k) const { return ShownTemperature(XTickValue(k)); }
    void SetFahrenheit(bool fahrenheit) { fahrenheit_ = fahrenheit; }
    bool Fahrenheit() const { return fahrenheit_; }
    int YTickValue(int k) const { return yAxis_.max - k * yAxis_.step; }

    // The readout for the selected point, empty until one was hovered or
    // grabbed; rpm: in Y-axis units (RPM) instead of percent.
    std::wstring Readout(bool rpm) const;

private:
    int ShownTemperature(int celsius) const { return fahrenheit_ ? (18 * celsius + 324) / 10 : celsius; }
    CurvePixel DefaultPixel(int i) const;
    CurvePixel PinnedPixel(int i, CurvePixel p) const;
    CurvePixel PixelOf(int temperature, int speed) const;

    Rect plot_;
    int count_ = kDefaultCurvePoints;
    CurvePixel points_[kMaxCurvePoints];
    int selected_ = 0;
    int lowestY_ = 0, highestY_ = 0;
    AxisRange xAxis_, yAxis_;
    CurvePins pins_ = CurvePins::kBothEnds;
    bool fahrenheit_ = false;
};

} // namespace skin
