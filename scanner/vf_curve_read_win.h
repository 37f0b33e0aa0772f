// Reads the GPU's VF curve as the driver now holds it: for the first 128 VF
// points the voltage, the base frequency and the frequency with the scan's
// offset.
#pragma once

#include "curve_geometry.h"
#include "nvapi_binding.h"

// True when the driver answered; a failed read leaves every value 0.
bool ReadScannedCurve(NvPhysicalGpuHandle gpu, curve::CurveSamples* samples);
