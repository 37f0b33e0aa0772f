// SaveProfile: the selected GPU's settings in force, from the card and the
// settings store, copied into one profile. A value the card or the store
// does not have is not written, so the profile keeps its old copy.
#include "profile_host.h"
#include "profile_store.h"
#include "profile_values.h"

#include "clocks.h"
#include "gadget_readings.h"
#include "fans.h"
#include "power_thermal.h"

namespace profiles {

namespace {

void SaveClock(const GpuValues& values, int n, const ClockDomain& clock)
{
    const int gpu = values.Gpu();
    const std::wstring prefix = clock.prefix;
    switch (ChooseClockGeneration(gpu, clock.domain)) {
    case ClockGeneration::VfCurve:
        values.WriteInt(ProfileValueName(n, prefix + L"Delta2"),
                        clientClkControl(gpu, clientClkInfo(gpu, clock.domain, 0, 7)));
        break;
    case ClockGeneration::Pstates20:
        values.WriteInt(ProfileValueName(n, prefix + L"Delta"),
                        GetPstates20NvAPI(gpu, clock.domain, 0, 0));
        break;
    case ClockGeneration::Legacy: {
        LegacyLevel levels[kLegacyLevelCount];
        const int count = LegacyLevelsFor(GetPstatesLevelNvAPI(gpu) - 1, levels);
        for (int i = 0; i < count; ++i)
            values.WriteInt(ProfileValueName(n, prefix + levels[i].suffix),
                            GetClockNvAPI(gpu, clock.domain, levels[i].level, 0));
        break;
    }
    }
}

void SaveVoltageAndTargets(const GpuValues& values, int n, bool linked)
{
    const int gpu = values.Gpu();
    switch (ChooseVoltageControl(gpu)) {
    case VoltageControl::BoostPercent:
        values.WriteInt(ProfileValueName(n, L"CVoltPct"), getPercentOV(gpu));
        break;
    case VoltageControl::Pstates20BaseDelta:
        values.WriteInt(ProfileValueName(n, L"CVolt"), GetPstates20VoltageNvAPI(gpu, 0, 0, 0));
        break;
    case VoltageControl::None:
        break;
    }
    if (ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 1) > 0)
        values.WriteInt(ProfileValueName(n, L"PowerLimit"), ClientPowerPoliciesGetStatusNvAPI(gpu, 0));
    const int target = ClientThermalPoliciesGetInfo(gpu, 1, 0, 0);
    if (target > 0) {
        values.WriteInt(ProfileValueName(n, L"GPUTempTarget"), target);
        values.WriteInt(ProfileValueName(n, L"GPUTempPriority"), ClientThermalPoliciesGetInfo(gpu, 1, 0, 5));
        values.WriteInt(ProfileValueName(n, L"Linked"), linked ? 1 : 0);
    }
    if (GetPstates20VoltageMaxNvAPI(gpu, 0, 3) > 0)
        values.WriteInt(ProfileValueName(n, L"GPUMaxVolt"), GetPstates20VoltageMaxNvAPI(gpu, 0, 0));
}

// Fixed duties of the fans the card has; 0 for a fan under automatic control.
void SaveFixedDuties(const GpuValues& values, int n)
{
    const int gpu = values.Gpu();
    const int columns = FanColumnsPresent(GetFanSpeedModeNvAPI(gpu, 0, 10));
    for (int c = 0; c < columns; ++c) {
        const FanColumn& column = kFanColumns[c];
        const bool manual = GetFanSpeedModeNvAPI(gpu, column.fanId, 0) == 1;
        values.WriteInt(ProfileValueName(n, column.fixedDutyName),
                        manual ? GetFanSpeedNvAPI(gpu, column.fanId, 0) : 0);
    }
}

// Modes and curve points of all three columns, whatever the fan count.
void CopyFanSettings(const GpuValues& values, int n, ProfileFanPage& fanPage)
{
    for (const FanColumn& column : kFanColumns) {
        values.Copy(column.modeName, ProfileValueName(n, column.modeName));
        const int points = fanPage.GetActivePointCount(values.Gpu(), column.fanId);
        for (int i = 1; i <= points - 2; ++i) {
            const std::wstring name = CurvePointName(column, i);
            if (values.HasNonZero(name))
                values.Copy(name, ProfileValueName(n, name));
        }
    }
}

} // namespace

void Profiles::SaveProfile(int n)
{
    if (!IsProfileNumber(n))
        return;
    const GpuValues values(store_, window_.SelectedGpu());
    values.WriteUInt(kActiveProfileName, static_cast<unsigned long>(n));
    SaveClock(values, n, kGraphicsClock);
    SaveClock(values, n, kMemoryClock);
    SaveVoltageAndTargets(values, n, overclockPage_.IsLinkedChecked());
    SaveFixedDuties(values, n);
    CopyFanSettings(values, n, fanPage_);
    for (int i = 0; i < ProfileLightingKeyCount(); ++i) {
        const std::wstring key = ProfileLightingKey(i);
        values.Copy(key, ProfileValueName(n, key));
    }
    for (int k = 1; k <= gadget::kGadgetCount; ++k)
        values.Copy(GadgetName(k), ProfileValueName(n, GadgetName(k)));
}

} // namespace profiles
