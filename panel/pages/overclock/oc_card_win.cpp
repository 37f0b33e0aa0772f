#include "oc_card_win.h"

#include "clocks.h"
#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "power_thermal.h"

namespace ocpage {

namespace {
constexpr int kPowerPolicy = 0;
constexpr int kThermalPolicy = 1;
} // namespace

int GpuCard::ClockInfo(int domain, int kind) { return clientClkInfo(gpu_, domain, 0, kind); }
int GpuCard::ClockControl(int point) { return clientClkControl(gpu_, point); }
int GpuCard::Pstates20(int domain, int kind) { return GetPstates20NvAPI(gpu_, domain, 0, kind); }
int GpuCard::SetPstates20(int domain, int mhz) { return SetPstates20NvAPI(gpu_, domain, 0, mhz); }
int GpuCard::PercentOV() { return getPercentOV(gpu_); }
int GpuCard::SetPercentOV(int percent) { return modify_pctov(gpu_, percent); }
int GpuCard::Pstates20Voltage(int kind) { return GetPstates20VoltageNvAPI(gpu_, 0, 0, kind); }
int GpuCard::SetPstates20Voltage(int mv) { return SetPstates20VoltageNvAPI(gpu_, 0, 0, mv); }
int GpuCard::PowerInfo(int kind) { return ClientPowerPoliciesGetInfoNvAPI(gpu_, kPowerPolicy, 0, kind); }
int GpuCard::PowerTarget() { return ClientPowerPoliciesGetStatusNvAPI(gpu_, kPowerPolicy); }
int GpuCard::SetPowerTarget(int percent) { return ClientPowerPoliciesSetStatusNvAPI(gpu_, kPowerPolicy, percent); }
int GpuCard::ThermalInfo(int kind) { return ClientThermalPoliciesGetInfo(gpu_, kThermalPolicy, 0, kind); }
int GpuCard::SetThermalTarget(float celsius) { return ClientThermalPoliciesSetStatus(gpu_, kThermalPolicy, celsius); }
int GpuCard::SetThermalPriority(int flag) { return ClientThermalPoliciesSetPrioritize(gpu_, kThermalPolicy, flag); }
bool GpuCard::PowerTempLink(float percent, float* celsius) {
    return GetPowerTempLink(gpu_, kPowerPolicy, kThermalPolicy, percent, celsius) != 0;
}
int GpuCard::FrameRateLimit() { return dump_frl(); }
int GpuCard::SetFrameRateLimit(int fps) { return modify_frl(fps); }
void GpuCard::ArmDebugModeWarning() { ::ArmDebugModeWarning(1); }

} // namespace ocpage
