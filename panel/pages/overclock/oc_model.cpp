#include "oc_model.h"

#include <algorithm>

namespace ocpage {

void Slider::SetRange(int lo, int hi) {
    minimum = lo;
    maximum = hi;
    SetPosition(position);
}

void Slider::SetPosition(int value) { position = std::clamp(value, minimum, std::max(minimum, maximum)); }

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
    case kGpuClk:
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
    case kGpuClk:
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
    if (hi > lo)
        s->SetRange(lo, hi);
}

int DomainSlider(int domain) { return domain == kGraphicsDomain ? kGpuClk : kMemClk; }

// Clock offset of a domain on whichever interface generation carries it. A
// legacy card has absolute clocks per level and holds no offset: +0 on the
// slider's own range, whatever was moved before.
void RefreshClock(Card& card, int domain, PageState* state) {
    Slider& s = state->slider[DomainSlider(domain)];
    if (card.ClockInfo(domain, 3) > 0) {
        SetCardRange(&s, card.ClockInfo(domain, 2), card.ClockInfo(domain, 3));
        s.SetPosition(card.ClockControl(card.ClockInfo(domain, 7)));
    } else if (card.Pstates20(domain, 3) > 0) {
        SetCardRange(&s, card.Pstates20(domain, 2), card.Pstates20(domain, 3));
        s.SetPosition(card.Pstates20(domain, 0));
    } else {
        s.SetPosition(0);
    }
}

void RefreshVoltage(Card& card, PageState* state) {
    Slider& s = (*state)[kGpuVolt];
    int percent = card.PercentOV();
    if (percent >= 0) {
        state->voltageInMillivolts = false;
        s.SetRange(0, std::max(100, percent));
        s.SetPosition(percent);
    } else if (card.Pstates20Voltage(3) != 0) {
        state->voltageInMillivolts = true;
        SetCardRange(&s, card.Pstates20Voltage(2), card.Pstates20Voltage(3));
        s.SetPosition(card.Pstates20Voltage(0));
    } else {
        s.SetPosition(0);            // no voltage control: nothing is added
    }
}

void FollowPowerWithTemperature(Card& card, PageState* state) {
    float celsius = 0;
    if (card.PowerTempLink(static_cast<float>((*state)[kPwrTarget].position), &celsius))
        (*state)[kTempTarget].SetPosition(static_cast<int>(celsius));
}

void ApplyClock(Card& card, Panel& panel, int domain, int position, int* started) {
    if (card.ClockInfo(domain, 3) > 0) {
        card.SetPstates20(domain, position);
        panel.ApplyClockOffset(domain, position);
        ++*started;
    } else if (card.Pstates20(domain, 3) > 0 && position != card.Pstates20(domain, 0)) {
        card.SetPstates20(domain, position);
    }
}

} // namespace

void RefreshFromCard(Card& card, bool storedLinked, bool fahrenheit, PageState* state) {
    state->fahrenheit = fahrenheit;
    RefreshClock(card, kGraphicsDomain, state);
    RefreshClock(card, kMemoryDomain, state);
    RefreshVoltage(card, state);

    if (card.PowerInfo(1) > 0) {
        SetCardRange(&(*state)[kPwrTarget], card.PowerInfo(2), card.PowerInfo(3));
        (*state)[kPwrTarget].SetPosition(card.PowerTarget());
    }

    int target = card.ThermalInfo(0);
    if (target > 0) {
        Slider& t = (*state)[kTempTarget];
        SetCardRange(&t, card.ThermalInfo(2), card.ThermalInfo(3));
        t.SetPosition(target);
        state->prioritize = card.ThermalInfo(5) > 0;
        state->linked = storedLinked;
        t.enabled = !storedLinked;
    }

    Slider& f = (*state)[kFrameRate];
    int fps = card.FrameRateLimit();
    f.SetPosition(fps > 0 && fps < f.maximum ? fps : f.maximum);
}

void FollowSliders(Card& card, PageState* state) {
    (*state)[kTempTarget].enabled = !state->linked;
    if (state->linked && card.ThermalInfo(0) > 0)
        FollowPowerWithTemperature(card, state);
}

void ResetToDefaults(Card& card, PageState* state) {
    (*state)[kGpuClk].SetPosition(0);
    (*state)[kMemClk].SetPosition(0);
    (*state)[kGpuVolt].SetPosition(0);
    (*state)[kFrameRate].SetPosition((*state)[kFrameRate].maximum);
    (*state)[kPwrTarget].SetPosition(card.PowerInfo(1));
    (*state)[kTempTarget].SetPosition(card.ThermalInfo(1));
    state->linked = false;
    state->prioritize = false;
    (*state)[kTempTarget].enabled = true;
}

int ApplySettings(Card& card, Panel& panel, PageState* state) {
    PageState& s = *state;
    panel.BeginBusy();

    const int volt = s[kGpuVolt].position;
    int percent = card.PercentOV();
    if (percent >= 0) {
        if (volt != percent)
            card.SetPercentOV(volt);
    } else if (card.Pstates20Voltage(3) != 0 && volt != card.Pstates20Voltage(0)) {
        card.SetPstates20Voltage(volt);
    }

    if (card.PowerInfo(1) > 0) {
        const int power = s[kPwrTarget].position;
        if (power != card.PowerTarget())
            card.SetPowerTarget(power);
        if (s.linked && card.ThermalInfo(0) > 0) {
            panel.StoreLinked(true);
            float celsius = 0;
            if (card.PowerTempLink(static_cast<float>(power), &celsius)) {
                s[kTempTarget].SetPosition(static_cast<int>(celsius));
                card.SetThermalTarget(celsius);
            }
        }
    }
    if (!s.linked && card.ThermalInfo(0) > 0) {
        panel.StoreLinked(false);
        if (s[kTempTarget].position != card.ThermalInfo(0))
            card.SetThermalTarget(static_cast<float>(s[kTempTarget].position));
    }

    // Read after the target writes: a target record carries a cleared flag.
    const int flag = card.ThermalInfo(5) > 0 ? 1 : 0;
    if (flag != (s.prioritize ? 1 : 0))
        card.SetThermalPriority(s.prioritize ? 1 : 0);

    const int fps = s[kFrameRate].position;
    if (fps <= 0 || fps >= s[kFrameRate].maximum)
        card.SetFrameRateLimit(0);
    else if (fps != card.FrameRateLimit())
        card.SetFrameRateLimit(fps);

    int started = 0;
    ApplyClock(card, panel, kGraphicsDomain, s[kGpuClk].position, &started);
    ApplyClock(card, panel, kMemoryDomain, s[kMemClk].position, &started);

    card.ArmDebugModeWarning();
    return started;
}

} // namespace ocpage
