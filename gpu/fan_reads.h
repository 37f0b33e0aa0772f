// Shared by the fan wrapper files (not a public header): reading the fan
// records with the conventions of both interfaces.
#pragma once

#include "driver_calls.h"
#include "fan_records.h"

namespace gpucall {

// The fan-cooler information; its status is returned so callers can tell
// "not supported" (older interface) from other failures.
gpurec::NvStatus ReadCoolersInfo(NvPhysicalGpuHandle h, gpurec::FanCoolersInfo* rec);
bool ReadCoolersStatus(NvPhysicalGpuHandle h, gpurec::FanCoolersStatus* rec, const char* sig);
bool ReadCoolersControl(NvPhysicalGpuHandle h, gpurec::FanCoolersControl* rec, const char* sig);
// Older interface: cooler 0 of the cooler settings.
bool ReadCoolerSettings(NvPhysicalGpuHandle h, gpurec::CoolerSettings* rec, const char* sig);
// The fan count from the fan-cooler control record (0 when it fails).
int FanCountFromControl(NvPhysicalGpuHandle h, const char* sig);

} // namespace gpucall
