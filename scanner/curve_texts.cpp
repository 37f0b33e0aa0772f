/*
 * Formats the result window's and the graph's display strings through one fixed-buffer helper,
 * dividing microvolt and kilohertz inputs by 1000 first.
 */
#include "curve_texts.h"

#include <cwchar>

namespace curve {
namespace {

template <typename... Args>
std::wstring Format(const wchar_t* format, Args... args)
{
    wchar_t text[260];
    // Output that needs 260 or more characters, or a format error, makes swprintf return a
    // negative count, which gives an empty string.
    const int length = std::swprintf(text, sizeof text / sizeof text[0], format, args...);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

} // namespace

const wchar_t kVoltageTitle[] = L"Voltage (mV')";
const wchar_t kFrequencyTitle[] = L"Frequency (MHz)";

std::wstring ResultText(int graphicsGainMHz, int memoryGainMHz)
{
    return Format(L"GPU Clock +%d MHz (Average), Memory Clock +%d MHz. The setting applied.", graphicsGainMHz,
                  memoryGainMHz);
}

std::wstring HoverReadout(int voltageUV, int baseKHz, int scannedKHz)
{
    // The gain divides the kilohertz difference, so base 1500999 and scanned 1605000 show as 1500
    // and 1605 but +104.
    return Format(L"GPU voltage: %3dmV default: %4dMHz overclock: %4dMHz (+%3dMHz)\n", voltageUV / 1000,
                  baseKHz / 1000, scannedKHz / 1000, (scannedKHz - baseKHz) / 1000);
}

std::wstring VoltageLabel(int voltageUV)
{
    return Format(L"%4d", voltageUV / 1000);
}

std::wstring FrequencyLabel(int mhz)
{
    return Format(L"%3d", mhz);
}

} // namespace curve
