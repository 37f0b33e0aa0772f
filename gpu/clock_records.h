// Pure reading and building of the clock, P-state, voltage and VF records.
// kHz and µV become MHz and mV by division toward zero. Portable.
#pragma once

#include <cstdint>

#include "nv_records_clocks.h"

namespace gpurec {

constexpr int KHzToMHz(int32_t kHz) { return kHz / 1000; }
// MHz to kHz and mV to µV for the driver, held inside 32 bits: a value the
// driver cannot take is refused by it instead of wrapping round.
int32_t Times1000(int value);

// --- P-states 2.0
int Pstates20ClockValue(const Pstates20& rec, int domain, int pstate, int kind);   // MHz; 0 unless editable
int Pstates20BaseVoltageValue(const Pstates20& rec, int domain, int pstate, int kind);  // mV
int Pstates20OverVoltageValue(const Pstates20& rec, int domain, int kind);        // mV
// Set records (version word stamped by the builder).
void BuildPstates20ClockDelta(Pstates20* rec, int domain, int pstate, int32_t deltaKHz);
void BuildPstates20BaseVoltageDelta(Pstates20* rec, int domain, int pstate, int32_t deltaUV);
void BuildPstates20OverVoltage(Pstates20* rec, int domain, int32_t deltaUV);

// --- Voltage step
constexpr uint32_t kDefaultVoltageStepUV = 6250;
// The step of a domain; the default when the query failed (queryOk false),
// the domain is not listed, or the step is below 1000 µV (it would make the
// millivolt step zero).
uint32_t VoltageStepUV(const VoltageStep* rec, bool queryOk, int domain);
// The over-voltage delta for mV: whole steps, as mV / (step / 1000) steps.
int32_t OverVoltageDeltaUV(int mV, uint32_t stepUV);

// --- VF curve
bool VfPointPresent(const uint8_t mask[32], int point);
void SetVfPointMask(uint8_t mask[32], int point);
int ClockDomainValue(const CLIENT_CLK_INFO& info, int domain, int kind);   // 2/3 MHz, 6/7 point index
// The offset of one point in MHz, found by walking the used domain entries;
// false when no used domain holds the point or its control kind is not 0.
bool VfPointOffsetMHz(const CLIENT_CLK_INFO& info, const VfPointsControl& control, int point, int* offsetMHz);
// True when the point may be written: present in the VF mask and of kind 0.
bool VfPointWritable(const CLIENT_CLK_INFO& info, int point);

// --- Legacy performance levels
int PerfClockValue(const PerfClocks& rec, int domain, int level, int kind);      // MHz
void BuildPerfClockSet(PerfClocks* rec, int domain, int level, uint32_t kHz);
int PstatesInfoClockMHz(const PstatesInfo& rec, int pstate, int domain);
int PstatesInfoVoltageMV(const PstatesInfo& rec, int pstate, int domain);

// The levels the profile store uses, from the level count; -1 when absent.
struct LegacyLevels {
    int level3D, levelL3D, levelVD, level2D;
};
LegacyLevels LegacyPerfLevels(int levelCount);

} // namespace gpurec
