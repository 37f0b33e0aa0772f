/*
 * Implements a fake card for the overclock page's model. Three factories each fill the ranges of
 * one interface generation. Read methods answer from the public fields, and give std::nullopt when
 * their name is in failing. Set methods append a "name value" text to calls before they store the
 * value. FakePanel writes its clock-offset requests into the same card's log, so one ordered list
 * holds both card and panel steps. Domain 4 selects clock[1], the memory domain; any other domain
 * selects clock[0].
 */
#include "fake_card.h"

#include <cstdio>

namespace octest {

namespace {
// Formats a log entry as name, space, value: ("SetPowerTarget", 110) gives "SetPowerTarget 110".
// Tests compare these texts exactly.
std::string Call(const char* name, long long value) { return std::string(name) + " " + std::to_string(value); }
} // namespace

// Only the VF ranges are set, so P-states 2.0 reads answer 0. Boost 0 makes the voltage boost
// present, unlike the -1 default.
FakeCard FakeCard::VfCard() {
    FakeCard c;
    c.clock[0].vfMin = -1000;
    c.clock[0].vfMax = 1000;
    c.clock[1].vfMin = -1000;
    c.clock[1].vfMax = 1500;
    c.boost = 0;
    c.powerMin = 50, c.powerDefault = 100, c.powerMax = 120, c.power = 100;
    c.tempMin = 65, c.tempDefault = 83, c.tempMax = 88, c.temp = 83;
    return c;
}

// The VF ranges stay 0 and boost stays -1, so only the P-states 2.0 clock and voltage reads report
// controls.
FakeCard FakeCard::Pstates20Card() {
    FakeCard c;
    c.clock[0].p20Min = -200;
    c.clock[0].p20Max = 1000;
    c.clock[1].p20Min = -1000;
    c.clock[1].p20Max = 1000;
    c.voltMin = 0, c.voltMax = 100;
    c.powerMin = 50, c.powerDefault = 100, c.powerMax = 120, c.power = 100;
    c.tempMin = 60, c.tempDefault = 83, c.tempMax = 92, c.temp = 83;
    return c;
}

FakeCard FakeCard::LegacyCard() { return FakeCard(); }

ocpage::Read FakeCard::ClockInfo(int domain, int kind) {
    if (failing.count("ClockInfo"))
        return std::nullopt;
    const ClockDomain& d = Domain(domain);
    // A domain without a VF curve answers 0 for every kind instead of failing.
    if (d.vfMax == 0)
        return 0;
    switch (kind) {
    case 2: return d.vfMin;
    case 3: return d.vfMax;
    // ClockControl maps these same point numbers back to the domains' offsets, so the two must
    // change together.
    case 7: return domain == 4 ? 130 : 126;    // the last VF point
    default: return 0;
    }
}

ocpage::Read FakeCard::ClockControl(int point) {
    return Answer("ClockControl", point == 130 ? clock[1].vfOffset : point == 126 ? clock[0].vfOffset : 0);
}

ocpage::Read FakeCard::Pstates20(int domain, int kind) {
    if (failing.count("Pstates20"))
        return std::nullopt;
    const ClockDomain& d = Domain(domain);
    if (d.p20Max == 0)
        return 0;
    return kind == 0 ? d.p20Delta : kind == 2 ? d.p20Min : kind == 3 ? d.p20Max : 0;
}

int FakeCard::SetPstates20(int domain, int mhz) {
    // The call is logged before the support check. A write to a domain without P-states 2.0 still
    // shows in calls, but changes nothing and returns 0.
    calls.push_back(Call(domain == 4 ? "SetPstates20 memory" : "SetPstates20 graphics", mhz));
    ClockDomain& d = Domain(domain);
    if (d.p20Max == 0)
        return 0;
    d.p20Delta = mhz;
    return mhz;
}

int FakeCard::SetPercentOV(int percent) {
    calls.push_back(Call("SetPercentOV", percent));
    return boost = percent;
}

ocpage::Read FakeCard::Pstates20Voltage(int kind) {
    if (failing.count("Pstates20Voltage"))
        return std::nullopt;
    if (voltMax == 0)
        return 0;
    return kind == 0 ? voltDelta : kind == 2 ? voltMin : kind == 3 ? voltMax : 0;
}

int FakeCard::SetPstates20Voltage(int mv) {
    calls.push_back(Call("SetPstates20Voltage", mv));
    return voltDelta = mv;
}

ocpage::Read FakeCard::PowerInfo(int kind) {
    if (failing.count("PowerInfo"))
        return std::nullopt;
    return kind == 1 ? powerDefault : kind == 2 ? powerMin : kind == 3 ? powerMax : 0;
}

int FakeCard::SetPowerTarget(int percent) {
    calls.push_back(Call("SetPowerTarget", percent));
    return power = percent;
}

ocpage::Read FakeCard::ThermalInfo(int kind) {
    if (failing.count("ThermalInfo"))
        return std::nullopt;
    if (tempDefault == 0)
        return 0;
    switch (kind) {
    case 0: return temp;
    case 1: return tempDefault;
    case 2: return tempMin;
    case 3: return tempMax;
    case 5: return priority;
    default: return 0;
    }
}

int FakeCard::SetThermalTarget(float celsius) {
    char text[48];
    // Two decimals keep a fractional target visible: 85.5 logs as "SetThermalTarget 85.50".
    std::snprintf(text, sizeof text, "SetThermalTarget %.2f", celsius);
    calls.push_back(text);
    // The cast truncates, so 85.5 is stored and read back as 85.
    temp = static_cast<int>(celsius);
    priority = 0;   // like the driver: the record carries a cleared flag
    return temp;
}

int FakeCard::SetThermalPriority(int flag) {
    calls.push_back(Call("SetThermalPriority", flag));
    priority = flag;
    return 1;
}

// Interpolates linearly from the default up to the maximum, or down to the minimum. A percent out
// of range, or a zero default, returns false and leaves *celsius unwritten. On VfCard, 110 gives
// (10/20)*5+83 = 85.5 and 75 gives 83-(25/50)*18 = 74.
bool FakeCard::PowerTempLink(float percent, float* celsius) {
    if (powerDefault == 0 || tempDefault == 0 || percent > powerMax || percent < powerMin)
        return false;
    if (percent > powerDefault)
        *celsius = (percent - powerDefault) / float(powerMax - powerDefault) * float(tempMax - tempDefault) + tempDefault;
    else
        *celsius = tempDefault - (powerDefault - percent) / float(powerDefault - powerMin) * float(tempDefault - tempMin);
    return true;
}

int FakeCard::SetFrameRateLimit(int fps) {
    calls.push_back(Call("SetFrameRateLimit", fps));
    frl = fps;
    return 1;
}

void FakePanel::ApplyClockOffset(int domain, int offsetMHz) {
    // Logging into the card's list puts each offset request in order among the card's own set
    // calls.
    card_->calls.push_back(Call(domain == 4 ? "ClockOffset memory" : "ClockOffset graphics", offsetMHz));
    (domain == 4 ? card_->clock[1] : card_->clock[0]).vfOffset = offsetMHz;
}

void FakePanel::StoreLinked(bool linked) { storedLinked = linked ? 1 : 0; }

} // namespace octest
