// SaveProfile: the selected GPU's settings in force, from the card and the
// settings store, copied into one profile. A value the card or the store
// does not have, or whose read failed, is not written, so the profile keeps
// its old copy.
#include "profile_host.h"
#include "profile_store.h"
#include "profile_values.h"

#include "clocks.h"
#include "curve_text.h"
#include "vf_curve_points.h"
#include "gadget_readings.h"
#include "fans.h"
#include "power_thermal.h"

#include <algorithm>
#include <functional>

namespace profiles {

namespace {

// A number is written only when its read succeeded: a failed read is no
// setting, and the profile keeps its old copy.
template <class Read>
void WriteIfRead(const GpuValues& values, const std::wstring& name, Read read)
{
    int value = 0;
    if (read(&value))
        values.WriteInt(name, value);
}

// A curve of the user's own (points with different offsets) is kept point
// by point beside the domain's offset; a uniform one leaves the text empty,
// so the profile applies its one offset as before.
void SaveCurve(const GpuValues& values, int n, const ClockDomain& clock)
{
    VfCurvePoints points;
    if (!ReadVfCurvePoints(values.Gpu(), clock.domain, curvetext::kMaxPoints, &points))
        return;
    const std::vector<int>& o = points.offsetMHz;
    const bool custom = std::adjacent_find(o.begin(), o.end(), std::not_equal_to<int>()) != o.end();
    // A curve the text cannot carry is not kept either: no stale copy of an
    // older one may come back in its place.
    std::wstring text;
    if (!custom || !curvetext::OffsetsText(o, &text))
        text.clear();
    values.WriteText(ProfileValueName(n, std::wstring(clock.prefix) + L"Curve"), text);
}

void SaveClock(const GpuValues& values, int n, const ClockDomain& clock)
{
    const int gpu = values.Gpu();
    const std::wstring prefix = clock.prefix;
    ClockGeneration generation = ClockGeneration::Legacy;
    if (!TryChooseClockGeneration(gpu, clock.domain, &generation))
        return;
    switch (generation) {
    case ClockGeneration::VfCurve:
        WriteIfRead(values, ProfileValueName(n, prefix + L"Delta2"),
                    [&](int* v) { return TryReadVfDomainOffset(gpu, clock.domain, v); });
        SaveCurve(values, n, clock);
        break;
    case ClockGeneration::Pstates20:
        WriteIfRead(values, ProfileValueName(n, prefix + L"Delta"),
                    [&](int* v) { return TryGetPstates20NvAPI(gpu, clock.domain, 0, 0, v); });
        break;
    case ClockGeneration::Legacy: {
        LegacyLevel levels[kLegacyLevelCount];
        const int count = LegacyLevelsFor(GetPstatesLevelNvAPI(gpu) - 1, levels);
        for (int i = 0; i < count; ++i)
            WriteIfRead(values, ProfileValueName(n, prefix + levels[i].suffix),
                        [&](int* v) { return TryGetClockNvAPI(gpu, clock.domain, levels[i].level, 0, v); });
        break;
    }
    }
}

void SaveVoltageAndTargets(const GpuValues& values, int n, bool linked)
{
    const int gpu = values.Gpu();
    int percent = -1, maximum = 0;
    if (!TryGetPercentOV(gpu, &percent)) {
        // Which control carries the voltage is not known: both copies stay.
    } else if (percent >= 0) {
        values.WriteInt(ProfileValueName(n, L"CVoltPct"), percent);
    } else if (TryGetPstates20VoltageNvAPI(gpu, 0, 0, 3, &maximum) && maximum != 0) {
        WriteIfRead(values, ProfileValueName(n, L"CVolt"),
                    [&](int* v) { return TryGetPstates20VoltageNvAPI(gpu, 0, 0, 0, v); });
    }
    if (ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 1) > 0)
        WriteIfRead(values, ProfileValueName(n, L"PowerLimit"),
                    [&](int* v) { return TryClientPowerPoliciesGetStatusNvAPI(gpu, 0, v); });
    int target = 0;
    if (TryClientThermalPoliciesGetInfo(gpu, 1, 0, 0, &target) && target > 0) {
        values.WriteInt(ProfileValueName(n, L"GPUTempTarget"), target);
        WriteIfRead(values, ProfileValueName(n, L"GPUTempPriority"),
                    [&](int* v) { return TryClientThermalPoliciesGetInfo(gpu, 1, 0, 5, v); });
        values.WriteInt(ProfileValueName(n, L"Linked"), linked ? 1 : 0);
    }
    if (GetPstates20VoltageMaxNvAPI(gpu, 0, 3) > 0)
        WriteIfRead(values, ProfileValueName(n, L"GPUMaxVolt"),
                    [&](int* v) { return TryGetPstates20VoltageMaxNvAPI(gpu, 0, 0, v); });
}

// Fixed duties of the fans the card has; 0 for a fan under automatic control.
void SaveFixedDuties(const GpuValues& values, int n)
{
    const int gpu = values.Gpu();
    int fanCount = 0;
    if (!TryGetFanSpeedModeNvAPI(gpu, 0, 10, &fanCount))
        return;
    const int columns = FanColumnsPresent(fanCount);
    for (int c = 0; c < columns; ++c) {
        const FanColumn& column = kFanColumns[c];
        int manual = 0, duty = 0;
        if (!TryGetFanSpeedModeNvAPI(gpu, column.fanId, 0, &manual))
            continue;
        if (manual != 1)
            values.WriteInt(ProfileValueName(n, column.fixedDutyName), 0);
        else if (TryGetFanSpeedNvAPI(gpu, column.fanId, 0, &duty))
            values.WriteInt(ProfileValueName(n, column.fixedDutyName), duty);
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

bool Profiles::SaveProfile(int n)
{
    if (!IsProfileNumber(n))
        return false;
    const GpuValues values(store_, window_.SelectedGpu());
    values.WriteUInt(kActiveProfileName, static_cast<unsigned long>(n));
    // Offsets held back after an unclean end are not the card's to report:
    // the profile keeps the ones the user chose until they are applied again.
    if (!window_.ClockOffsetsHeld(values.Gpu())) {
        SaveClock(values, n, kGraphicsClock);
        SaveClock(values, n, kMemoryClock);
    }
    SaveVoltageAndTargets(values, n, overclockPage_.IsLinkedChecked());
    SaveFixedDuties(values, n);
    CopyFanSettings(values, n, fanPage_);
    for (int i = 0; i < ProfileLightingKeyCount(); ++i) {
        const std::wstring key = ProfileLightingKey(i);
        values.Copy(key, ProfileValueName(n, key));
    }
    for (int k = 1; k <= gadget::kGadgetCount; ++k)
        values.Copy(GadgetName(k), ProfileValueName(n, GadgetName(k)));
    lastSaveFailure_ = values.FirstFailedWrite();
    return lastSaveFailure_.empty();
}

} // namespace profiles
