/*
 * Turns one machine sample into the SDK's per-metric byte lists. BuildSnapshot empties every list,
 * then, once per repeat pass, appends one application element per running game to each of the
 * three frame-rate lists. For each GPU it appends one element per GPU metric, one board-power
 * element and one element per fan. Append copies each element's bytes onto the end of its list, so
 * every list holds raw elements back to back. The optional PowerRange carries each GPU's power
 * extremes from one call to the next.
 */
#include "fvsdk_snapshot.h"

#include <algorithm>
#include <cstring>

#include "fvsdk_game.h"

namespace vgpu::fvsdk {
namespace {

// Grows the list by exactly one element's size before copying into it, so the list size stays a
// whole multiple of the element size that Snapshot::Count divides by.
template <typename T>
void Append(std::vector<uint8_t>& list, const T& element) {
    const size_t at = list.size();
    list.resize(at + sizeof element);
    std::memcpy(list.data() + at, &element, sizeof element);
}

// Orders that are not GPU metrics give 0.0; only the orders in kGpuOrders are passed here.
double GpuValue(const GpuSample& g, int order) {
    switch (order) {
    case fv::kGraphicsClock: return g.graphicsMHz;
    case fv::kTemperature: return g.temperatureC;
    case fv::kGpuUsage: return g.usagePercent;
    case fv::kPowerPercent: return g.powerPercent;
    case fv::kMemoryClock: return g.memoryMHz;
    case fv::kCoreVoltage: return g.coreVoltageMV;
    case fv::kMemoryUsage: return g.memoryUsagePercent;
    default: return 0.0;
    }
}

// These seven metrics share GpuElement; board power and fans use their own element types and are
// built separately below.
constexpr int kGpuOrders[] = {fv::kGraphicsClock, fv::kTemperature, fv::kGpuUsage,
                              fv::kPowerPercent, fv::kMemoryClock, fv::kCoreVoltage,
                              fv::kMemoryUsage};

} // namespace

void BuildSnapshot(const MachineSample& sample, int repeat, PowerRange* range, Snapshot* out) {
    // Emptying first keeps a reused Snapshot from piling new elements onto those of the previous
    // poll.
    for (auto& list : out->lists) list.clear();
    // Repeat values of zero or below count as 1, so every element appears at least once.
    repeat = std::max(repeat, 1);
    // Clamped to 0..kMaxSampleGpus so sample.gpus is never read past its end: 12 becomes 8, and -1
    // becomes 0.
    const int gpuCount = std::min(std::max(sample.gpuCount, 0), kMaxSampleGpus);
    const uint64_t now = sample.nowMs;

    for (int r = 0; r < repeat; ++r) {
        // Games: one element each in the three per-application lists.
        for (int i = 0; i < kMaxGames; ++i) {
            const GameSettings& game = sample.settings.games[i];
            // Written as a negation so a NaN frame rate is skipped along with 0 and negative
            // values.
            if (!(game.fps > 0.0)) continue;
            const GameFigures f = SampleGame(game, i, now);
            fv::AppElement e{};
            // The process ID is derived from the game slot, so it stays the same across snapshots:
            // slot 2 gives 4008.
            e.processId = 4000 + 4 * static_cast<uint64_t>(i);
            e.gpuIndex = game.gpu;
            // A single element is reused for all three lists, and only its value changes between
            // appends.
            e.frameCount = f.frames;
            e.windowMs = f.windowMs;
            e.value = f.avgFps;
            Append(out->lists[fv::kAvgFrameRate], e);
            e.value = f.fps99;
            Append(out->lists[fv::k99FrameRate], e);
            e.value = f.avgFrameTimeMs;
            Append(out->lists[fv::kAvgFrameTime], e);
        }
        for (int g = 0; g < gpuCount; ++g) {
            const GpuSample& s = sample.gpus[g];
            for (int order : kGpuOrders) {
                fv::GpuElement e{};
                e.timestampMs = now;
                e.metricId = fv::kMetricIds[order];
                e.gpuIndex = g;
                e.value = GpuValue(s, order);
                Append(out->lists[order], e);
            }
            fv::PowerElement p{};
            p.timestampMs = now;
            p.metricId = fv::kMetricIds[fv::kBoardPower];
            p.gpuIndex = g;
            p.value = s.boardPowerW;
            // Without a range, minWatts and maxWatts stay zero from the value initialisation
            // above.
            if (range) {
                // The first reading seeds both extremes. For readings of 150, then 120, then 180
                // W, the element reports min 120 and max 180.
                if (!range->seen[g]) {
                    range->minWatts[g] = range->maxWatts[g] = s.boardPowerW;
                    range->seen[g] = true;
                }
                range->minWatts[g] = std::min(range->minWatts[g], s.boardPowerW);
                range->maxWatts[g] = std::max(range->maxWatts[g], s.boardPowerW);
                p.minWatts = range->minWatts[g];
                p.maxWatts = range->maxWatts[g];
            }
            Append(out->lists[fv::kBoardPower], p);
            // The fan count is clamped to 0..kMaxSampleFans so fanRpm is never read out of bounds.
            const int fans = std::min(std::max(s.fanCount, 0), kMaxSampleFans);
            for (int f = 0; f < fans; ++f) {
                fv::FanElement e{};
                e.timestampMs = now;
                e.metricId = fv::kMetricIds[fv::kFanSpeed];
                e.gpuIndex = g;
                e.fanIndex = f;
                e.value = s.fanRpm[f];
                Append(out->lists[fv::kFanSpeed], e);
            }
        }
    }
}

} // namespace vgpu::fvsdk
