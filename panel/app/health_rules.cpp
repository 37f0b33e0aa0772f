/*
 * Decides what the health warning box shows. Tach readings combine into one fan state per GPU. The
 * GPUs' temperatures and fan states then pick one warning, subject to the mute flags. The chosen
 * warning's text decides whether the box is left, shown again or cleared.
 */
#include "health_rules.h"

#include <cwchar>

namespace health {

FanState CombineTachReadings(const TachReading* readings, int count)
{
    bool unread = count <= 0;
    // A spinning fan wins over unread ones: {read at 0 rpm, unread} gives kUnknown, two reads at 0
    // give kStopped, and no readings give kUnknown.
    for (int i = 0; i < count; ++i) {
        if (!readings[i].read) unread = true;
        else if (readings[i].rpm > 0) return FanState::kSpinning;
    }
    return unread ? FanState::kUnknown : FanState::kStopped;
}

Warning ChooseWarning(const GpuHealth* gpus, int count, int warnMsgFlags)
{
    bool hot = false, stoppedFans = false;
    for (int i = 0; i < count; ++i) {
        const GpuHealth& gpu = gpus[i];
        // A card whose temperature could not be read adds to neither warning.
        if (!gpu.temperatureRead) continue;
        if (gpu.temperatureC > kHotAboveC) hot = true;
        // Stopped fans on a hot card count too: they are the warning shown
        // when the hot one is muted.
        if (gpu.temperatureC > kWarmAboveC && gpu.fans == FanState::kStopped) stoppedFans = true;
    }
    if (hot && !(warnMsgFlags & kMuteHot)) return Warning::kHot;
    if (stoppedFans && !(warnMsgFlags & kMuteStoppedFans)) return Warning::kStoppedFans;
    return Warning::kNone;
}

const wchar_t* WarningText(Warning warning)
{
    switch (warning) {
    case Warning::kHot:
        return L"The GPU temperature is relatively high please check fan setting and ventilation "
               L"of your PC environment.";
    case Warning::kStoppedFans:
        return L"We have detected the fan is not spinning please check fan setting.";
    default:
        return L"";
    }
}

BoxStep NextBoxStep(bool boxVisible, const wchar_t* shownText, Warning warning)
{
    const wchar_t* text = WarningText(warning);
    if (boxVisible) {
        if (warning == Warning::kNone) return BoxStep::kLeave;
        // A null shown text counts as different, so the box is shown again.
        const bool same = shownText && std::wcscmp(shownText, text) == 0;
        return same ? BoxStep::kLeave : BoxStep::kShowAndRaise;
    }
    // A hidden box with no warning is cleared and hidden again on each call.
    return warning == Warning::kNone ? BoxStep::kClearAndHide : BoxStep::kShowAndRaise;
}

} // namespace health
