// Pure conversions of GPU identity and readings: texts, units and roundings,
// and what each reading record answers. Portable.
#pragma once

#include <cstdint>
#include <string>

#include "nv_records_info.h"

namespace gpurec {

// Copies an ASCII text into a wide buffer of textCount characters,
// truncating and always terminating. False when nothing fits.
bool CopyToWide(const std::string& text, wchar_t* out, int textCount);

std::string BiosVersionText(uint32_t revision, uint32_t oemRevision);   // "AA.BB.CC.DD.OO"
std::string DriverVersionText(uint32_t version);                        // 47214 -> "472.14"
// Text for a bus type; false for bus 2, whose text the caller keeps.
bool BusTypeText(int32_t busType, int lanes, std::string* text);
std::string MemoryTypeText(uint32_t memoryType);
int FrameBufferMB(uint32_t kilobytes);                                  // rounded to nearest

int ThermalReading(const ThermalSettings& rec, int sensor, int kind);   // degree C; 0 outside the record
int UtilizationPercent(const DynamicPstatesInfo& rec, int domain);      // -1 when absent
int ClockFrequencyMHz(const ClockFrequencies& rec, int domain);         // 0 when absent
int VoltageRailsMV(const VoltageRailsStatus& rec);
int VoltageDomainsMV(const VoltageDomainsStatus& rec);                  // -1 when empty

// The Windows version text: "Microsoft " and the first name whose test
// passes. atLeast(major, minor, servicePack, build) asks the system.
using VersionAtLeastFn = bool (*)(void* context, uint32_t major, uint32_t minor, uint32_t servicePack,
                                  uint32_t build);
std::string OSVersionText(VersionAtLeastFn atLeast, void* context);
bool IsWindows11OrLater(VersionAtLeastFn atLeast, void* context);

} // namespace gpurec
