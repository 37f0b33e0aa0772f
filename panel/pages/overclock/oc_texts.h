// The overclock page's value texts. Portable: no Windows headers.
#pragma once

#include <string>

namespace ocpage {

// Slider maximum of the frame-rate limit; this position means "no limit".
constexpr int kFrameRateNoLimit = 1001;

// Clock offsets: "+%d" for zero or more, "%d" below zero.
std::wstring FormatClockOffset(int mhz);
// Voltage boost or delta: "%d", or "-" and the magnitude.
std::wstring FormatVoltage(int value);
// Frame-rate limit: "%d" when 0 < fps < maximum, else "MAX".
std::wstring FormatFrameRate(int fps, int maximum = kFrameRateNoLimit);
// Power target: "%d".
std::wstring FormatPower(int percent);
// Temperature target in degree C, shown in degree F when asked:
// (18 * t + 324) / 10, integer division.
int CelsiusToShownFahrenheit(int celsius);
std::wstring FormatTemperature(int celsius, bool fahrenheit);
// Unit text of the temperature target.
const wchar_t* TemperatureUnit(bool fahrenheit);

} // namespace ocpage
