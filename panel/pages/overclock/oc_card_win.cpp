/*
 * Adapts the GPU layer's per-GPU calls to the Card interface that the overclock model reads and
 * writes through. Every reader goes through ReadWith, which turns a bool-returning call with an
 * int out-parameter into a Read that is empty when the call fails. Setters hand back the layer's
 * int result as it is. Power calls name policy 0, thermal calls name policy 1, and the frame-rate
 * calls take no GPU at all. CustomCurve reads the domain's VF points and tells whether their
 * offsets differ from point to point.
 */
#include "oc_card_win.h"

#include "clocks.h"
#include "frame_rate_limit.h"
#include "gpu_table.h"
#include "power_thermal.h"
#include "vf_curve_points.h"

#include <algorithm>
#include <functional>

namespace ocpage {

namespace {
// Policy indexes passed to every power or thermal call; PowerTempLink takes both, power first.
constexpr int kPowerPolicy = 0;
constexpr int kThermalPolicy = 1;

// A Try reader's answer as a Read (the value is taken after the call).
template <class Try>
Read ReadWith(Try read, int initial = 0) {
    // If the call succeeds without writing, the Read holds initial. PercentOV passes -1, so such
    // an answer is negative, and RefreshVoltage takes a negative answer as the millivolt path.
    int value = initial;
    // The call runs first and fills value, so Read(value) sees the written number; a false return
    // gives an empty Read whatever was written.
    return read(&value) ? Read(value) : std::nullopt;
}
} // namespace

Read GpuCard::ClockInfo(int domain, int kind) {
    return ReadWith([&](int* v) { return TryClientClkInfo(gpu_, domain, kind, v); });
}
Read GpuCard::ClockControl(int point) {
    return ReadWith([&](int* v) { return TryClientClkControl(gpu_, point, v); });
}
Read GpuCard::Pstates20(int domain, int kind) {
    return ReadWith([&](int* v) { return TryGetPstates20NvAPI(gpu_, domain, 0, kind, v); });
}
int GpuCard::SetPstates20(int domain, int mhz) { return SetPstates20NvAPI(gpu_, domain, 0, mhz); }
Read GpuCard::PercentOV() {
    return ReadWith([&](int* v) { return TryGetPercentOV(gpu_, v); }, -1);
}
int GpuCard::SetPercentOV(int percent) { return modify_pctov(gpu_, percent); }
Read GpuCard::Pstates20Voltage(int kind) {
    return ReadWith([&](int* v) { return TryGetPstates20VoltageNvAPI(gpu_, 0, 0, kind, v); });
}
int GpuCard::SetPstates20Voltage(int mv) { return SetPstates20VoltageNvAPI(gpu_, 0, 0, mv); }
Read GpuCard::PowerInfo(int kind) {
    return ReadWith([&](int* v) { return TryClientPowerPoliciesGetInfoNvAPI(gpu_, kPowerPolicy, 0, kind, v); });
}
Read GpuCard::PowerTarget() {
    return ReadWith([&](int* v) { return TryClientPowerPoliciesGetStatusNvAPI(gpu_, kPowerPolicy, v); });
}
int GpuCard::SetPowerTarget(int percent) { return ClientPowerPoliciesSetStatusNvAPI(gpu_, kPowerPolicy, percent); }
Read GpuCard::ThermalInfo(int kind) {
    return ReadWith([&](int* v) { return TryClientThermalPoliciesGetInfo(gpu_, kThermalPolicy, 0, kind, v); });
}
int GpuCard::SetThermalTarget(float celsius) { return ClientThermalPoliciesSetStatus(gpu_, kThermalPolicy, celsius); }
int GpuCard::SetThermalPriority(int flag) { return ClientThermalPoliciesSetPrioritize(gpu_, kThermalPolicy, flag); }
// The layer's int result becomes a bool; celsius is only worth using when this returns true.
bool GpuCard::PowerTempLink(float percent, float* celsius) {
    return GetPowerTempLink(gpu_, kPowerPolicy, kThermalPolicy, percent, celsius) != 0;
}
int GpuCard::FrameRateLimit() { return dump_frl(); }
int GpuCard::SetFrameRateLimit(int fps) { return modify_frl(fps); }
// The argument 1 is passed through unchanged; the call takes no GPU.
void GpuCard::ArmDebugModeWarning() { ::ArmDebugModeWarning(1); }

Read GpuCard::CustomCurve(int domain) {
    // The whole domain, as far as the driver describes it.
    constexpr int kAllPoints = 255;
    VfCurvePoints points;
    if (!ReadVfCurvePoints(gpu_, domain, kAllPoints, &points))
        return std::nullopt;
    const auto& o = points.offsetMHz;
    // 1 when any two neighbouring points have different offsets: {0, 15, 15} gives 1, {30, 30, 30}
    // gives 0. An empty or one-point curve has no differing pair and gives 0.
    return std::adjacent_find(o.begin(), o.end(), std::not_equal_to<int>()) != o.end() ? 1 : 0;
}

} // namespace ocpage
