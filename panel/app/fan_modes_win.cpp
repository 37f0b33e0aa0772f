#include "fan_modes.h"

#include "fans.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "settings_store.h"

namespace fanmodes {

const FanKeys kFans[3] = {
    {2, L"FanCtrlMode", L"FanStop"},
    {1, L"Fan2CtrlMode", L"Fan2Stop"},
    {3, L"Fan3CtrlMode", L"Fan3Stop"},
};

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
            if (fan > 0 && fanCount <= fan) break;   // fan 2 needs two fans, fan 3 three
            const FanKeys& keys = kFans[fan];
            const int mode = settings::ReadGpuInt(gpu, company, app, keys.modeName, 0);
            if (mode == 2) {
                const int duty = sources.EvaluatePanelCurve(gpu, keys.fanId,
                                                            ReadTemperatureNvAPI(gpu, 0, 0));
                if (duty >= 0) SetFanSpeedNvAPI(gpu, 1, keys.fanId, duty);
                continue;
            }
            if (!apply) continue;
            switch (mode) {
            case 3:
                SetFanSpeedNvAPI(gpu, 0, keys.fanId, GetFanSpeedNvAPI(gpu, keys.fanId, 2));
                setFanArbiterControl(gpu, keys.fanId,
                                     settings::ReadGpuInt(gpu, company, app, keys.stopName, 1));
                sources.SendDriverCurve(gpu, keys.fanId);
                break;
            case 0:
                SetFanAutomatic(gpu, keys.fanId);
                break;
            case 1:
                sources.ApplyFixedFanDuty(gpu, keys.fanId);
                break;
            default:
                break;
            }
        }
    }
}

} // namespace fanmodes
