// ApplyProfile and the operations around it: a profile written back into a
// GPU's settings and onto the card, in a fixed order (fans, lighting,
// voltage, power, temperature, over-voltage, memory clock, graphics clock).
// A value the profile lacks takes the card's default: automatic fans, the
// controller's default lighting mode, zero offsets, default targets.
#include "profile_host.h"
#include "profile_store.h"
#include "profile_values.h"

#include "clocks.h"
#include "curve_text.h"
#include "vf_curve_points.h"
#include "controller.h"
#include "fans.h"
#include "gpu_table.h"
#include "lighting_modes.h"
#include "power_thermal.h"
#include "program_log.h"

#include <algorithm>

namespace profiles {

namespace {

// Fan modes and curve points of the columns the card has; a point the
// profile lacks is the fan page's stand-in point.
void WriteFanSettings(const GpuValues& values, int n, ProfileFanPage& fanPage)
{
    const int gpu = values.Gpu();
    const int columns = FanColumnsPresent(GetFanSpeedModeNvAPI(gpu, 0, 10));
    for (int c = 0; c < columns; ++c) {
        const FanColumn& column = kFanColumns[c];
        if (!values.Copy(ProfileValueName(n, column.modeName), column.modeName))
            values.WriteText(column.modeName, L"0");
        const int points = fanPage.GetActivePointCount(gpu, column.fanId);
        for (int i = 1; i <= points - 2; ++i) {
            const std::wstring name = CurvePointName(column, i);
            const std::wstring copy = ProfileValueName(n, name);
            if (values.HasNonZero(copy)) {
                values.Copy(copy, name);
            } else {
                const CurvePoint p = fanPage.GetDriverOrDefaultPoint(gpu, column.fanId, i);
                values.WriteText(name, CurvePointText(p.temperature, p.speed));
            }
        }
    }
}

void WriteLightingSettings(const GpuValues& values, int n, const lighting::LightingModes& lighting)
{
    const std::wstring mode = ProfileLightingKey(0);
    if (!values.Copy(ProfileValueName(n, mode), mode))
        values.WriteInt(mode, lighting.ProfileDefaultMode(values.Gpu()));
    for (int i = 1; i < ProfileLightingKeyCount(); ++i) {
        const std::wstring key = ProfileLightingKey(i);
        values.Copy(ProfileValueName(n, key), key);
    }
}

void ApplyVoltageAndTargets(const GpuValues& values, int n)
{
    const int gpu = values.Gpu();
    switch (ChooseVoltageControl(gpu)) {
    case VoltageControl::BoostPercent:
        modify_pctov(gpu, BoostPercentFromProfile(values.NumberOr(ProfileValueName(n, L"CVoltPct"), 0)));
        break;
    case VoltageControl::Pstates20BaseDelta:
        SetPstates20VoltageNvAPI(gpu, 0, 0, values.NumberOr(ProfileValueName(n, L"CVolt"), 0));
        break;
    case VoltageControl::None:
        break;
    }

    const int defaultPower = ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 1);
    if (defaultPower > 0) {
        const int power = values.NumberOr(ProfileValueName(n, L"PowerLimit"), 0);
        ClientPowerPoliciesSetStatusNvAPI(gpu, 0, power > 0 ? power : defaultPower);
    }

    const bool hasTarget = ClientThermalPoliciesGetInfo(gpu, 1, 0, 0) > 0;
    if (hasTarget) {
        const int target = values.NumberOr(ProfileValueName(n, L"GPUTempTarget"), 0);
        const int celsius = target > 0 ? target : ClientThermalPoliciesGetInfo(gpu, 1, 0, 1);
        ClientThermalPoliciesSetStatus(gpu, 1, static_cast<float>(celsius));
        ClientThermalPoliciesSetPrioritize(gpu, 1, values.NumberOr(ProfileValueName(n, L"GPUTempPriority"), 0));
        if (!values.Copy(ProfileValueName(n, L"Linked"), L"Linked"))
            values.WriteText(L"Linked", L"0");
    }

    if (GetPstates20VoltageMaxNvAPI(gpu, 0, 3) > 0)
        SetPstates20VoltageMaxNvAPI(gpu, 0, values.NumberOr(ProfileValueName(n, L"GPUMaxVolt"), 0));
}

// A profile that keeps a curve of the user's own puts it back point by
// point (only the points that differ from the card's). False when it keeps
// none, or its text is damaged: the domain's one offset applies then. Held
// back after an unclean end, a raised curve is not applied either: its
// highest offset is kept aside and the one offset, 0, applies.
bool ApplyCurve(const GpuValues& values, int n, const ClockDomain& clock, ProfileWindow& window)
{
    const int gpu = values.Gpu();
    std::wstring text;
    std::vector<int> offsets;
    if (!values.ReadText(ProfileValueName(n, std::wstring(clock.prefix) + L"Curve"), text) || text.empty() ||
        !curvetext::ParseOffsetsText(text, &offsets))
        return false;
    if (window.ClockOffsetsHeld(gpu) && *std::max_element(offsets.begin(), offsets.end()) > 0) {
        window.HoldBackClockOffset(gpu, clock.domain, *std::max_element(offsets.begin(), offsets.end()));
        window.ApplyClockOffset(gpu, clock.domain, 0, false);
        return true;
    }
    VfCurvePoints held;
    const bool read = ReadVfCurvePoints(gpu, clock.domain, static_cast<int>(offsets.size()), &held);
    std::vector<VfPointOffset> points;
    for (int k = 0; k < static_cast<int>(offsets.size()); ++k) {
        const bool same = read && k < static_cast<int>(held.offsetMHz.size()) && held.offsetMHz[k] == offsets[k];
        if (!same)
            points.push_back(VfPointOffset{k, offsets[k]});
    }
    if (!points.empty())
        window.ApplyCurvePoints(gpu, clock.domain, points, false);
    return true;
}

void ApplyClock(const GpuValues& values, int n, const ClockDomain& clock, ProfileWindow& window)
{
    const int gpu = values.Gpu();
    const std::wstring prefix = clock.prefix;
    const bool held = window.ClockOffsetsHeld(gpu);
    // Held back: the card runs without the offset, which is kept aside.
    auto offset = [&](const wchar_t* suffix) {
        const int mhz = values.NumberOr(ProfileValueName(n, prefix + suffix), 0);
        if (!held) return mhz;
        window.HoldBackClockOffset(gpu, clock.domain, mhz);
        return 0;
    };
    switch (ChooseClockGeneration(gpu, clock.domain)) {
    case ClockGeneration::VfCurve:
        if (!ApplyCurve(values, n, clock, window))
            window.ApplyClockOffset(gpu, clock.domain, offset(L"Delta2"), false);
        break;
    case ClockGeneration::Pstates20:
        SetPstates20NvAPI(gpu, clock.domain, 0, offset(L"Delta"));
        break;
    case ClockGeneration::Legacy: {
        LegacyLevel levels[kLegacyLevelCount];
        const int count = LegacyLevelsFor(GetPstatesLevelNvAPI(gpu) - 1, levels);
        for (int i = 0; i < count; ++i) {
            const int mhz = values.NumberOr(ProfileValueName(n, prefix + levels[i].suffix), 0);
            if (mhz > 0)
                SetClockNvAPI(gpu, clock.domain, levels[i].level, mhz);
        }
        break;
    }
    }
}

} // namespace

Profiles::Profiles(StoreNames store, lighting::Controller& controller, lighting::LightingModes& lighting,
                   ProfileWindow& window, ProfileFanPage& fanPage, ProfileOverclockPage& overclockPage)
    : store_(store),
      controller_(controller),
      lighting_(lighting),
      window_(window),
      fanPage_(fanPage),
      overclockPage_(overclockPage)
{
}

void Profiles::ApplyProfile(int gpu, int n)
{
    if (!IsProfileNumber(n) || GetGpuHandle(gpu) == nullptr)
        return;
    const GpuValues values(store_, gpu);
    diag::LogLine("apply", "profile %d on GPU %d", n, gpu);
    window_.PostBusyBegin();
    // Written first: ApplyFans takes each GPU's fixed duties from its active
    // profile, which must be the one being applied.
    values.WriteUInt(kActiveProfileName, static_cast<unsigned long>(n));

    WriteFanSettings(values, n, fanPage_);
    window_.ApplyFans(true);

    // The default lighting mode depends on the controller: identify first
    // when nothing has been identified yet (start-up).
    if (!controller_.Identified())
        controller_.RefreshTable();
    WriteLightingSettings(values, n, lighting_);
    lighting_.ApplyAllGpus(true);

    ApplyVoltageAndTargets(values, n);
    ApplyClock(values, n, kMemoryClock, window_);
    ApplyClock(values, n, kGraphicsClock, window_);
    ArmDebugModeWarning(1);
}

void Profiles::ApplyActiveProfiles(bool all)
{
    const int selected = window_.SelectedGpu();
    const int count = static_cast<int>(GetGpuCount());
    for (int gpu = 0; gpu < count; ++gpu) {
        if (!all && gpu != selected)
            continue;
        const int n = GpuValues(store_, gpu).ActiveProfile();
        if (gpu == selected)
            current_ = n;
        ApplyProfile(gpu, n);
        if (gpu == selected) {
            LoadProfileGadgets(n);
            LoadProfilePhoto(n);
            window_.MarkChosenProfile(n);
        }
    }
}

void Profiles::SelectProfile(int n)
{
    if (!IsProfileNumber(n) || window_.BusyPeriodRuns())
        return;
    window_.MarkChosenProfile(n);
    window_.DisableProfileButtons();
    current_ = n;
    ApplyProfile(window_.SelectedGpu(), n);
    LoadProfileGadgets(n);
    LoadProfilePhoto(n);
}

bool Profiles::ApplyFixedFanDuty(int gpu, int fanId)
{
    const FanColumn* column = FanColumnOf(fanId);
    if (!column)
        return false;
    const GpuValues values(store_, gpu);
    const int duty = values.NumberOr(ProfileValueName(values.ActiveProfile(), column->fixedDutyName), 0);
    if (duty <= 0)
        return false;
    // A duty is held to the fan's range; a range that cannot be read leaves
    // the fan to the driver (false) rather than at a duty it may not take.
    int maximum = 0, minimum = 0;
    if (!TryGetFanSpeedNvAPI(gpu, fanId, 3, &maximum) || !TryGetFanSpeedNvAPI(gpu, fanId, 2, &minimum))
        return false;
    int set = duty;
    if (maximum > 0 && duty > maximum)
        set = maximum;
    else if (duty < minimum)
        set = minimum;
    SetFanSpeedNvAPI(gpu, 1, fanId, set);
    return true;
}

} // namespace profiles
