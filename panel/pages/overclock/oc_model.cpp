/*
 * Keeps the overclock page's values apart from any window: a PageState of six Sliders plus flags,
 * filled from a Card by RefreshFromCard, adjusted by FollowSliders and ResetToDefaults, and sent
 * back by ApplySettings through the Card and a Panel. Each refresh helper uses whichever interface
 * the card answers on, and returns false when a read fails, which marks that slider unread.
 * ApplySettings sends a slider only when it was read or has been moved since. Positions stay
 * clamped to their ranges, and readPosition keeps what each slider showed at the end of the last
 * refresh.
 */
#include "oc_model.h"

#include <algorithm>

namespace ocpage {

void Slider::SetRange(int lo, int hi) {
    minimum = lo;
    maximum = hi;
    // The current position is clamped again into the new range, e.g. position 92 with a new range
    // 0..88 becomes 88.
    SetPosition(position);
}

// The upper bound is never below minimum, so an inverted range still gives a valid clamp that pins
// the position to minimum.
void Slider::SetPosition(int value) { position = std::clamp(value, minimum, std::max(minimum, maximum)); }

// Ranges and positions shown before the first refresh reads the card. The frame-rate slider starts
// at its maximum, which shows as no limit.
PageState InitialPageState() {
    PageState s;
    s[kGpuClk] = {-10, 10, 0, true};
    s[kMemClk] = {-10, 10, 0, true};
    s[kGpuVolt] = {0, 100, 0, true};
    s[kFrameRate] = {20, kFrameRateNoLimit, kFrameRateNoLimit, true};
    s[kTempTarget] = {0, 88, 84, true};
    s[kPwrTarget] = {0, 110, 100, true};
    return s;
}

std::wstring ValueText(const PageState& state, Quantity q) {
    const Slider& s = state[q];
    switch (q) {
    // When the card holds a user curve, the graphics slider shows the word Curve and no unit.
    case kGpuClk: return state.ShowsGraphicsCurve() ? L"Curve" : FormatClockOffset(s.position);
    case kMemClk: return FormatClockOffset(s.position);
    case kGpuVolt: return FormatVoltage(s.position);
    case kFrameRate: return FormatFrameRate(s.position, s.maximum);
    case kTempTarget: return FormatTemperature(s.position, state.fahrenheit);
    case kPwrTarget: return FormatPower(s.position);
    default: return std::wstring();
    }
}

std::wstring UnitText(const PageState& state, Quantity q) {
    switch (q) {
    case kGpuClk: return state.ShowsGraphicsCurve() ? L"" : L"MHz";
    case kMemClk: return L"MHz";
    case kGpuVolt: return state.voltageInMillivolts ? L"mV" : L"%";
    case kFrameRate: return L"FPS";
    case kTempTarget: return TemperatureUnit(state.fahrenheit);
    case kPwrTarget: return L"%";
    default: return std::wstring();
    }
}

namespace {

// A range from the card only when it is not empty (a trackbar needs max > min).
void SetCardRange(Slider* s, int lo, int hi) {
    // For example, a card answer of 0..0 leaves the current range as it is.
    if (hi > lo)
        s->SetRange(lo, hi);
}

int DomainSlider(int domain) { return domain == kGraphicsDomain ? kGpuClk : kMemClk; }

// A range and a position read together: all three or nothing.
bool ShowRead(Slider* s, const Read& lo, const Read& hi, const Read& position) {
    // Nothing changes unless all three reads succeeded.
    if (!lo || !hi || !position)
        return false;
    SetCardRange(s, *lo, *hi);
    s->SetPosition(*position);
    return true;
}

// Clock offset of a domain on whichever interface generation carries it. A
// legacy card has absolute clocks per level and holds no offset: +0 on the
// slider's own range, whatever was moved before. False when a read failed.
bool RefreshClock(Card& card, int domain, PageState* state) {
    Slider& s = state->slider[DomainSlider(domain)];
    // Kind 3 decides the path. Positive means the VF path: the kind-7 read picks the ClockControl
    // point used as the position, with kinds 2 and 3 as the range. Zero means the Pstates20 path,
    // and otherwise a legacy card.
    const Read vfMax = card.ClockInfo(domain, 3);
    if (!vfMax)
        return false;
    if (*vfMax > 0) {
        const Read last = card.ClockInfo(domain, 7);
        return last && ShowRead(&s, card.ClockInfo(domain, 2), vfMax, card.ClockControl(*last));
    }
    const Read p20Max = card.Pstates20(domain, 3);
    if (!p20Max)
        return false;
    if (*p20Max > 0)
        return ShowRead(&s, card.Pstates20(domain, 2), p20Max, card.Pstates20(domain, 0));
    s.SetPosition(0);
    return true;
}

bool RefreshVoltage(Card& card, PageState* state) {
    Slider& s = (*state)[kGpuVolt];
    // A non-negative answer is a percentage on a range of at least 0..100, widened to fit, so 120
    // gives 0..120. A negative answer tries the millivolt path.
    const Read percent = card.PercentOV();
    if (!percent)
        return false;
    if (*percent >= 0) {
        state->voltageInMillivolts = false;
        s.SetRange(0, std::max(100, *percent));
        s.SetPosition(*percent);
        return true;
    }
    const Read maximum = card.Pstates20Voltage(3);
    if (!maximum)
        return false;
    if (*maximum != 0) {
        state->voltageInMillivolts = true;
        return ShowRead(&s, card.Pstates20Voltage(2), maximum, card.Pstates20Voltage(0));
    }
    s.SetPosition(0);                // no voltage control: nothing is added
    return true;
}

bool RefreshPower(Card& card, PageState* state) {
    // A non-positive kind-1 answer counts as a good read, and the slider is left untouched.
    const Read byDefault = card.PowerInfo(1);
    if (!byDefault)
        return false;
    return *byDefault <= 0 ||
           ShowRead(&(*state)[kPwrTarget], card.PowerInfo(2), card.PowerInfo(3), card.PowerTarget());
}

bool RefreshTemperature(Card& card, bool storedLinked, PageState* state) {
    const Read target = card.ThermalInfo(0);
    if (!target)
        return false;
    // A non-positive target counts as a good read and leaves the slider, Linked and Prioritize as
    // they were.
    if (*target <= 0)
        return true;
    Slider& t = (*state)[kTempTarget];
    if (!ShowRead(&t, card.ThermalInfo(2), card.ThermalInfo(3), target))
        return false;
    // Prioritize changes only when its read succeeds.
    if (const Read priority = card.ThermalInfo(5))
        state->prioritize = *priority > 0;
    state->linked = storedLinked;
    // With Linked on, the temperature follows power and cannot be moved by hand.
    t.enabled = !storedLinked;
    return true;
}

void FollowPowerWithTemperature(Card& card, PageState* state) {
    float celsius = 0;
    if (card.PowerTempLink(static_cast<float>((*state)[kPwrTarget].position), &celsius))
        (*state)[kTempTarget].SetPosition(static_cast<int>(celsius));
}

// A quantity the page may send: read at the last refresh, or moved since.
bool Sendable(const Slider& s) { return !s.unread || s.MovedByUser(); }

bool Positive(const Read& r) { return r && *r > 0; }

void ApplyClock(Card& card, Panel& panel, int domain, const Slider& s, int* started) {
    if (!Sendable(s))
        return;
    const Read vfMax = card.ClockInfo(domain, 3);
    if (!vfMax)
        return;                      // the generation is unknown: nothing is sent
    if (*vfMax > 0) {
        // On the VF path the offset is written, then handed to the panel, and each such domain
        // counts as one started worker.
        card.SetPstates20(domain, s.position);
        panel.ApplyClockOffset(domain, s.position);
        ++*started;
        return;
    }
    if (!Positive(card.Pstates20(domain, 3)))
        return;
    const Read delta = card.Pstates20(domain, 0);
    // Written only when the current offset could not be read or differs from the slider.
    if (!delta || s.position != *delta)
        card.SetPstates20(domain, s.position);
}

void ApplyVoltage(Card& card, const Slider& s) {
    if (!Sendable(s))
        return;
    const Read percent = card.PercentOV();
    if (!percent)
        return;                      // which control carries it is unknown
    if (*percent >= 0) {
        if (s.position != *percent)
            card.SetPercentOV(s.position);
        return;
    }
    const Read maximum = card.Pstates20Voltage(3);
    if (!maximum || *maximum == 0)
        return;
    const Read delta = card.Pstates20Voltage(0);
    // As for the clocks: written only when unread or different.
    if (!delta || s.position != *delta)
        card.SetPstates20Voltage(s.position);
}

} // namespace

void RefreshFromCard(Card& card, bool storedLinked, bool fahrenheit, PageState* state) {
    state->fahrenheit = fahrenheit;
    PageState& s = *state;
    s[kGpuClk].unread = !RefreshClock(card, kGraphicsDomain, state);
    // A curve that could not be read may be the user's own: the slider then
    // counts as unread, and a Save sends its offset only once it is moved.
    const Read curve = card.ClockInfo(kGraphicsDomain, 3).value_or(0) > 0 ? card.CustomCurve(kGraphicsDomain) : Read(0);
    s.graphicsCurve = curve && *curve == 1;
    if (!curve)
        s[kGpuClk].unread = true;
    s[kMemClk].unread = !RefreshClock(card, kMemoryDomain, state);
    s[kGpuVolt].unread = !RefreshVoltage(card, state);
    s[kPwrTarget].unread = !RefreshPower(card, state);
    s[kTempTarget].unread = !RefreshTemperature(card, storedLinked, state);

    Slider& f = s[kFrameRate];
    int fps = card.FrameRateLimit();
    // A limit that is zero, negative or at least the maximum shows as the maximum, e.g. 0 gives
    // kFrameRateNoLimit.
    f.SetPosition(fps > 0 && fps < f.maximum ? fps : f.maximum);
    // Taken after every read, so it records what this refresh put on the page.
    for (Slider& slider : s.slider)
        slider.readPosition = slider.position;
}

void FollowSliders(Card& card, PageState* state) {
    (*state)[kTempTarget].enabled = !state->linked;
    // The temperature follows power only when the card reports a positive thermal target.
    if (state->linked && Positive(card.ThermalInfo(0)))
        FollowPowerWithTemperature(card, state);
}

void ResetToDefaults(Card& card, PageState* state) {
    PageState& s = *state;
    // Reset asks for these values whatever the last read gave.
    for (Quantity q : {kGpuClk, kMemClk, kGpuVolt})
        s[q].unread = false;
    s[kGpuClk].SetPosition(0);
    s[kMemClk].SetPosition(0);
    s[kGpuVolt].SetPosition(0);
    s[kFrameRate].SetPosition(s[kFrameRate].maximum);
    // Power and temperature return to the card's kind-1 values, and only when those reads succeed.
    if (const Read power = card.PowerInfo(1)) {
        s[kPwrTarget].SetPosition(*power);
        s[kPwrTarget].unread = false;
    }
    if (const Read temperature = card.ThermalInfo(1)) {
        s[kTempTarget].SetPosition(*temperature);
        s[kTempTarget].unread = false;
    }
    state->linked = false;
    state->prioritize = false;
    state->graphicsCurve = false;    // every point goes back to 0
    s[kTempTarget].enabled = true;
}

// Sends the state in a fixed order: begin busy, voltage, power with a linked temperature, the
// unlinked temperature, the priority flag, the frame rate, then the clocks. It returns how many
// clock offsets went to panel workers, counting only the VF path.
int ApplySettings(Card& card, Panel& panel, PageState* state) {
    PageState& s = *state;
    panel.BeginBusy();

    ApplyVoltage(card, s[kGpuVolt]);

    const bool thermal = Positive(card.ThermalInfo(0));
    if (Positive(card.PowerInfo(1)) && Sendable(s[kPwrTarget])) {
        const int power = s[kPwrTarget].position;
        const Read current = card.PowerTarget();
        if (!current || power != *current)
            card.SetPowerTarget(power);
        // With Linked, the thermal target comes from the power target through the card's link, and
        // the slider shows the truncated value.
        if (s.linked && thermal) {
            panel.StoreLinked(true);
            float celsius = 0;
            if (card.PowerTempLink(static_cast<float>(power), &celsius)) {
                s[kTempTarget].SetPosition(static_cast<int>(celsius));
                card.SetThermalTarget(celsius);
            }
        }
    }
    if (!s.linked && thermal) {
        panel.StoreLinked(false);
        const Read current = card.ThermalInfo(0);
        if (Sendable(s[kTempTarget]) && (!current || s[kTempTarget].position != *current))
            card.SetThermalTarget(static_cast<float>(s[kTempTarget].position));
    }

    // Read after the target writes: a target record carries a cleared flag.
    const Read flag = card.ThermalInfo(5);
    if (flag && (*flag > 0 ? 1 : 0) != (s.prioritize ? 1 : 0))
        card.SetThermalPriority(s.prioritize ? 1 : 0);

    const int fps = s[kFrameRate].position;
    // A position at the maximum or at zero and below clears the limit.
    if (fps <= 0 || fps >= s[kFrameRate].maximum)
        card.SetFrameRateLimit(0);
    else if (fps != card.FrameRateLimit())
        card.SetFrameRateLimit(fps);

    int started = 0;
    if (!s.ShowsGraphicsCurve())     // a curve of the user's own stays as it is
        ApplyClock(card, panel, kGraphicsDomain, s[kGpuClk], &started);
    ApplyClock(card, panel, kMemoryDomain, s[kMemClk], &started);

    // Armed after every apply, whatever was sent.
    card.ArmDebugModeWarning();
    return started;
}

} // namespace ocpage
