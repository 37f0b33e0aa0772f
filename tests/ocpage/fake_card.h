// A card for the overclock page's model: values per interface generation,
// and a list of the set calls that reached it, in order.
#pragma once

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
    std::vector<std::string> calls;

    // Cards of the three generations, as the virtual card's scenarios have them.
    static FakeCard VfCard();
    static FakeCard Pstates20Card();
    static FakeCard LegacyCard();

    int ClockInfo(int domain, int kind) override;
    int ClockControl(int point) override;
    int Pstates20(int domain, int kind) override;
    int SetPstates20(int domain, int mhz) override;
    int PercentOV() override { return boost; }
    int SetPercentOV(int percent) override;
    int Pstates20Voltage(int kind) override;
    int SetPstates20Voltage(int mv) override;
    int PowerInfo(int kind) override;
    int PowerTarget() override { return power; }
    int SetPowerTarget(int percent) override;
    int ThermalInfo(int kind) override;
    int SetThermalTarget(float celsius) override;
    int SetThermalPriority(int flag) override;
    bool PowerTempLink(float percent, float* celsius) override;
    int FrameRateLimit() override { return frl; }
    int SetFrameRateLimit(int fps) override;
    void ArmDebugModeWarning() override { calls.push_back("arm"); }

private:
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
