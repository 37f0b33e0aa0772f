/*
 * Reads each GPU's temperature and fan tachometers, reduces them to one warning with the portable
 * rules in health_rules.h, and drives the warning box from it. CheckGpuHealth reads the mute flags
 * first and collects one GpuHealth per GPU in table order. NextBoxStep then decides from the box's
 * current visibility and text whether to show it, clear it or leave it.
 */
#include "health_watch.h"

#include "app_settings.h"
#include "fans.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "warning_msg_dlg.h"

#include <vector>

health::GpuHealth ReadGpuHealth(int gpu)
{
    health::GpuHealth result;
    result.temperatureRead = TryReadTemperatureNvAPI(gpu, 0, &result.temperatureC);
    static const int kFanIds[3] = {3, 1, 2};
    health::TachReading tachs[3];
    // A failed read marks only that tachometer unknown, and the other fans still count.
    for (int i = 0; i < 3; ++i) tachs[i].read = TryGetTachReadingNvAPI(gpu, kFanIds[i], &tachs[i].rpm);
    result.fans = health::CombineTachReadings(tachs, 3);
    return result;
}

health::Warning CheckGpuHealth(WarningMsgDlg& box, const wchar_t* company, const wchar_t* app)
{
    const int flags = settings::ReadWarnMsgFlags(company, app);
    std::vector<health::GpuHealth> gpus;
    for (int gpu = 0; gpu < static_cast<int>(GetGpuCount()); ++gpu) gpus.push_back(ReadGpuHealth(gpu));
    const health::Warning warning =
        health::ChooseWarning(gpus.data(), static_cast<int>(gpus.size()), flags);
    switch (health::NextBoxStep(box.IsVisible(), box.GetWarningText().c_str(), warning)) {
    case health::BoxStep::kShowAndRaise:
        box.ShowWarning(health::WarningText(warning));
        break;
    case health::BoxStep::kClearAndHide:
        box.ClearAndHide();
        break;
    case health::BoxStep::kLeave:
        break;
    }
    return warning;
}
