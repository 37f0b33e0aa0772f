// Identification: which lighting hardware a GPU has, as a controller code.
// Used by the panel (IdentifyController) and by the firmware updater
// (IdentifyForUpdate, which reads the identification block byte by byte and
// never reports driver-run zones). Portable.
#pragma once

#include "lighting_hardware.h"

namespace lighting {

struct ZoneRecord;

int IdentifyController(LightingHardware& hw, int gpu);
int IdentifyForUpdate(LightingHardware& hw, int gpu);

// The code that a default zone record stands for: 10, 11 or -1.
int JudgeZoneLayout(const ZoneRecord& record);

// The legacy controller path shared by both: 0, 1, 2 or -1.
int IdentifyLegacy(LightingHardware& hw, int gpu);

} // namespace lighting
