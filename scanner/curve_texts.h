// The texts of the result window and its graph. Portable.
#pragma once

#include <string>

namespace curve {

// "GPU Clock +%d MHz (Average), Memory Clock +%d MHz. The setting applied."
std::wstring ResultText(int graphicsGainMHz, int memoryGainMHz);

// The hovered point's numbers, in mV and MHz, with the scan's gain last.
std::wstring HoverReadout(int voltageUV, int baseKHz, int scannedKHz);

// Axis labels: a point's voltage in mV ("%4d"), a frequency in MHz ("%3d").
std::wstring VoltageLabel(int voltageUV);
std::wstring FrequencyLabel(int mhz);

// Axis titles as the result window sets them.
extern const wchar_t kVoltageTitle[];
extern const wchar_t kFrequencyTitle[];

} // namespace curve
