/*
 * Turns pixels into points and MHz and back for the curve graph. PlotForClient gives the plot
 * inside scaled margins, and ScaleForCurve gives the frequency span. The forward and inverse
 * mappings share that plot and scale.
 */
#include "vf_curve_geometry.h"

#include <algorithm>

namespace vfcurve {

namespace {

int Scaled(int v, double scale) { return static_cast<int>(v * scale + 0.5); }

// Rounds down, also for negatives: -100 with step 250 gives (-349 / 250) * 250 = -250 rather than
// 0.
int FloorTo(int v, int step) { return (v >= 0 ? v : v - step + 1) / step * step; }

} // namespace

PlotRect PlotForClient(int clientWidth, int clientHeight, double scale)
{
    PlotRect plot{Scaled(70, scale), Scaled(40, scale), clientWidth - Scaled(24, scale),
                  clientHeight - Scaled(50, scale)};
    // Keeps Width() and Height() at least 1, because PointAtX and FrequencyAtY divide by them.
    plot.right = std::max(plot.right, plot.left + 1);
    plot.bottom = std::max(plot.bottom, plot.top + 1);
    return plot;
}

FrequencyScale ScaleForCurve(const Curve& curve)
{
    if (curve.Count() == 0) return {0, kGridStepMHz};
    const auto [lo, hi] = std::minmax_element(curve.baseMHz.begin(), curve.baseMHz.end());
    // Room for a moderate undervolt below and a moderate overclock above,
    // so that one pixel stays a few MHz on the small window too.
    const int low = std::max(0, *lo + std::max(curve.minOffsetMHz, -500));
    const int high = *hi + std::min(std::max(curve.maxOffsetMHz, 0), 500);
    const int lowGrid = FloorTo(low, kGridStepMHz);
    // Example: bases 700 to 1800 and offsets -1000 to +300 give low max(0, 700 - 500) = 200,
    // floored to 0, and high 1800 + 300 = 2100, floored to 2000 plus 250, so the scale is 0 to
    // 2250.
    return {lowGrid, std::max(FloorTo(high, kGridStepMHz) + kGridStepMHz, lowGrid + kGridStepMHz)};
}

int PointX(const PlotRect& plot, int point, int count)
{
    if (count <= 1) return plot.left;
    return plot.left + static_cast<int>(static_cast<long long>(plot.Width()) * point / (count - 1));
}

int FrequencyY(const PlotRect& plot, const FrequencyScale& scale, int mhz)
{
    const long long span = scale.highMHz - scale.lowMHz;
    return plot.bottom - static_cast<int>(static_cast<long long>(plot.Height()) * (mhz - scale.lowMHz) / span);
}

int FrequencyAtY(const PlotRect& plot, const FrequencyScale& scale, int y)
{
    const long long span = scale.highMHz - scale.lowMHz;
    const long long above = static_cast<long long>(plot.bottom - y) * span;
    const long long h = plot.Height();
    // Rounds half away from zero on either side, and does not clamp: a pointer below the plot
    // yields frequencies under lowMHz.
    const long long rounded = above >= 0 ? (above + h / 2) / h : -((-above + h / 2) / h);
    return scale.lowMHz + static_cast<int>(rounded);
}

int PointAtX(const PlotRect& plot, int x, int count)
{
    if (count <= 1) return 0;
    const long long w = plot.Width();
    const long long along = static_cast<long long>(x - plot.left) * (count - 1);
    // Left of the plot gives point 0; the clamp maps anything beyond the right edge to the last
    // point.
    const int point = static_cast<int>(along >= 0 ? (along + w / 2) / w : 0);
    return std::clamp(point, 0, count - 1);
}

} // namespace vfcurve
