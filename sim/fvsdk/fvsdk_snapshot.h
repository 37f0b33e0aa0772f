// One snapshot of the machine turned into the SDK's twelve metric lists,
// laid out element by element as the SDK hands them out.
#pragma once

#include <cstdint>
#include <vector>

#include "fv_abi.h"
#include "fvsdk_settings.h"

namespace vgpu::fvsdk {

constexpr int kMaxSampleGpus = 8;
constexpr int kMaxSampleFans = 3;

// What the SDK reads of one GPU, in the units it reports.
struct GpuSample {
    double graphicsMHz, memoryMHz;
    double temperatureC;
    double usagePercent;
    double coreVoltageMV;
    double boardPowerW;
    double powerPercent;        // board power in percent of the default
    double memoryUsagePercent;
    int fanCount;
    double fanRpm[kMaxSampleFans];
};

struct MachineSample {
    uint64_t nowMs = 0;
    Settings settings{};
    int gpuCount = 0;
    GpuSample gpus[kMaxSampleGpus]{};
};

struct Snapshot {
    std::vector<uint8_t> lists[fv::kMetricCount];   // raw elements per metric order
    uint64_t Count(int order) const { return lists[order].size() / fv::kElementBytes[order]; }
};

// Power extremes a session has seen, per GPU (the power elements carry them).
struct PowerRange {
    double minWatts[kMaxSampleGpus];
    double maxWatts[kMaxSampleGpus];
    bool seen[kMaxSampleGpus];
};

// Builds the lists; every element appears `repeat` times (>= 1), which is how
// the "resize" fault makes the lists change size without changing meaning.
void BuildSnapshot(const MachineSample& sample, int repeat, PowerRange* range, Snapshot* out);

} // namespace vgpu::fvsdk
