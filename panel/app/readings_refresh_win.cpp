#include "readings_refresh.h"

#include "clocks.h"
#include "fans.h"
#include "frame_rate.h"
#include "gpu_info.h"
#include "power_thermal.h"

namespace readings {

static_assert(kCount == kReadingCount, "the monitor fills the same twenty readings");

int CurrentClockMHz(int gpu, int domain)
{
    const int mhz = GetAllClockFrequenciesNvAPI(gpu, domain, 0);
    if (mhz != 0) return mhz;
    return GetPstatesClockNvAPI(gpu, GetCurrentPstateNvAPI(gpu), domain);
}

int CoreVoltageMV(int gpu)
{
    int mv = getVoltages2(gpu);
    if (mv < 0) mv = GetVoltageDomainsStatusNvAPI(gpu);
    if (mv < 0) mv = GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), 0);
    return mv;
}

int ClockOffsetMHz(int gpu, int domain)
{
    return clientClkControl(gpu, clientClkInfo(gpu, domain, 0, 7));
}

void RefreshReadingValues(int gpu, const RefreshOptions& options, int32_t values[kCount])
{
    const int graphicsOffset = ClockOffsetMHz(gpu, 0);
    const int memoryOffset = ClockOffsetMHz(gpu, 4);
    values[1] = GetAllClockFrequenciesNvAPI(gpu, 0, 1) + (options.baseMode ? 0 : graphicsOffset);
    values[4] = GetAllClockFrequenciesNvAPI(gpu, 4, 1) + (options.baseMode ? 0 : memoryOffset);
    values[2] = GetAllClockFrequenciesNvAPI(gpu, 0, 2) + (options.boostMode ? 0 : graphicsOffset);
    values[5] = GetAllClockFrequenciesNvAPI(gpu, 4, 2) + (options.boostMode ? 0 : memoryOffset);

    // Readings 11 and 13: fan IDs 1 and 2, in the page's order.
    const int firstFan = options.fansSwapped ? 2 : 1;
    const int secondFan = options.fansSwapped ? 1 : 2;
    values[11] = GetFanSpeedNvAPI(gpu, firstFan, 0);
    values[13] = GetFanSpeedNvAPI(gpu, secondFan, 0);
    values[15] = GetFanSpeedNvAPI(gpu, 3, 0);
    values[16] = GetTachReadingNvAPI(gpu, 3);

    values[8] = ClientPowerTopologyGetStatusNvAPI(gpu, 0);
    values[10] = GetUtilizationNvAPI(gpu, 4);

    if (!options.frameRateMode) {
        values[0] = CurrentClockMHz(gpu, 0);
        values[3] = CurrentClockMHz(gpu, 4);
        values[9] = GetUtilizationNvAPI(gpu, 0);
        values[7] = CoreVoltageMV(gpu);
        values[6] = ReadTemperatureNvAPI(gpu, 0, 0);
        values[12] = GetTachReadingNvAPI(gpu, firstFan);
        values[14] = GetTachReadingNvAPI(gpu, secondFan);
        values[17] = values[18] = values[19] = 0;
        return;
    }
    TakeFrameRateReadings(gpu, options.fansSwapped, values);
}

} // namespace readings
