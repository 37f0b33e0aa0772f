/*
 * Reads one GPU's graph ranges and current readings for the status card. ReadCardRanges builds
 * each graph's range and marks which readings answered, and ReadSample fills a Sample on each
 * refresh, turning failed or negative reads into kNotRead. With labels set, ReadSample also reads
 * fan tach speeds, base and boost clocks with the clock offset in force, and the base voltage. Fan
 * slots come from FanIdsForGraphs, which takes options.fansSwapped in samples but false when
 * ranges are read.
 */
#include "status_card_win.h"

#include "clocks.h"
#include "fans.h"
#include "gpu_info.h"
#include "power_thermal.h"
#include "gadget_readings.h"
#include "readings_refresh.h"

#include <algorithm>

namespace status {

namespace {

int FanCount(int gpu)
{
    return GetFanSpeedModeNvAPI(gpu, 0, 10);
}

int PowerMaximum(int gpu)
{
    return ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 3);
}

constexpr int kNotRead = gadget::kNotRead;

// A Try reader's answer, or kNotRead (the value is taken after the call).
template <class Try>
int ReadOr(Try read)
{
    // value starts at 0, but a failed read gives kNotRead whatever the reader left in it.
    int value = 0;
    return read(&value) ? value : kNotRead;
}

// The graphics offset in force: the VF curve's, else the P-states 2.0 delta.
int OffsetInForce(int gpu, int domain)
{
    const int offset = readings::ClockOffsetMHz(gpu, domain);
    // Only graphics domain 0 falls back when its offset is 0; memory domain 4 keeps 0, and a
    // failed fallback read gives kNotRead.
    if (offset == 0 && domain == 0) return ReadOr([&](int* v) { return TryGetPstates20NvAPI(gpu, 0, 0, 0, v); });
    return offset;
}

// A base or boost clock with the offset in force added: both have to be read.
int ClockWithOffset(int gpu, int domain, int kind, bool addOffset, int offset)
{
    const int mhz = ReadOr([&](int* v) { return TryGetAllClockFrequenciesNvAPI(gpu, domain, kind, v); });
    // E.g. base 1500 with offset 100 gives 1600; an unreadable clock stays kNotRead, and so does a
    // readable one whose needed offset could not be read.
    if (!IsRead(mhz) || !addOffset) return mhz;
    return IsRead(offset) ? mhz + offset : kNotRead;
}

int Percent(int value)
{
    // A negative utilization means no reading; 0 and up pass through.
    return value < 0 ? kNotRead : value;
}

} // namespace

CardRanges ReadCardRanges(int gpu)
{
    // Zero-initialized, so ranges and flags not set below stay zero and false.
    CardRanges card{};
    const LevelIndexes level = LevelIndexesFor(GetPstatesLevelNvAPI(gpu));
    GraphicsClockInputs graphics;
    graphics.pstate20Low = GetPstates20NvAPI(gpu, 0, 0, 8);
    graphics.pstate20High = GetPstates20NvAPI(gpu, 0, 0, 9);
    graphics.boost = GetAllClockFrequenciesNvAPI(gpu, 0, 2);
    graphics.base = GetAllClockFrequenciesNvAPI(gpu, 0, 1);
    graphics.levelHigh = GetClockNvAPI(gpu, 0, level.a, 3);
    graphics.deltaMax = GetPstates20NvAPI(gpu, 0, 0, 3);
    graphics.levelLow = GetClockNvAPI(gpu, 0, level.g, 2);
    graphics.deltaMin = GetPstates20NvAPI(gpu, 0, 0, 2);
    card.range[kGpuClock] = GraphicsClockRange(graphics);
    // The larger of the two reported memory frequencies goes into the memory range, e.g. 7000 and
    // 7001 give 7001.
    const int memoryReported = std::max(GetAllClockFrequenciesNvAPI(gpu, 4, 1), GetAllClockFrequenciesNvAPI(gpu, 4, 2));
    card.range[kMemClock] = MemoryClockRange(GetClockNvAPI(gpu, 4, level.g, 2),
                                             GetClockNvAPI(gpu, 4, level.a, 3), memoryReported);
    card.range[kTemperature] = TemperatureRange(ReadTemperatureNvAPI(gpu, 0, 3));
    card.powerMaximum = PowerMaximum(gpu);
    card.range[kPower] = PowerRange(card.powerMaximum);
    card.range[kVoltage] = kVoltageRange;
    // The fans and both usages share one percent range.
    for (int order : {kFan1, kFan2, kFan3, kGpuUsage, kMemUsage}) card.range[order] = kPercentRange;

    card.fanCount = FanCount(gpu);
    card.samples[kGpuClock] = readings::CurrentClockMHz(gpu, 0) != 0;
    card.samples[kMemClock] = readings::CurrentClockMHz(gpu, 4) != 0;
    card.samples[kTemperature] = ReadTemperatureNvAPI(gpu, 0, 0) > 0;
    // Fan 1 is marked by a duty read on the first fan id without swapping; fans 2 and 3 only by
    // the fan count.
    card.samples[kFan1] = GetFanSpeedNvAPI(gpu, FanIdsForGraphs(card.fanCount, false).id[0], 0) >= 0;
    card.samples[kFan2] = card.fanCount > 1;
    card.samples[kFan3] = card.fanCount > 2;
    // Voltage counts as sampled when any one of three sources answers.
    card.samples[kVoltage] = getVoltages2(gpu) >= 0 || GetVoltageDomainsStatusNvAPI(gpu) >= 0 ||
                             GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), 0) > 0;
    card.samples[kPower] = card.powerMaximum > 0;
    card.samples[kGpuUsage] = GetUtilizationNvAPI(gpu, 0) >= 0;
    card.samples[kMemUsage] = GetUtilizationNvAPI(gpu, 4) >= 0;
    return card;
}

void ReadSample(int gpu, const SampleOptions& options, bool labels, int* fanCount, Sample& s)
{
    s.gpuClock = readings::CurrentClockMHz(gpu, 0);
    s.memClock = readings::CurrentClockMHz(gpu, 4);
    s.temperature = ReadOr([&](int* v) { return TryReadTemperatureNvAPI(gpu, 0, v); });

    *fanCount = FanCount(gpu);
    // The fan count goes back to the caller on every refresh, and the ids pick up to three fans in
    // the order options ask for.
    const FanIds fans = FanIdsForGraphs(*fanCount, options.fansSwapped);
    for (int k = 0; k < 3; ++k) {
        if (fans.id[k] < 0) {
            // A slot with no fan reads 0 in both duty and speed, not kNotRead.
            s.fanDuty[k] = s.fanSpeed[k] = 0;
            continue;
        }
        s.fanDuty[k] = ReadOr([&](int* v) { return TryGetFanSpeedNvAPI(gpu, fans.id[k], 0, v); });
        // Without labels, fanSpeed keeps whatever value s already held.
        if (labels) s.fanSpeed[k] = ReadOr([&](int* v) { return TryGetTachReadingNvAPI(gpu, fans.id[k], v); });
    }

    const int mv = readings::CoreVoltageMV(gpu);
    s.voltage = mv < 0 ? kNotRead : mv;
    s.power = ReadOr([&](int* v) { return TryClientPowerTopologyGetStatusNvAPI(gpu, 0, v); });

    if (labels) {
        const int graphicsOffset = OffsetInForce(gpu, 0);
        const int memoryOffset = OffsetInForce(gpu, 4);
        // A set baseMode or boostMode leaves those clocks without the offset.
        s.gpuBase = ClockWithOffset(gpu, 0, 1, !options.baseMode, graphicsOffset);
        s.gpuBoost = ClockWithOffset(gpu, 0, 2, !options.boostMode, graphicsOffset);
        s.memBase = ClockWithOffset(gpu, 4, 1, !options.baseMode, memoryOffset);
        s.memBoost = ClockWithOffset(gpu, 4, 2, !options.boostMode, memoryOffset);
        s.baseVoltage = ReadOr([&](int* v) { return TryGetPstates20VoltageNvAPI(gpu, 0, 0, 1, v); });
    }

    s.gpuUsage = Percent(GetUtilizationNvAPI(gpu, 0));
    s.memUsage = Percent(GetUtilizationNvAPI(gpu, 4));
}

} // namespace status
