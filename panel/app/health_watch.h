// The health watch of the main window's 30-second timer: reads every GPU's
// temperature and fan speeds through the GPU access layer, decides the
// warning (health_rules.h) and shows, raises or hides the warning box.
#pragma once

#include "health_rules.h"

class WarningMsgDlg;

// Temperature of sensor 0 and the three tachometers (fan IDs 3, 1, 2) of gpu.
health::GpuHealth ReadGpuHealth(int gpu);

// One check over every GPU of the table: "WarnMsg" read through the settings
// store (company and app as there), the box updated. Returns the warning
// decided (shown or not).
health::Warning CheckGpuHealth(WarningMsgDlg& box, const wchar_t* company, const wchar_t* app);
