/*
 * Fills the twenty readings of one GPU from driver calls: clocks with or without the VF offsets,
 * fans in an order set by the swap flag, power and usage. Outside frame-rate mode it reads the
 * remaining readings itself; in frame-rate mode it passes the array to TakeFrameRateReadings.
 * LogReadingValues reuses this path with a fixed fan order and no monitor, and MostFans sizes the
 * log's fan columns.
 */
#include "readings_refresh.h"

#include "clocks.h"
#include "fans.h"
#include "gadget_readings.h"
#include "frame_rate.h"
#include "gpu_info.h"
#include "power_thermal.h"

#include <algorithm>

namespace readings {

static_assert(kCount == kReadingCount, "the monitor fills the same twenty readings");

namespace {

constexpr int32_t kNotRead = gadget::kNotRead;

// A Try reader's answer, or kNotRead (the value is taken after the call).
template <class Try>
int32_t ReadOr(Try read)
{
    int value = 0;
    // A failed read gives kNotRead, whatever the reader left in value.
    return read(&value) ? value : kNotRead;
}

// A clock with the domain's offset added: both have to be read.
int32_t ClockPlusOffset(int gpu, int domain, int kind, bool addOffset, int32_t offset)
{
    int mhz = 0;
    if (!TryGetAllClockFrequenciesNvAPI(gpu, domain, kind, &mhz)) return kNotRead;
    if (!addOffset) return mhz;
    // A base of 1530 with an offset of 100 gives 1630; an offset that cannot be read leaves the
    // clock unread too, unless the offset is left out.
    return offset == kNotRead ? kNotRead : mhz + offset;
}

int32_t FanDuty(int gpu, int fanId)
{
    return ReadOr([&](int* duty) { return TryGetFanSpeedNvAPI(gpu, fanId, 0, duty); });
}

int32_t FanRpm(int gpu, int fanId)
{
    return ReadOr([&](int* rpm) { return TryGetTachReadingNvAPI(gpu, fanId, rpm); });
}

// A negative utilization means the read failed.
int32_t Percent(int value) { return value < 0 ? kNotRead : value; }

} // namespace

int CurrentClockMHz(int gpu, int domain)
{
    int mhz = 0;
    if (!TryGetAllClockFrequenciesNvAPI(gpu, domain, 0, &mhz)) return kNotRead;
    // A reading of 0 counts as no live clock, so the clock of the current P-state is used.
    if (mhz != 0) return mhz;
    return GetPstatesClockNvAPI(gpu, GetCurrentPstateNvAPI(gpu), domain);
}

int CoreVoltageMV(int gpu)
{
    int mv = getVoltages2(gpu);
    // Each source is asked only when the one before it gave a negative value.
    if (mv < 0) mv = GetVoltageDomainsStatusNvAPI(gpu);
    if (mv < 0) mv = GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), 0);
    return mv;
}

int ClockOffsetMHz(int gpu, int domain)
{
    int offset = 0;
    return TryReadVfDomainOffset(gpu, domain, &offset) ? offset : kNotRead;
}

void RefreshReadingValues(int gpu, const RefreshOptions& options, int32_t values[kCount])
{
    // Each domain's offset is read once and shared by its base and boost readings.
    const int32_t graphicsOffset = ClockOffsetMHz(gpu, 0);
    const int32_t memoryOffset = ClockOffsetMHz(gpu, 4);
    // Kind 1 is the base clock and kind 2 the boost; baseMode and boostMode leave the offset out.
    values[1] = ClockPlusOffset(gpu, 0, 1, !options.baseMode, graphicsOffset);
    values[4] = ClockPlusOffset(gpu, 4, 1, !options.baseMode, memoryOffset);
    values[2] = ClockPlusOffset(gpu, 0, 2, !options.boostMode, graphicsOffset);
    values[5] = ClockPlusOffset(gpu, 4, 2, !options.boostMode, memoryOffset);

    // Readings 11 and 13: fan IDs 1 and 2, in the page's order.
    const int firstFan = options.fansSwapped ? 2 : 1;
    const int secondFan = options.fansSwapped ? 1 : 2;
    values[11] = FanDuty(gpu, firstFan);
    values[13] = FanDuty(gpu, secondFan);
    // Fan ID 3 keeps its place whether or not the fans are swapped.
    values[15] = FanDuty(gpu, 3);
    values[16] = FanRpm(gpu, 3);

    values[8] = ReadOr([&](int* power) { return TryClientPowerTopologyGetStatusNvAPI(gpu, 0, power); });
    values[10] = Percent(GetUtilizationNvAPI(gpu, 4));

    if (!options.frameRateMode) {
        values[0] = CurrentClockMHz(gpu, 0);
        values[3] = CurrentClockMHz(gpu, 4);
        values[9] = Percent(GetUtilizationNvAPI(gpu, 0));
        const int mv = CoreVoltageMV(gpu);
        // Any negative voltage becomes kNotRead, while a 0 from the legacy table stays 0.
        values[7] = mv < 0 ? kNotRead : mv;
        values[6] = ReadOr([&](int* celsius) { return TryReadTemperatureNvAPI(gpu, 0, celsius); });
        values[12] = FanRpm(gpu, firstFan);
        values[14] = FanRpm(gpu, secondFan);
        // Board power and the frame rates have no driver source here, so they read 0.
        values[17] = values[18] = values[19] = 0;
        return;
    }
    // Readings not set above are left to TakeFrameRateReadings, which is also given the fan order.
    TakeFrameRateReadings(gpu, options.fansSwapped, values);
}

void LogReadingValues(int gpu, const RefreshOptions& options, int32_t values[kCount])
{
    RefreshOptions columnOrder = options;
    // The forced swap gives the log a single fan order, whatever the page's flag says.
    columnOrder.fansSwapped = true;   // reading 11 from fan ID 2: the page's fan 1
    // The log reads the driver: the monitor's new data belongs to the gadgets.
    columnOrder.frameRateMode = false;
    RefreshReadingValues(gpu, columnOrder, values);
    // Board power and frame rates come only from the monitor: without it
    // they are unknown, not 0.
    values[17] = values[18] = values[19] = kNotRead;
}

int MostFans(int gpuCount)
{
    int most = 0;
    for (int gpu = 0; gpu < gpuCount; ++gpu) {
        int fans = 0;
        // One GPU whose count cannot be read returns 3 at once, and the rest are not asked.
        if (!TryGetFanSpeedModeNvAPI(gpu, 0, 10, &fans)) return 3;
        // Each count is clamped to 0..3, so 5 counts as 3 and -1 as 0; a gpuCount of 0 gives 0.
        most = std::max(most, std::min(std::max(fans, 0), 3));
    }
    return most;
}

} // namespace readings
