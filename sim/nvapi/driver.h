// The simulated driver's functions over the machine state: each reads or
// fills one driver record (by byte offset, record_bytes.h) for one GPU. The
// DLL looks the GPU up from its handle and holds the machine lock around
// each call. Portable.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "machine_state.h"

namespace vgpu::nv {

using RecordFn = int32_t (*)(State&, int gpu, uint8_t* record);
using ValueFn = int32_t (*)(State&, int gpu, uint32_t* out);
using ArgRecordFn = int32_t (*)(State&, int gpu, uint32_t arg, uint8_t* record);

struct KnownVersion {
    uint32_t version, size;
};
// 0 when the record's version word is one the driver knows (version at most
// maxVersion, size as that version has it), else -9. *version gets the version.
int32_t AcceptVersion(const uint8_t* record, std::initializer_list<KnownVersion> known,
                      uint32_t maxVersion, uint32_t* version);

// Adds a line to the machine's log of driver set calls.
void LogSet(State& s, int gpu, const std::string& text);

// Identity and sensors
int32_t GetArchInfo(State&, int gpu, uint8_t* r);
int32_t GetThermalSettings(State&, int gpu, uint32_t sensor, uint8_t* r);
int32_t GetDynamicPstatesInfoEx(State&, int gpu, uint8_t* r);
int32_t GetAllClockFrequencies(State&, int gpu, uint8_t* r);
int32_t GetVoltageRailsStatus(State&, int gpu, uint8_t* r);
int32_t GetVoltageDomainsStatus(State&, int gpu, uint8_t* r);
int32_t GetBusType(State&, int gpu, uint32_t* out);
int32_t GetPcieWidth(State&, int gpu, uint32_t* out);
int32_t GetVbiosRevision(State&, int gpu, uint32_t* out);
int32_t GetVbiosOemRevision(State&, int gpu, uint32_t* out);
int32_t GetFrameBufferSize(State&, int gpu, uint32_t* out);
int32_t GetCoreCount(State&, int gpu, uint32_t* out);
int32_t GetCurrentPstate(State&, int gpu, uint32_t* out);
int32_t GetMemoryType(State&, int gpu, uint32_t* out);
int32_t GetShaderPipes(State&, int gpu, uint32_t* out);
int32_t GetShaderSubPipes(State&, int gpu, uint32_t* out);
int32_t GetPartitions(State&, int gpu, uint32_t* out);
int32_t GetGpuKind(State&, int gpu, uint32_t* out);
int32_t GetTachReading(State&, int gpu, uint32_t* out);

// Clocks and voltage
int32_t GetPstates20(State&, int gpu, uint8_t* r);
int32_t SetPstates20(State&, int gpu, uint8_t* r);
int32_t GetVoltageStep(State&, int gpu, uint8_t* r);
int32_t GetPstatesInfo(State&, int gpu, uint32_t flags, uint8_t* r);
int32_t GetPerfClocks(State&, int gpu, uint32_t selector, uint8_t* r);
int32_t SetPerfClocks(State&, int gpu, uint32_t selector, uint8_t* r);
int32_t GetClockDomainsInfo(State&, int gpu, uint8_t* r);
int32_t GetVfPointsInfo(State&, int gpu, uint8_t* r);
int32_t GetVfPointsControl(State&, int gpu, uint8_t* r);
int32_t SetVfPointsControl(State&, int gpu, uint8_t* r);
int32_t GetVfPointsStatus(State&, int gpu, uint8_t* r);
int32_t GetVoltageBoost(State&, int gpu, uint8_t* r);
int32_t SetVoltageBoost(State&, int gpu, uint8_t* r);

// Power and thermal
int32_t GetPowerPoliciesInfo(State&, int gpu, uint8_t* r);
int32_t GetPowerPoliciesStatus(State&, int gpu, uint8_t* r);
int32_t SetPowerPoliciesStatus(State&, int gpu, uint8_t* r);
int32_t GetPowerTopologyInfo(State&, int gpu, uint8_t* r);
int32_t GetPowerTopologyStatus(State&, int gpu, uint8_t* r);
int32_t GetThermalPoliciesInfo(State&, int gpu, uint8_t* r);
int32_t GetThermalPoliciesStatus(State&, int gpu, uint8_t* r);
int32_t SetThermalPoliciesStatus(State&, int gpu, uint8_t* r);

// Fans
int32_t GetCoolerSettings(State&, int gpu, uint32_t selector, uint8_t* r);
int32_t SetCoolerLevels(State&, int gpu, uint32_t selector, uint8_t* r);
int32_t RestoreCoolerSettings(State&, int gpu);
int32_t GetFanCoolersInfo(State&, int gpu, uint8_t* r);
int32_t GetFanCoolersStatus(State&, int gpu, uint8_t* r);
int32_t GetFanCoolersControl(State&, int gpu, uint8_t* r);
int32_t SetFanCoolersControl(State&, int gpu, uint8_t* r);
int32_t GetFanPoliciesInfo(State&, int gpu, uint8_t* r);
int32_t GetFanPoliciesControl(State&, int gpu, uint8_t* r);
int32_t SetFanPoliciesControl(State&, int gpu, uint8_t* r);
int32_t GetFanArbitersInfo(State&, int gpu, uint8_t* r);
int32_t GetFanArbitersControl(State&, int gpu, uint8_t* r);
int32_t SetFanArbitersControl(State&, int gpu, uint8_t* r);

// Lighting zones run by the driver
int32_t GetIllumZones(State&, int gpu, uint8_t* r);
int32_t SetIllumZones(State&, int gpu, uint8_t* r);

// One extended I2C transfer (NV_I2C_INFO version 3), read or write. The
// record's pointers are the caller's own memory (the DLL runs in its process).
int32_t CarryI2c(State&, int gpu, uint8_t* r, bool write);

// The frame-rate limit of the global profile.
constexpr uint32_t kFrameRateLimitSetting = 0x10835002;
constexpr uint32_t kDrsSettingVersion = 0x13020;
constexpr uint32_t kDrsSettingBytes = 12320;

// The automatic overclock scan's result: offsets written into the VF points
// and the gains reported (graphics average, memory).
void ApplyScanResult(State&, int gpu, int32_t* gainMHz, int32_t* memoryGainMHz);

} // namespace vgpu::nv
