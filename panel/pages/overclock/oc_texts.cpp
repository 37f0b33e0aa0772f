/*
 * Turns the overclock page's slider positions into the texts beside them: signed clock offsets and
 * voltages, the frame-rate limit or MAX, the power percent, and the temperature in degree C or F
 * with its unit.
 */
#include "oc_texts.h"

namespace ocpage {

namespace {
// For example, -5 gives "-5", and 7 gives "+7" with plus or "7" without.
std::wstring Signed(int value, bool plus) {
    // The magnitude as unsigned, so the lowest int prints too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    std::wstring digits = std::to_wstring(magnitude);
    if (value < 0)
        return L"-" + digits;
    return plus ? L"+" + digits : digits;
}
} // namespace

std::wstring FormatClockOffset(int mhz) { return Signed(mhz, true); }

std::wstring FormatVoltage(int value) { return Signed(value, false); }

// Both 0 and 1001, the default maximum, give "MAX"; 60 gives "60".
std::wstring FormatFrameRate(int fps, int maximum) {
    if (fps > 0 && fps < maximum)
        return std::to_wstring(fps);
    return L"MAX";
}

std::wstring FormatPower(int percent) { return std::to_wstring(percent); }

// For example, 84 gives (1512 + 324) / 10 = 183.
int CelsiusToShownFahrenheit(int celsius) { return (18 * celsius + 324) / 10; }

std::wstring FormatTemperature(int celsius, bool fahrenheit) {
    return std::to_wstring(fahrenheit ? CelsiusToShownFahrenheit(celsius) : celsius);
}

const wchar_t* TemperatureUnit(bool fahrenheit) { return fahrenheit ? L"'F" : L"'C"; }

} // namespace ocpage
