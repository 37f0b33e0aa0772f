// Identity and readings of a GPU, and the Windows version text. Every
// wrapper takes the GPU index first and returns its failure value (0 unless
// said) without calling the driver when the index has no GPU. Texts are wide;
// textCount is the room of the caller's buffer in characters.
#pragma once

#include <cstdint>

#include "nv_status.h"

int GetFullNameNvAPI(int gpu, wchar_t* name);                       // name has room for 64
int GetPCIIdentifiersNvAPI(int gpu, uint32_t* deviceId, uint32_t* subSystemId, uint32_t* revisionId,
                           uint32_t* extDeviceId);                  // 1 / 0
int GetBIOSVersionNvAPI(int gpu, wchar_t* text, int textCount);     // "AA.BB.CC.DD.OO"; 1 / 0
int GetDriverVersionNvAPI(wchar_t* text, int textCount);            // "531.41"; 1 / 0
int GetBusTypeNvAPI(int gpu, wchar_t* text, int textCount);         // 1 / 0
int GetCurrentPCIEDownstreamWidthNvAPI(int gpu);                    // lanes
int GetVideoMemoryNvAPI(int gpu);                                   // MB, rounded
int GetRamType(int gpu, wchar_t* text, int textCount);              // 1 / 0
int GetGpuCoreCount(int gpu);
int GetShaderPipeCountNvAPI(int gpu);
int GetShaderSubPipeCountNvAPI(int gpu);
int GetPartitionCountNvAPI(int gpu);
gpurec::NvStatus GetArchInfoNvAPI(int gpu, uint32_t* arch, uint32_t* impl, uint32_t* rev);
gpurec::NvStatus GetGpuKindNvAPI(int gpu, uint32_t* value);
int ReadTemperatureNvAPI(int gpu, int sensor, int kind);            // degree C; kind 2 min, 3 max
// The current temperature of a sensor, telling a failed read (false,
// *celsius untouched) from 0 degree C.
bool TryReadTemperatureNvAPI(int gpu, int sensor, int* celsius);
int GetUtilizationNvAPI(int gpu, int domain);                       // percent; -1 on failure
int GetCurrentPstateNvAPI(int gpu);
int GetAllClockFrequenciesNvAPI(int gpu, int domain, int kind);     // MHz; kind 0 current, 1 base, 2 boost
bool TryGetAllClockFrequenciesNvAPI(int gpu, int domain, int kind, int* mhz);   // false: not read
int getVoltages2(int gpu);                                          // mV; -1 on failure
int GetVoltageDomainsStatusNvAPI(int gpu);                          // mV; -1 on failure

int GetOSVersionText(wchar_t* text, int textCount);                 // always 1
bool IsWindows11OrLater();
