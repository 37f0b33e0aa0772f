// Driver answers are untrusted bytes: every reader of a record must stay
// inside it whatever the counts and indices say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "clock_records.h"
#include "fan_records.h"
#include "info_records.h"
#include "power_records.h"

using namespace gpurec;

namespace {

// Short input leaves the record's tail zero and long input is cut at sizeof(Rec), so each reader
// gets a whole object.
template <class Rec>
std::unique_ptr<Rec> From(const uint8_t* data, size_t size) {
    auto rec = std::make_unique<Rec>();
    std::memset(static_cast<void*>(rec.get()), 0, sizeof(Rec));
    std::memcpy(rec.get(), data, size < sizeof(Rec) ? size : sizeof(Rec));
    return rec;
}

// Volatile, so that each reader's result has to be computed.
volatile unsigned g_sink;
// Keeps a result alive without arithmetic of its own to overflow.
void Use(long long v) { g_sink = g_sink ^ static_cast<unsigned>(v); }

} // namespace

// The first two bytes pick the index and the kind, and the rest is read as every record type in
// turn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // Signed, so that negative indices reach the readers too.
    const int a = static_cast<int8_t>(data[0]);   // domain, P-state, policy, point
    // Kinds range from 0 to 11.
    const int kind = data[1] % 12;
    data += 2;
    size -= 2;

    Use(ThermalReading(*From<ThermalSettings>(data, size), a, kind));
    Use(UtilizationPercent(*From<DynamicPstatesInfo>(data, size), a));
    Use(ClockFrequencyMHz(*From<ClockFrequencies>(data, size), a));
    Use(VoltageDomainsMV(*From<VoltageDomainsStatus>(data, size)));

    auto p20 = From<Pstates20>(data, size);
    Use(Pstates20ClockValue(*p20, a, a & 0xF, kind));
    Use(Pstates20BaseVoltageValue(*p20, a, 0, kind));
    Use(Pstates20OverVoltageValue(*p20, a, kind));
    Use(static_cast<int>(VoltageStepUV(From<VoltageStep>(data, size).get(), true, a)));
    auto info = From<CLIENT_CLK_INFO>(data, size);
    auto control = From<VfPointsControl>(data, size);
    int offset = 0;
    Use(ClockDomainValue(*info, a, kind));
    // The mask gives a point index from 0 to 255.
    Use(VfPointWritable(*info, a & 0xFF));
    Use(VfPointOffsetMHz(*info, *control, a & 0xFF, &offset));
    Use(PerfClockValue(*From<PerfClocks>(data, size), a, a & 0xF, kind));
    auto ps = From<PstatesInfo>(data, size);
    Use(PstatesInfoClockMHz(*ps, a, 0));
    Use(PstatesInfoVoltageMV(*ps, a, 0));

    auto power = From<PowerPoliciesInfo>(data, size);
    auto status = From<PowerPoliciesStatus>(data, size);
    Use(PowerInfoValue(*power, a, 0, kind));
    Use(PowerStatusPercent(*status, a));
    // The Prepare calls write into a status record using the counts found in a separate info
    // record, so both records must hold whatever those counts say.
    PreparePowerStatus(status.get(), *power);
    auto thermal = From<ThermalPoliciesInfo>(data, size);
    auto tstatus = From<ThermalPoliciesStatus>(data, size);
    Use(ThermalInfoValue(*thermal, a, 0, kind));
    Use(ThermalStatusValue(*tstatus, a, kind));
    PrepareThermalStatus(tstatus.get(), *thermal);
    Use((FirstThermalEntry(*thermal, a) != nullptr));
    Use((FirstPowerEntry(*power, a) != nullptr));
    auto topo = From<PowerTopologyStatus>(data, size);
    PreparePowerTopologyStatus(topo.get(), *From<PowerTopologyInfo>(data, size));
    Use(PowerTopologyPercent(*topo, a));

    Use(FindCoolerInfo(*From<FanCoolersInfo>(data, size), static_cast<uint32_t>(a)));
    Use(FindCoolerControl(*From<FanCoolersControl>(data, size), static_cast<uint32_t>(a)));
    Use(FanPoliciesUsable(*From<FanPoliciesInfo>(data, size)));
    Use(FindPolicyEntry(*From<FanPoliciesControl>(data, size), static_cast<uint32_t>(a)));
    Use(FindUsableArbiter(*From<FanArbitersInfo>(data, size), static_cast<uint32_t>(a)));
    Use(FindArbiterControl(*From<FanArbitersControl>(data, size), static_cast<uint32_t>(a)));
    auto cooler = From<CoolerSettings>(data, size);
    Use(CoolerSettingsDuty(*cooler, kind));
    Use(CoolerSettingsMode(*cooler, kind));
    return 0;
}
