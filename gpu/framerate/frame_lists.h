// The monitor's twelve metric lists and how RefreshReadings reads one GPU's
// readings out of them. Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "fv_abi.h"

// Indexes of the readings the monitor supplies, as the top-zone gadgets
// number their twenty readings.
enum FrameRateReading : int {
    kReadingGraphicsClock = 0,
    kReadingMemoryClock = 3,
    kReadingTemperature = 6,
    kReadingCoreVoltage = 7,
    kReadingGpuUsage = 9,
    kReadingFan1Speed = 12,
    kReadingFan2Speed = 14,
    kReadingFan3Speed = 16,
    kReadingBoardPower = 17,
    kReadingAvgFrameRate = 18,
    kReading99FrameRate = 19,
};
constexpr int kReadingCount = 20;

// Raw elements of each metric, in subscription order.
struct MetricLists {
    std::vector<uint8_t> lists[fv::kMetricCount];

    uint64_t Count(int order) const { return lists[order].size() / fv::kElementBytes[order]; }
};

// Writes the monitor-fed readings of GPU `gpu` into `readings`:
// - per-GPU lists: the value of the last element of that GPU, truncated;
//   a reading with no element for the GPU keeps its value;
// - frame rates: the first element's value whatever its GPU, 0 when no game
//   runs (empty list);
// - fans of that GPU: index 2 -> fan 3 speed; indexes 0 and 1 -> fan 1 and 2
//   speeds, the other way round when swapFans is set.
void ReadGpuReadings(const MetricLists& lists, int gpu, bool swapFans,
                     int32_t readings[kReadingCount]);

// A double as a reading: truncated toward zero, saturated at the int32 range,
// NaN as 0 (the SDK is outside code; a bad value must not be undefined).
int32_t TruncateReading(double value);
