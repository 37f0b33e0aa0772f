#include "oc_card_win.h"

#include "clocks.h"
#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "power_thermal.h"

namespace ocpage {

namespace {
constexpr int kPowerPolicy = 0;
constexpr int kThermalPolicy = 1;

Read ReadOf(bool read, int value) { return read ? Read(value) : std::nullopt; }
} // namespace

Read GpuCard::ClockInfo(int domain, int kind) {
    int value = 0;
    return ReadOf(TryClientClkInfo(gpu_, domain, kind, &value), value);
}
Read GpuCard::ClockControl(int point) {
    int value = 0;
    return ReadOf(TryClientClkControl(gpu_, point, &value), value);
}
Read GpuCard::Pstates20(int domain, int kind) {
    int value = 0;
    return ReadOf(TryGetPstates20NvAPI(gpu_, domain, 0, kind, &value), value);
}
int GpuCard::SetPstates20(int domain, int mhz) { return SetPstates20NvAPI(gpu_, domain, 0, mhz); }
Read GpuCard::PercentOV() {
    int value = -1;
    return ReadOf(TryGetPercentOV(gpu_, &value), value);
}
int GpuCard::SetPercentOV(int percent) { return modify_pctov(gpu_, percent); }
Read GpuCard::Pstates20Voltage(int kind) {
    int value = 0;
    return ReadOf(TryGetPstates20VoltageNvAPI(gpu_, 0, 0, kind, &value), value);
}
int GpuCard::SetPstates20Voltage(int mv) { return SetPstates20VoltageNvAPI(gpu_, 0, 0, mv); }
Read GpuCard::PowerInfo(int kind) {
    int value = 0;
    return ReadOf(TryClientPowerPoliciesGetInfoNvAPI(gpu_, kPowerPolicy, 0, kind, &value), value);
}
Read GpuCard::PowerTarget() {
    int value = 0;
    return ReadOf(TryClientPowerPoliciesGetStatusNvAPI(gpu_, kPowerPolicy, &value), value);
}
int GpuCard::SetPowerTarget(int percent) { return ClientPowerPoliciesSetStatusNvAPI(gpu_, kPowerPolicy, percent); }
Read GpuCard::ThermalInfo(int kind) {
    int value = 0;
    return ReadOf(TryClientThermalPoliciesGetInfo(gpu_, kThermalPolicy, 0, kind, &value), value);
}
int GpuCard::SetThermalTarget(float celsius) { return ClientThermalPoliciesSetStatus(gpu_, kThermalPolicy, celsius); }
int GpuCard::SetThermalPriority(int flag) { return ClientThermalPoliciesSetPrioritize(gpu_, kThermalPolicy, flag); }
bool GpuCard::PowerTempLink(float percent, float* celsius) {
    return GetPowerTempLink(gpu_, kPowerPolicy, kThermalPolicy, percent, celsius) != 0;
}
int GpuCard::FrameRateLimit() { return dump_frl(); }
int GpuCard::SetFrameRateLimit(int fps) { return modify_frl(fps); }
void GpuCard::ArmDebugModeWarning() { ::ArmDebugModeWarning(1); }

} // namespace ocpage
