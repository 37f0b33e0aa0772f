/*
 * Turns a client size into a plot rectangle whose width and height are multiples of ten, then maps
 * each curve point to pixels: x evenly by index, y as whole thousandths of the frequency axis
 * rounded up. Grid lines, label picks and hover choice all read that rectangle and the arrays from
 * PlaceCurves, so pixels placed earlier go stale once the plot or yTopMHz changes.
 */
#include "curve_geometry.h"

#include <cstdint>
#include <cstdlib>

namespace curve {
namespace {

// Plot margins inside the view: room for the labels left of and under the axes.
constexpr int kAxisMargin = 40;
constexpr int kPlotSlack = 59;
constexpr int kHoverReachPixels = 2;

// a / b rounded up, for b > 0 and any sign of a.
int64_t CeilDiv(int64_t a, int64_t b)
{
    // Truncation rounds negatives toward zero, which is already upward: CeilDiv(7,2) = 4 and
    // CeilDiv(-7,2) = -3.
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// a / b rounded down, for b > 0 and any sign of a.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // FloorDiv(-7,2) = -CeilDiv(7,2) = -4.
    return a >= 0 ? a / b : -CeilDiv(-a, b);
}

} // namespace

PlotRect PlotRectForClient(int clientWidth, int clientHeight)
{
    PlotRect plot{};
    plot.left = kAxisMargin;
    plot.bottom = clientHeight - kAxisMargin;
    // Client 700x500 gives left 40, bottom 460, right 40 + 10*64 = 680 and top 460 - 440 = 20.
    plot.right = plot.left + 10 * ((clientWidth - kPlotSlack) / 10);
    plot.top = plot.bottom - 10 * ((clientHeight - kPlotSlack) / 10);
    return plot;
}

int PointX(const PlotRect& plot, int k)
{
    // Point k sits at (k + 1)/128 of the width, truncated to thousandths. For k = 0 that is 7,
    // which on an 800-pixel plot is ceil(5.6) = left + 6; k = 127 reaches 1000, the right edge.
    const int64_t thousandths = int64_t(k + 1) * 1000 / kReadPoints;
    return plot.left + static_cast<int>(CeilDiv(plot.Width() * thousandths, 1000));
}

int FrequencyY(const PlotRect& plot, int frequencyKHz, int yTopMHz)
{
    if (yTopMHz <= 0) return plot.bottom;
    // kHz divided by MHz gives thousandths of the axis. With 1602500 kHz and a top of 3205 MHz
    // that is 500, which on a plot 400 high is bottom - 200.
    const int64_t thousandths = FloorDiv(frequencyKHz, yTopMHz);
    return plot.bottom - static_cast<int>(CeilDiv(plot.Height() * thousandths, 1000));
}

CurveSamples PlaceholderSamples()
{
    CurveSamples samples{};
    for (int k = 0; k < kReadPoints; ++k) samples.voltageUV[k] = k;
    return samples;
}

CurvePixels PlaceCurves(const CurveSamples& samples, const PlotRect& plot, int yTopMHz)
{
    CurvePixels pixels{};
    for (int k = 0; k < kReadPoints; ++k) {
        const int x = PointX(plot, k);
        pixels.base[k] = Point{x, FrequencyY(plot, samples.baseKHz[k], yTopMHz)};
        // Base and scanned points share each x and differ only in height.
        pixels.scanned[k] = Point{x, FrequencyY(plot, samples.scannedKHz[k], yTopMHz)};
    }
    return pixels;
}

std::vector<int> GridColumnsX(const PlotRect& plot)
{
    std::vector<int> xs;
    const int step = (plot.Width() + 1) / kGridColumns;
    if (step <= 0) return xs;
    for (int x = plot.left; x <= plot.right; x += step) xs.push_back(x);
    return xs;
}

std::vector<int> GridRowsY(const PlotRect& plot)
{
    std::vector<int> ys;
    const int step = (plot.Height() + 1) / kGridRows;
    if (step <= 0) return ys;
    for (int y = plot.top; y <= plot.bottom; y += step) ys.push_back(y);
    return ys;
}

int VoltageLabelPoint(int column)
{
    if (column <= 0) return 0;
    const int k = 16 * column - 1;
    // Column 1 gives point 15 and column 7 gives 111; column 8 would be 127, the undrawn point, so
    // it becomes 126.
    return k < kDrawnPoints ? k : kDrawnPoints - 1;
}

int FrequencyLabelMHz(int row, int yTopMHz, int yStepMHz)
{
    // With the defaults, row 2 is labelled 3205 - 640 = 2565.
    return yTopMHz - row * yStepMHz;
}

int ChooseHoveredPoint(const CurvePixels& pixels, int pointerX, int current)
{
    for (int k = 0; k < kDrawnPoints; ++k)
        if (std::abs(pixels.scanned[k].x - pointerX) <= kHoverReachPixels) return k;
    return current;
}

} // namespace curve
