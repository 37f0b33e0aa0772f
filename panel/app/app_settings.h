// The program-wide values under the application key, each read with the
// 63-character reader and its default when missing, unreadable or not a
// number. Each call opens the application key, reads or writes one value and
// closes it again.
#pragma once

namespace settings {

// Any program-wide value as a number; defaultValue when it cannot be read.
int ReadAppInt(const wchar_t* company, const wchar_t* app, const wchar_t* name,
               int defaultValue);
// Whether the value is there, of any type. True also when the application
// key cannot be opened: then nobody can tell it is absent.
bool HasAppValue(const wchar_t* company, const wchar_t* app, const wchar_t* name);
// Writes one program-wide value as text ("%d" for the number form); 0 / 1.
int WriteAppText(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                 const wchar_t* text);
int WriteAppInt(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                int value);

// Named reads with the defaults of each value.
bool IsAutorunOn(const wchar_t* company, const wchar_t* app);         // "Autorun" = 1
int ReadRefreshSeconds(const wchar_t* company, const wchar_t* app);   // "Interval", 3 when below 1,
                                                                      // 99 when above it
constexpr int kMaxRefreshSeconds = 99;
bool IsFahrenheit(const wchar_t* company, const wchar_t* app);        // "TemperatureUnit" = 1
bool AreToolTipsOn(const wchar_t* company, const wchar_t* app);       // "ToolTips" = 1
bool IsRestoreOnQuitOn(const wchar_t* company, const wchar_t* app);   // "QuitState" = 1
int ReadWarnMsgFlags(const wchar_t* company, const wchar_t* app);     // "WarnMsg", 0
int ReadMeterMode(const wchar_t* company, const wchar_t* app);        // "MeterMode", 0
bool IsBaseModeOn(const wchar_t* company, const wchar_t* app);        // "BaseMode" = 1
bool IsBoostModeOn(const wchar_t* company, const wchar_t* app);       // "BoostMode" = 1
bool IsFrameRateMonitorOn(const wchar_t* company, const wchar_t* app);// "FvSDK" = 1
bool IsDesktopPanelOn(const wchar_t* company, const wchar_t* app);    // "Q-VISTA" = 1
bool IsFanSwapDisabled(const wchar_t* company, const wchar_t* app);        // "FanSwap" above 0

// "WarnMsg" bits: the warning each one silences.
constexpr int kWarnMsgNoHotWarning = 1;          // above 84 °C
constexpr int kWarnMsgNoStoppedFanWarning = 2;   // 75-84 °C with stopped fans

} // namespace settings
