/*
 * Decodes the monitor's raw byte lists into the twenty refresh readings. Elements are copied out
 * by index with memcpy, which needs no alignment from the byte vectors. Per-GPU lists are scanned
 * to the end, so the last matching element wins. Frame rates take element 0, and fan elements are
 * placed by their fan index.
 */
#include "frame_lists.h"

#include <cmath>
#include <cstring>

namespace {

template <typename T>
T ElementAt(const std::vector<uint8_t>& list, uint64_t i) {
    T e;
    // The caller must keep i below the list's Count, or the copy reads past the vector's end.
    std::memcpy(&e, list.data() + i * sizeof(T), sizeof(T));
    return e;
}

struct GpuList {
    int order;
    int reading;
};
// Each metric's list order is paired with its reading slot; all five lists share the GpuElement
// layout.
constexpr GpuList kGpuLists[] = {
    {fv::kGraphicsClock, kReadingGraphicsClock}, {fv::kTemperature, kReadingTemperature},
    {fv::kGpuUsage, kReadingGpuUsage},           {fv::kMemoryClock, kReadingMemoryClock},
    {fv::kCoreVoltage, kReadingCoreVoltage},
};

} // namespace

int32_t TruncateReading(double value) {
    if (std::isnan(value)) return 0;
    // The bounds catch values the cast could not represent. For example, 3e9 gives INT32_MAX and
    // -7.9 gives -7.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void ReadGpuReadings(const MetricLists& lists, int gpu, bool swapFans,
                     int32_t readings[kReadingCount]) {
    for (const GpuList& g : kGpuLists) {
        const auto& list = lists.lists[g.order];
        for (uint64_t i = 0, n = lists.Count(g.order); i < n; ++i) {
            const auto e = ElementAt<fv::GpuElement>(list, i);
            if (e.gpuIndex == gpu) readings[g.reading] = TruncateReading(e.value);
        }
    }
    {
        // Board power has its own element layout, so it is decoded separately from the loop above.
        const auto& list = lists.lists[fv::kBoardPower];
        for (uint64_t i = 0, n = lists.Count(fv::kBoardPower); i < n; ++i) {
            const auto e = ElementAt<fv::PowerElement>(list, i);
            if (e.gpuIndex == gpu) readings[kReadingBoardPower] = TruncateReading(e.value);
        }
    }
    const int fps[2][2] = {{fv::kAvgFrameRate, kReadingAvgFrameRate},
                           {fv::k99FrameRate, kReading99FrameRate}};
    // Element 0 is taken whatever its GPU index; an empty list writes 0 rather than keeping the
    // old value.
    for (const auto& f : fps) {
        readings[f[1]] = lists.Count(f[0])
            ? TruncateReading(ElementAt<fv::AppElement>(lists.lists[f[0]], 0).value)
            : 0;
    }
    {
        const auto& list = lists.lists[fv::kFanSpeed];
        for (uint64_t i = 0, n = lists.Count(fv::kFanSpeed); i < n; ++i) {
            const auto e = ElementAt<fv::FanElement>(list, i);
            if (e.gpuIndex != gpu) continue;
            int reading = -1;
            // Fan index 2 is never swapped; any index other than 0, 1 or 2 is ignored.
            if (e.fanIndex == 2) reading = kReadingFan3Speed;
            else if (e.fanIndex == 0) reading = swapFans ? kReadingFan2Speed : kReadingFan1Speed;
            else if (e.fanIndex == 1) reading = swapFans ? kReadingFan1Speed : kReadingFan2Speed;
            if (reading >= 0) readings[reading] = TruncateReading(e.value);
        }
    }
}
