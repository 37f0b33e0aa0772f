/*
 * Puts each GPU's stored fan modes into effect through the driver calls, and returns fans on the
 * panel curve to automatic control when the panel ends or crashes. Per-fan values are read from
 * the GPU key by the names in kFans. What the panel-curve fans remember between steps lives in a
 * map keyed by GPU and fan ID, which gains an entry on a fan's first step and drops it when the
 * fan leaves mode 2. The crash filter keeps its names in globals set once and chains to the filter
 * installed before it.
 */
#include "fan_modes.h"

#include <windows.h>

#include "fans.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "settings_store.h"

#include <map>
#include <utility>

namespace fanmodes {

// Row order is the fan number 0..2 that ReadHoldSettings takes; fanId is the driver's ID, mapped
// back by FanOfId.
const FanKeys kFans[3] = {
    {2, L"FanCtrlMode", L"FanStop", L"FanHysteresis", L"FanSpinDownDelay"},
    {1, L"Fan2CtrlMode", L"Fan2Stop", L"Fan2Hysteresis", L"Fan2SpinDownDelay"},
    {3, L"Fan3CtrlMode", L"Fan3Stop", L"Fan3Hysteresis", L"Fan3SpinDownDelay"},
};

namespace {

// What each fan on the panel curve remembers, by GPU and fan ID (main thread only).
std::map<std::pair<int, int>, HoldState>& HoldStates()
{
    static std::map<std::pair<int, int>, HoldState> states;
    return states;
}

// An unknown ID gives -1, for which ReadHoldSettings returns zero hysteresis and delay, so the
// curve's duty passes unheld.
int FanOfId(int fanId)
{
    for (int fan = 0; fan < 3; ++fan)
        if (kFans[fan].fanId == fanId) return fan;
    return -1;
}

} // namespace

HoldSettings ReadHoldSettings(int gpu, int fan, const wchar_t* company, const wchar_t* app)
{
    HoldSettings settings;
    if (fan < 0 || fan >= 3) return settings;
    settings.hysteresisC = settings::ReadGpuInt(gpu, company, app, kFans[fan].hysteresisName, 0);
    settings.delaySeconds = settings::ReadGpuInt(gpu, company, app, kFans[fan].delayName, 0);
    return ClampHoldSettings(settings);
}

void WriteHoldSettings(int gpu, int fan, HoldSettings settings, const wchar_t* company, const wchar_t* app)
{
    if (fan < 0 || fan >= 3) return;
    settings = ClampHoldSettings(settings);
    settings::WriteGpuInt(gpu, company, app, kFans[fan].hysteresisName, settings.hysteresisC);
    settings::WriteGpuInt(gpu, company, app, kFans[fan].delayName, settings.delaySeconds);
}

int HoldPanelCurveDuty(int gpu, int fanId, int curveDuty, int temperatureC, bool restart,
                       const wchar_t* company, const wchar_t* app)
{
    // operator[] creates a fresh default state for a fan seen for the first time.
    HoldState& state = HoldStates()[{gpu, fanId}];
    if (restart) state = HoldState{};
    // GetTickCount64 counts milliseconds and does not wrap, giving HoldDuty the int64 time it
    // compares.
    return HoldDuty(ReadHoldSettings(gpu, FanOfId(fanId), company, app), &state, curveDuty, temperatureC,
                    static_cast<int64_t>(GetTickCount64()));
}

void SetFanAutomatic(int gpu, int fanId)
{
    setFanPolicyControlDefaultNvAPI(gpu, fanId);
    setFanArbiterControl(gpu, fanId, 1);
    SetFanSpeedNvAPI(gpu, 0, fanId, GetFanSpeedNvAPI(gpu, fanId, 2));
}

void ApplyFans(bool apply, FanModeSources& sources, const wchar_t* company, const wchar_t* app)
{
    if (apply) sources.LoadFanSettings();
    const int gpuCount = static_cast<int>(GetGpuCount());
    for (int gpu = 0; gpu < gpuCount; ++gpu) {
        const int fanCount = GetFanSpeedNvAPI(gpu, 1, 10);
        for (int fan = 0; fan < 3; ++fan) {
            // Example: a fanCount of 2 handles fans 0 and 1 and stops before fan 2; fan 0 is
            // handled even when the count reads 0.
            if (fan > 0 && fanCount <= fan) break;   // fan 2 needs two fans, fan 3 three
            const FanKeys& keys = kFans[fan];
            const int mode = settings::ReadGpuInt(gpu, company, app, keys.modeName, 0);
            // Leaving the panel curve forgets the remembered state, so a later return starts from
            // the first step.
            if (mode != 2) HoldStates().erase({gpu, keys.fanId});
            if (mode == 2) {
                // A temperature or curve that cannot be read leaves the fan
                // to the driver, never at a duty made of a failed read.
                int temperatureC = 0;
                const int duty = TryReadTemperatureNvAPI(gpu, 0, &temperatureC)
                                     ? HoldPanelCurveDuty(gpu, keys.fanId,
                                                          sources.EvaluatePanelCurve(gpu, keys.fanId, temperatureC),
                                                          temperatureC, false, company, app)
                                     : HoldPanelCurveDuty(gpu, keys.fanId, -1, 0, true, company, app);
                // A negative duty, from a failed read or a curve that has none, hands the fan back
                // to the driver.
                if (duty >= 0)
                    SetFanSpeedNvAPI(gpu, 1, keys.fanId, duty);
                else
                    SetFanAutomatic(gpu, keys.fanId);
                continue;
            }
            // The 5 s steps leave every other mode alone; only an apply puts them into effect
            // again.
            if (!apply) continue;
            switch (mode) {
            case 3:
                SetFanSpeedNvAPI(gpu, 0, keys.fanId, GetFanSpeedNvAPI(gpu, keys.fanId, 2));
                // The stored stop setting reads 1 when it is missing.
                setFanArbiterControl(gpu, keys.fanId,
                                     settings::ReadGpuInt(gpu, company, app, keys.stopName, 1));
                sources.SendDriverCurve(gpu, keys.fanId);
                break;
            case 0:
                SetFanAutomatic(gpu, keys.fanId);
                break;
            case 1:
                // No stored duty: automatic, not an earlier manual duty left in place.
                if (!sources.ApplyFixedFanDuty(gpu, keys.fanId)) SetFanAutomatic(gpu, keys.fanId);
                break;
            // An unknown stored mode leaves the fan as it is.
            default:
                break;
            }
        }
    }
}

namespace {

const wchar_t* g_crashCompany = nullptr;
const wchar_t* g_crashApp = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

LONG WINAPI ReleaseOnCrash(EXCEPTION_POINTERS* info)
{
    // The exchange lets only the first crash, on whatever thread, run the release; a fault inside
    // it goes straight on to the previous filter.
    static LONG entered = 0;
    if (InterlockedExchange(&entered, 1) == 0 && g_crashCompany) ReleasePanelCurves(g_crashCompany, g_crashApp);
    return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// Only the driver control changes: the stored modes and the remembered hold states stay.
void ReleasePanelCurves(const wchar_t* company, const wchar_t* app)
{
    const int gpuCount = static_cast<int>(GetGpuCount());
    for (int gpu = 0; gpu < gpuCount; ++gpu) {
        const int fanCount = GetFanSpeedNvAPI(gpu, 1, 10);
        for (int fan = 0; fan < 3; ++fan) {
            if (fan > 0 && fanCount <= fan) break;
            if (settings::ReadGpuInt(gpu, company, app, kFans[fan].modeName, 0) == 2)
                SetFanAutomatic(gpu, kFans[fan].fanId);
        }
    }
}

bool AnyPanelCurve(const wchar_t* company, const wchar_t* app)
{
    const int gpuCount = static_cast<int>(GetGpuCount());
    for (int gpu = 0; gpu < gpuCount; ++gpu) {
        const int fanCount = GetFanSpeedNvAPI(gpu, 1, 10);
        for (int fan = 0; fan < 3; ++fan) {
            if (fan > 0 && fanCount <= fan) break;
            if (settings::ReadGpuInt(gpu, company, app, kFans[fan].modeName, 0) == 2) return true;
        }
    }
    return false;
}

void ReleasePanelCurvesOnCrash(const wchar_t* company, const wchar_t* app)
{
    // Only the first call installs the filter; a second would save ReleaseOnCrash as its own
    // previous filter and so call itself.
    if (g_crashCompany) return;
    g_crashCompany = company;
    g_crashApp = app;
    g_previousFilter = SetUnhandledExceptionFilter(&ReleaseOnCrash);
}

} // namespace fanmodes
