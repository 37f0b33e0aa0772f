// The stored fan modes of every GPU put into effect (ApplyFans): at start
// and after a profile or GPU change with apply set, and every 5 s for fans
// that follow the panel's own curve. Per fan: 0 automatic, 1 fixed duty,
// 2 panel curve, 3 driver curve. The curves are the fan page's, the fixed
// duty the active profile's; both come in through FanModeSources.
#pragma once

#include "fan_hysteresis.h"

namespace fanmodes {

// One fan of a GPU: its ID and stored values.
struct FanKeys {
    int fanId;
    const wchar_t* modeName;      // "FanCtrlMode", "Fan2CtrlMode", "Fan3CtrlMode"
    const wchar_t* stopName;      // "FanStop", "Fan2Stop", "Fan3Stop"
    const wchar_t* hysteresisName;   // "FanHysteresis", ... (degree C)
    const wchar_t* delayName;        // "FanSpinDownDelay", ... (seconds)
};
// Fan 1 is fan ID 2, fan 2 fan ID 1, fan 3 fan ID 3.
extern const FanKeys kFans[3];

class FanModeSources {
public:
    virtual ~FanModeSources() = default;
    // The fan page reads its stored modes and curves (apply only, first).
    virtual void LoadFanSettings() = 0;
    // Duty of the panel curve at a temperature; -1 when there is none.
    virtual int EvaluatePanelCurve(int gpu, int fanId, int temperatureC) = 0;
    // Writes the fan page's curve into the driver's.
    virtual void SendDriverCurve(int gpu, int fanId) = 0;
    // Sets the active profile's fixed duty; false when it holds none.
    virtual bool ApplyFixedFanDuty(int gpu, int fanId) = 0;
};

// For every GPU of the table, fans 1..3 as the GPU has them.
void ApplyFans(bool apply, FanModeSources& sources, const wchar_t* company, const wchar_t* app);

// The panel curve's hysteresis and spin-down delay of fan 0 ... 2 (the
// column order of kFans) of gpu; missing values read 0.
HoldSettings ReadHoldSettings(int gpu, int fan, const wchar_t* company, const wchar_t* app);
void WriteHoldSettings(int gpu, int fan, HoldSettings settings, const wchar_t* company, const wchar_t* app);

// The duty a fan on the panel curve is set to: the curve's duty held by the
// fan's hysteresis and delay (HoldDuty), with what the fan remembers kept
// here between the 5 s steps. restart forgets it first (the user applied).
int HoldPanelCurveDuty(int gpu, int fanId, int curveDuty, int temperatureC, bool restart,
                       const wchar_t* company, const wchar_t* app);

// The driver's automatic control back on for one fan.
void SetFanAutomatic(int gpu, int fanId);

// Fans on the panel-run curve hold their last duty once the panel stops
// setting it: every end of the panel returns them to the driver's own
// control (their stored mode stays, so the next start resumes the curve).
void ReleasePanelCurves(const wchar_t* company, const wchar_t* app);
// True when any fan of any GPU is stored to run on the panel curve.
bool AnyPanelCurve(const wchar_t* company, const wchar_t* app);
// The same from an unhandled crash of the panel (installed once).
void ReleasePanelCurvesOnCrash(const wchar_t* company, const wchar_t* app);

} // namespace fanmodes
