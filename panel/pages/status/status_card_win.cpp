#include "status_card_win.h"

#include "clocks.h"
#include "fans.h"
#include "gpu_info.h"
#include "power_thermal.h"
#include "readings_refresh.h"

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

// The graphics offset in force: the VF curve's, else the P-states 2.0 delta.
int OffsetInForce(int gpu, int domain)
{
    const int offset = readings::ClockOffsetMHz(gpu, domain);
    if (offset == 0 && domain == 0) return GetPstates20NvAPI(gpu, 0, 0, 0);
    return offset;
}

} // namespace

CardRanges ReadCardRanges(int gpu)
{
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
    card.range[kMemClock] = MemoryClockRange(GetClockNvAPI(gpu, 4, level.g, 2),
                                             GetClockNvAPI(gpu, 4, level.a, 3));
    card.range[kTemperature] = TemperatureRange(ReadTemperatureNvAPI(gpu, 0, 3));
    card.powerMaximum = PowerMaximum(gpu);
    card.range[kPower] = PowerRange(card.powerMaximum);
    card.range[kVoltage] = kVoltageRange;
    for (int order : {kFan1, kFan2, kFan3, kGpuUsage, kMemUsage}) card.range[order] = kPercentRange;

    card.fanCount = FanCount(gpu);
    card.samples[kGpuClock] = readings::CurrentClockMHz(gpu, 0) != 0;
    card.samples[kMemClock] = readings::CurrentClockMHz(gpu, 4) != 0;
    card.samples[kTemperature] = ReadTemperatureNvAPI(gpu, 0, 0) > 0;
    card.samples[kFan1] = GetFanSpeedNvAPI(gpu, FanIdsForGraphs(card.fanCount, false).id[0], 0) >= 0;
    card.samples[kFan2] = card.fanCount > 1;
    card.samples[kFan3] = card.fanCount > 2;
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
    s.temperature = ReadTemperatureNvAPI(gpu, 0, 0);

    *fanCount = FanCount(gpu);
    const FanIds fans = FanIdsForGraphs(*fanCount, options.fansSwapped);
    for (int k = 0; k < 3; ++k) {
        if (fans.id[k] < 0) {
            s.fanDuty[k] = s.fanSpeed[k] = 0;
            continue;
        }
        s.fanDuty[k] = GetFanSpeedNvAPI(gpu, fans.id[k], 0);
        if (labels) s.fanSpeed[k] = GetTachReadingNvAPI(gpu, fans.id[k]);
    }

    s.voltage = readings::CoreVoltageMV(gpu);
    s.power = ClientPowerTopologyGetStatusNvAPI(gpu, 0);

    if (labels) {
        const int graphicsOffset = OffsetInForce(gpu, 0);
        const int memoryOffset = OffsetInForce(gpu, 4);
        s.gpuBase = GetAllClockFrequenciesNvAPI(gpu, 0, 1) + (options.baseMode ? 0 : graphicsOffset);
        s.gpuBoost = GetAllClockFrequenciesNvAPI(gpu, 0, 2) + (options.boostMode ? 0 : graphicsOffset);
        s.memBase = GetAllClockFrequenciesNvAPI(gpu, 4, 1) + (options.baseMode ? 0 : memoryOffset);
        s.memBoost = GetAllClockFrequenciesNvAPI(gpu, 4, 2) + (options.boostMode ? 0 : memoryOffset);
        s.baseVoltage = GetPstates20VoltageNvAPI(gpu, 0, 0, 1);
    }

    s.gpuUsage = GetUtilizationNvAPI(gpu, 0);
    s.memUsage = GetUtilizationNvAPI(gpu, 4);
}

} // namespace status
