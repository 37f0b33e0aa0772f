// Clocks, P-states, voltage and overclock offsets. Clocks in MHz (domain 0
// graphics, 4 memory), voltages in mV. Failure values as noted (0 unless said).
#pragma once

#include <cstdint>

// Readers that matter to a stored or sent value come twice: the plain form
// (failure value as noted) and a Try form that tells a failed read (false,
// the out value untouched) from a real 0. An interface the card answers
// "not supported" for reads as 0 (the card has none of it).

// P-states 2.0
bool TryGetPstates20NvAPI(int gpu, int domain, int pstate, int kind, int* value);
bool TryGetPstates20VoltageNvAPI(int gpu, int domain, int pstate, int kind, int* value);
bool TryGetPstates20VoltageMaxNvAPI(int gpu, int domain, int kind, int* value);
int GetPstates20NvAPI(int gpu, int domain, int pstate, int kind);   // 0 delta, 2 min, 3 max, 8/9 frequency
int SetPstates20NvAPI(int gpu, int domain, int pstate, int deltaMHz);
int GetPstates20VoltageNvAPI(int gpu, int domain, int pstate, int kind);  // 0 delta, 1 voltage, 2 min, 3 max
int SetPstates20VoltageNvAPI(int gpu, int domain, int pstate, int deltaMV);
int GetPstates20VoltageMaxNvAPI(int gpu, int domain, int kind);     // over-voltage: 0 delta, 2 min, 3 max
int SetPstates20VoltageMaxNvAPI(int gpu, int domain, int mV);

// VF curve
int clientClkInfo(int gpu, int domain, int ignored, int kind);      // 2 min, 3 max offset; 6 first, 7 last point
int clientClkControl(int gpu, int point);                           // offset of one point, MHz
int clientClkVfPointOffset(int gpu, int point, int offsetMHz);      // 0 success, 1 failure
bool TryClientClkInfo(int gpu, int domain, int kind, int* value);
bool TryClientClkControl(int gpu, int point, int* offsetMHz);
// The offset of the domain's last VF point: the domain's offset as a profile
// keeps it and the overclock page shows it.
bool TryReadVfDomainOffset(int gpu, int domain, int* offsetMHz);

// Writes offsetMHz into every VF point of a domain, last point first,
// skipping points already at the offset. A failing point does not stop the
// walk. Runs on the clock-offset worker.
struct VfDomainOffsetResult {
    int written;                     // points sent successfully
    int failed;                      // points the driver refused (or not writable)
    bool read;                       // the domain's description and offsets were read
};
VfDomainOffsetResult SetVfDomainOffset(int gpu, int domain, int offsetMHz);

// Voltage boost
int getPercentOV(int gpu);                                          // 0-255; -1 on failure
// 0-255, or -1 for a card without the control; false when the read failed.
bool TryGetPercentOV(int gpu, int* percent);
int modify_pctov(int gpu, int percent);                             // -1 set failed; 255 read-back failed

// Legacy performance levels and P-state tables
int GetClockNvAPI(int gpu, int domain, int level, int kind);
bool TryGetClockNvAPI(int gpu, int domain, int level, int kind, int* mhz);
int SetClockNvAPI(int gpu, int domain, int level, int mhz);
int GetPstatesLevelNvAPI(int gpu);
int GetPstatesClockNvAPI(int gpu, int pstate, int domain);
int GetPstatesVoltageNvAPI(int gpu, int pstate, int domain);

// Which interface generation carries a clock domain's overclock.
enum class ClockGeneration { VfCurve, Pstates20, Legacy };
ClockGeneration ChooseClockGeneration(int gpu, int domain);
// The same, false when a read it needs failed (the generation is unknown; an
// interface the card answers "not supported" for counts as read).
bool TryChooseClockGeneration(int gpu, int domain, ClockGeneration* out);

// Which control carries the voltage boost.
enum class VoltageControl { BoostPercent, Pstates20BaseDelta, None };
VoltageControl ChooseVoltageControl(int gpu);
