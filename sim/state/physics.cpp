#include "physics.h"

#include <algorithm>

namespace vgpu {
namespace {

const uint32_t kDomainIds[2] = {0, 4};

// Duty of a three-point curve at a temperature, linear between points.
uint32_t CurveDuty(const int32_t tempQ8[3], const uint32_t dutyQ16[3], int32_t t, bool mayStop)
{
    auto pct = [](uint32_t q16) { return uint32_t((uint64_t(q16) * 100 + 32768) >> 16); };
    if (t < tempQ8[0]) return mayStop ? 0 : pct(dutyQ16[0]);
    for (int k = 0; k < 2; ++k) {
        if (t <= tempQ8[k + 1]) {
            int64_t span = int64_t(tempQ8[k + 1]) - tempQ8[k];
            if (span <= 0) return pct(dutyQ16[k + 1]);
            int64_t d0 = pct(dutyQ16[k]), d1 = pct(dutyQ16[k + 1]);
            return uint32_t(d0 + (d1 - d0) * (int64_t(t) - tempQ8[k]) / span);
        }
    }
    return pct(dutyQ16[2]);
}

uint32_t AutoDuty(const Gpu& gpu, const Fan& f)
{
    bool haveCurve = f.policyPresent && (f.curveDutyQ16[2] != 0);
    uint32_t duty = haveCurve ? CurveDuty(f.curveTempQ8, f.curveDutyQ16, gpu.tempQ8, f.fanStop != 0)
                              : f.minDuty;
    if (duty == 0) return 0;   // fan stop
    return std::clamp(duty, f.minDuty, std::max(f.minDuty, f.maxDuty));
}

uint32_t RpmForDuty(const Fan& f, uint32_t duty)
{
    if (duty == 0) return 0;
    return uint32_t(uint64_t(f.rpmMax) * std::min<uint32_t>(duty, 100) / 100);
}

uint32_t FanDuty(const Gpu& gpu, const Fan& f)
{
    if (f.manual) return std::min<uint32_t>(f.manualDuty, 100);
    return AutoDuty(gpu, f);
}

uint32_t CurrentKHz(const Gpu& gpu, int d)
{
    int64_t khz;
    if (gpu.clockGeneration == kClocksLegacy) {
        uint32_t top = gpu.legacy.levelCount ? gpu.legacy.levelCount - 1 : 0;
        khz = gpu.legacy.levels[top][d].kHz[0];
        if (gpu.load == 0 && gpu.legacy.levelCount) khz = gpu.legacy.levels[0][d].kHz[0];
        return uint32_t(khz);
    }
    // Memory runs at its boost clock; graphics climbs from base to boost with
    // the load and drops to a third of base when idle.
    uint32_t base = gpu.baseKHz[d], boost = std::max(gpu.boostKHz[d], gpu.baseKHz[d]);
    if (d == 1) khz = boost;
    else if (gpu.load > 0) khz = base + int64_t(boost - base) * std::min<uint32_t>(gpu.load, 100) / 100;
    else khz = base / 3;
    khz += ClockOffsetKHz(gpu, d);
    return uint32_t(std::max<int64_t>(khz, 0));
}

uint32_t NextRandom(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

void StepGpu(Gpu& gpu, uint32_t& random, uint32_t ms)
{
    // Load wanders between idle and full, changing its target now and then.
    if (NextRandom(random) % 100 < ms / 100) gpu.loadTarget = NextRandom(random) % 101;
    int32_t dl = int32_t(gpu.loadTarget) - int32_t(gpu.load);
    gpu.load = uint32_t(std::clamp<int32_t>(int32_t(gpu.load) + dl / 4 + (dl > 0) - (dl < 0), 0, 100));
    gpu.usage[0] = gpu.load;
    gpu.usage[1] = gpu.load * 3 / 5;
    gpu.usage[2] = 0;
    gpu.usage[3] = gpu.load / 10;

    // Power follows load up to the power target.
    uint32_t target = gpu.powerPolicyCount ? gpu.power[0].targetPcm : 100000;
    uint32_t drawn = 15000 + uint32_t(uint64_t(target) * gpu.load / 100);
    for (uint32_t c = 0; c < gpu.powerChannelCount && c < uint32_t(kMaxPolicies); ++c)
        gpu.powerDrawnPcm[c] = std::min(drawn, target + 2000);

    // Temperature heads for ambient plus heat from power, less what the fans
    // carry away; one tenth of the way per second.
    uint32_t duty = 0;
    for (uint32_t f = 0; f < gpu.fanCount && f < uint32_t(kMaxFans); ++f) duty = std::max(duty, gpu.fans[f].duty);
    int32_t heat = int32_t(int64_t(drawn) * 60 * 256 / 100000);
    int32_t cooling = int32_t(int64_t(heat) * duty / 250);
    int32_t goal = gpu.ambientQ8 + heat - cooling;
    if (gpu.thermalPolicyCount && goal > gpu.thermal[0].targetQ8 && gpu.thermal[0].targetQ8 > 0)
        goal = gpu.thermal[0].targetQ8 + (goal - gpu.thermal[0].targetQ8) / 8;   // throttling
    gpu.tempQ8 += int32_t(int64_t(goal - gpu.tempQ8) * ms / 10000);

    // Fans and clocks follow; the RPM lags the duty.
    for (uint32_t f = 0; f < gpu.fanCount && f < uint32_t(kMaxFans); ++f) {
        Fan& fan = gpu.fans[f];
        fan.duty = FanDuty(gpu, fan);
        int32_t want = int32_t(RpmForDuty(fan, fan.duty));
        int32_t rpm = int32_t(fan.rpm) + int32_t(int64_t(want - int32_t(fan.rpm)) * ms / 1000);
        if (want != int32_t(fan.rpm) && rpm == int32_t(fan.rpm)) rpm += want > rpm ? 1 : -1;
        fan.rpm = uint32_t(std::max(rpm, 0));
    }
    for (int d = 0; d < 2; ++d) gpu.currentKHz[d] = CurrentKHz(gpu, d);
    gpu.pstate = gpu.load > 0 ? 0 : 8;

    // On the VF curve the core voltage is that of the first point that
    // reaches the graphics clock, raised a little by the voltage boost.
    const VfDomain& dom = gpu.vfDomains[0];
    if (gpu.clockGeneration == kClocksVf && dom.present && dom.lastPoint < uint32_t(kMaxVfPoints)) {
        for (uint32_t j = dom.firstPoint; j <= dom.lastPoint; ++j) {
            const VfPoint& p = gpu.vfPoints[j];
            if (!p.present || int64_t(p.frequencyKHz) + p.offsetKHz < int64_t(gpu.currentKHz[0])) continue;
            gpu.coreVoltageUV = p.voltageUV + (gpu.boostPresent ? gpu.boostPercent * 500 : 0);
            break;
        }
    }
}

} // namespace

int32_t ClockOffsetKHz(const Gpu& gpu, int d)
{
    if (gpu.clockGeneration == kClocksVf) {
        const VfDomain& dom = gpu.vfDomains[d];
        if (!dom.present || dom.lastPoint >= uint32_t(kMaxVfPoints)) return 0;
        return gpu.vfPoints[dom.lastPoint].offsetKHz;
    }
    if (gpu.clockGeneration == kClocksPstates20 && gpu.p20.pstateCount) {
        for (const P20Clock& c : gpu.p20.pstates[0].clocks)
            if (c.domainId == kDomainIds[d]) return c.deltaKHz;
    }
    return 0;
}

void SettleGpu(Gpu& gpu)
{
    for (uint32_t f = 0; f < gpu.fanCount && f < uint32_t(kMaxFans); ++f) {
        Fan& fan = gpu.fans[f];
        fan.duty = FanDuty(gpu, fan);
        fan.rpm = RpmForDuty(fan, fan.duty);
    }
    for (int d = 0; d < 2; ++d) gpu.currentKHz[d] = CurrentKHz(gpu, d);
}

void SettleAll(State& state)
{
    for (uint32_t g = 0; g < state.gpuCount && g < uint32_t(kMaxGpus); ++g) SettleGpu(state.gpus[g]);
}

void StepMachine(State& state, uint64_t ms)
{
    // A machine left alone for hours needs no more than ten minutes of physics
    // to reach its steady state.
    uint64_t left = std::min<uint64_t>(ms, 600000);
    while (left > 0) {
        uint32_t step = uint32_t(std::min<uint64_t>(left, 100));
        for (uint32_t g = 0; g < state.gpuCount && g < uint32_t(kMaxGpus); ++g)
            StepGpu(state.gpus[g], state.randomState, step);
        left -= step;
    }
    state.nowMs += ms;
}

} // namespace vgpu
