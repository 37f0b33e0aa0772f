// The points of one clock domain's VF curve as the card holds them: each
// point's voltage, base frequency and offset, with the domain's offset range.
// For the curve editor and for profiles that keep a curve point by point.
#pragma once

#include <vector>

struct VfCurvePoints {
    int firstPoint = 0;              // the domain's first VF point (driver index)
    std::vector<int> voltageUV;      // per point of the domain, from the first on
    std::vector<int> baseKHz;        // frequency without offset
    std::vector<int> offsetMHz;      // the offset the point holds
    int minOffsetMHz = 0;
    int maxOffsetMHz = 0;
};

// Reads at most maxCount points of the domain from its first. False (and
// *out untouched) when any read failed or the domain has no VF points.
bool ReadVfCurvePoints(int gpu, int domain, int maxCount, VfCurvePoints* out);

// Writes the offsets of the given points (indices within the domain, from its
// first point), each as clientClkVfPointOffset. A failing point does not stop
// the rest. Returns how many were refused.
struct VfPointOffset {
    int point;
    int offsetMHz;
};
int WriteVfCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points);
