// Where the curve editor's graph puts things: points spaced evenly by index
// across the plot (as the scanner's curve view does), frequency up on a scale
// fixed when a curve is loaded, and the way back from a pointer position to a
// point and a frequency. Portable: no Windows headers.
#pragma once

#include "vf_curve_edit.h"

namespace vfcurve {

struct PlotRect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The plot inside a client area, leaving room for the axis labels (scaled
// margins: scale 1.0 is the large window).
PlotRect PlotForClient(int clientWidth, int clientHeight, double scale);

// The frequency axis: from lowMHz at the bottom to highMHz at the top, both
// multiples of kGridStepMHz, with room below the card's lowest offset and
// above its highest.
constexpr int kGridStepMHz = 250;
struct FrequencyScale {
    int lowMHz, highMHz;
};
FrequencyScale ScaleForCurve(const Curve& curve);

int PointX(const PlotRect& plot, int point, int count);
int FrequencyY(const PlotRect& plot, const FrequencyScale& scale, int mhz);
// The frequency at a pointer's height, rounded to the nearest MHz.
int FrequencyAtY(const PlotRect& plot, const FrequencyScale& scale, int y);
// The point whose column is nearest a pointer's x (clamped to the curve).
int PointAtX(const PlotRect& plot, int x, int count);

} // namespace vfcurve
