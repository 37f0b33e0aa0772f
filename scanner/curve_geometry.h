// Where the result graph puts things: the plot rectangle, the grid, each VF
// point's pixel position, the axis labels' points and values, and which
// point the pointer hovers. Portable: no Windows headers.
#pragma once

#include <vector>

#include "scan_records.h"

namespace curve {

constexpr int kReadPoints = scanrec::kCurvePoints;   // 128 points read and placed
constexpr int kDrawnPoints = kReadPoints - 1;        // the last one is not drawn
constexpr int kGridColumns = 8;
constexpr int kGridRows = 10;
constexpr int kDefaultYTopMHz = 3205;
constexpr int kDefaultYStepMHz = 320;
constexpr int kNoPoint = -1;

struct Point {
    int x, y;
};

// The area inside the axes, in the view's client coordinates.
struct PlotRect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
PlotRect PlotRectForClient(int clientWidth, int clientHeight);

// Point k spaced evenly by index across the plot, whatever its voltage.
int PointX(const PlotRect& plot, int k);
// A frequency in kHz on the axis whose top is yTopMHz: thousandths of the
// axis, rounded up to a whole pixel (yTopMHz * 1000 kHz reaches the top).
int FrequencyY(const PlotRect& plot, int frequencyKHz, int yTopMHz);

// The curve as read from the driver, and its pixels.
struct CurveSamples {
    int voltageUV[kReadPoints];
    int baseKHz[kReadPoints];
    int scannedKHz[kReadPoints];
};
struct CurvePixels {
    Point base[kReadPoints];
    Point scanned[kReadPoints];
};
// Before any reading: voltages are placeholders 0, 1, 2 ..., frequencies 0.
CurveSamples PlaceholderSamples();
CurvePixels PlaceCurves(const CurveSamples& samples, const PlotRect& plot, int yTopMHz);

// The dotted grid: vertical lines every (w + 1) / 8 pixels from the left,
// horizontal ones every (h + 1) / 10 from the top, while inside the plot.
std::vector<int> GridColumnsX(const PlotRect& plot);
std::vector<int> GridRowsY(const PlotRect& plot);

// The point whose voltage labels vertical grid line `column`: 0, 15, 31,
// ..., 111, then 126 (never the undrawn last point).
int VoltageLabelPoint(int column);
// The frequency that labels horizontal grid line `row`, counted from the top.
int FrequencyLabelMHz(int row, int yTopMHz, int yStepMHz);

// The hovered point after the pointer moved to pointerX: the first drawn
// point whose scanned x lies within 2 pixels; none near keeps `current`.
int ChooseHoveredPoint(const CurvePixels& pixels, int pointerX, int current);

} // namespace curve
