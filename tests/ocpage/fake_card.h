// A card for the overclock page's model: values per interface generation,
// and a list of the set calls that reached it, in order.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "oc_model.h"

namespace octest {

struct ClockDomain {
    int vfMin = 0, vfMax = 0, vfOffset = 0;        // VF curve (vfMax 0: none)
    int p20Min = 0, p20Max = 0, p20Delta = 0;      // P-states 2.0 (p20Max 0: none)
};

class FakeCard : public ocpage::Card {
public:
    ClockDomain clock[2];                           // graphics, memory
    int boost = -1;                                 // voltage boost %, -1 without
    int voltMin = 0, voltMax = 0, voltDelta = 0;    // P-states 2.0 base voltage (voltMax 0: none)
    int powerMin = 0, powerDefault = 0, powerMax = 0, power = 0;
    int tempMin = 0, tempDefault = 0, tempMax = 0, temp = 0, priority = 0;
    int frl = 0;
    int customCurve = 0;                            // 1: the graphics points hold different offsets
    std::vector<std::string> calls;
    // Reads that fail, by method name ("ClockControl", "PowerTarget", ...).
    std::set<std::string> failing;

    // Cards of the three generations, as the virtual card's scenarios have them.
    static FakeCard VfCard();
    static FakeCard Pstates20Card();
    static FakeCard LegacyCard();

    ocpage::Read ClockInfo(int domain, int kind) override;
    ocpage::Read ClockControl(int point) override;
    ocpage::Read Pstates20(int domain, int kind) override;
    int SetPstates20(int domain, int mhz) override;
    ocpage::Read PercentOV() override { return Answer("PercentOV", boost); }
    ocpage::Read CustomCurve(int /*domain*/) override { return Answer("CustomCurve", customCurve); }
    int SetPercentOV(int percent) override;
    ocpage::Read Pstates20Voltage(int kind) override;
    int SetPstates20Voltage(int mv) override;
    ocpage::Read PowerInfo(int kind) override;
    ocpage::Read PowerTarget() override { return Answer("PowerTarget", power); }
    int SetPowerTarget(int percent) override;
    ocpage::Read ThermalInfo(int kind) override;
    int SetThermalTarget(float celsius) override;
    int SetThermalPriority(int flag) override;
    bool PowerTempLink(float percent, float* celsius) override;
    int FrameRateLimit() override { return frl; }
    int SetFrameRateLimit(int fps) override;
    void ArmDebugModeWarning() override { calls.push_back("arm"); }

private:
    ocpage::Read Answer(const char* read, int value) const {
        return failing.count(read) ? std::nullopt : ocpage::Read(value);
    }
    ClockDomain& Domain(int domain) { return clock[domain == 4 ? 1 : 0]; }
};

// The panel side: records busy begins, clock-offset requests and "Linked".
class FakePanel : public ocpage::Panel {
public:
    explicit FakePanel(FakeCard* card) : card_(card) {}
    void BeginBusy() override { card_->calls.push_back("busy"); }
    void ApplyClockOffset(int domain, int offsetMHz) override;
    void StoreLinked(bool linked) override;
    int storedLinked = -1;

private:
    FakeCard* card_;
};

} // namespace octest
