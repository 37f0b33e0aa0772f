/*
 * Implements the program-wide reads and writes on the application key. A number is read as text
 * and parsed, with the caller's default on any failure, and a number is written as its formatted
 * text. The named readers are thin wrappers over ReadAppInt, and most of them count a setting as
 * on only when it reads exactly 1.
 */
#include "app_settings.h"

#include "settings_store.h"
#include "settings_text.h"
#include "store_keys.h"

namespace settings {
namespace {

bool IsOne(const wchar_t* company, const wchar_t* app, const wchar_t* name)
{
    // Any other number, such as 2, counts as off, and so does a missing value.
    return ReadAppInt(company, app, name, 0) == 1;
}

} // namespace

int ReadAppInt(const wchar_t* company, const wchar_t* app, const wchar_t* name,
               int defaultValue)
{
    wchar_t text[kNumberValueCount];
    // The size starts as the buffer's length in bytes, not in characters.
    DWORD size = sizeof(text);
    int32_t value = defaultValue;
    // A failed read and text that does not parse both give defaultValue.
    if (ReadAppValue(company, app, name, text, &size) != 0 || !ParseIntText(text, value))
        return defaultValue;
    return value;
}

bool HasAppValue(const wchar_t* company, const wchar_t* app, const wchar_t* name)
{
    const LSTATUS status = OnAppKey(company, app, [name](HKEY key) {
        // With all out-parameters null, the query only asks whether the value exists. Only
        // ERROR_FILE_NOT_FOUND counts as absent; access errors and other failures count as
        // present.
        return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr);
    });
    return status != ERROR_FILE_NOT_FOUND;
}

int WriteAppText(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                 const wchar_t* text)
{
    return WriteAppValue(company, app, name, text);
}

int WriteAppInt(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                int value)
{
    wchar_t text[kNumberTextCount];
    FormatIntText(value, text);
    return WriteAppText(company, app, name, text);
}

bool IsAutorunOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"Autorun");
}

int ReadRefreshSeconds(const wchar_t* company, const wchar_t* app)
{
    // Readers turn the period into seconds x 1000 ms timers; a hand-edited
    // period beyond what the settings page accepts is held to its largest.
    const int seconds = ReadAppInt(company, app, L"Interval", 3);
    // A missing value reads as 3. For example, 0 or -2 gives 3, 150 gives 99, and 5 stays 5.
    return seconds < 1 ? 3 : seconds > kMaxRefreshSeconds ? kMaxRefreshSeconds : seconds;
}

bool IsFahrenheit(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"TemperatureUnit");
}

bool AreToolTipsOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"ToolTips");
}

bool IsRestoreOnQuitOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"QuitState");
}

int ReadWarnMsgFlags(const wchar_t* company, const wchar_t* app)
{
    // The flags are returned raw. The default of 0 silences no warning.
    return ReadAppInt(company, app, L"WarnMsg", 0);
}

int ReadMeterMode(const wchar_t* company, const wchar_t* app)
{
    return ReadAppInt(company, app, L"MeterMode", 0);
}

bool IsBaseModeOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"BaseMode");
}

bool IsBoostModeOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"BoostMode");
}

bool IsFrameRateMonitorOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"FvSDK");
}

bool IsDesktopPanelOn(const wchar_t* company, const wchar_t* app)
{
    return IsOne(company, app, L"Q-VISTA");
}

bool IsFanSwapDisabled(const wchar_t* company, const wchar_t* app)
{
    // Any positive number counts as disabled, not just 1; zero, negatives and a missing value do
    // not.
    return ReadAppInt(company, app, L"FanSwap", 0) > 0;
}

} // namespace settings
