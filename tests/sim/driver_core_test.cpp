// The driver functions over every scenario, with records of exactly the size
// their version word gives: under the sanitizers any read or write beyond a
// record's end fails here. Portable.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "driver.h"
#include "scenario.h"

namespace vgpu {
namespace {

// Reads the whole file as raw bytes into text. It returns false only when the file cannot be
// opened, and then text is left untouched.
bool ReadFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Builds a State straight from a scenario file, without loading the DLL. It reads the file,
// expands its includes from the .part files in the same folder, then applies the expanded text.
// EXPECT is used instead of ASSERT because gtest's ASSERT macros can only be used in functions
// returning void. So a failed step reports an error but still returns a partly filled state.
std::unique_ptr<State> LoadScenarioFile(const std::string& name)
{
    std::unique_ptr<State> s(new State);
    // The whole State is zeroed first, so any field the scenario text does not set reads as zero.
    std::memset(static_cast<void*>(s.get()), 0, sizeof(State));
    // The scenario folder comes from the SIM_SCENARIOS macro given to the build.
    std::string folder = SIM_SCENARIOS, text, expanded, error;
    EXPECT_TRUE(ReadFile(folder + "/" + name + ".scenario", &text)) << name;
    // Resolves an include name to folder/name.part, in the same folder as the scenarios.
    auto parts = [&](const std::string& part, std::string* out) { return ReadFile(folder + "/" + part + ".part", out); };
    EXPECT_TRUE(ExpandIncludes(text, parts, &expanded, &error)) << error;
    EXPECT_TRUE(ApplyScenarioText(*s, name, expanded, &error)) << error;
    return s;
}

// One getter with the version word written at offset 0 and the exact byte count allocated for it.
// The word's low 16 bits carry the size and the high bits the version. For example, 0x20010 means
// 16 bytes at version 2.
struct Known {
    nv::RecordFn fn;
    uint32_t word, size;
};

// Each getter appears once per record version it serves. For example, GetPstates20 is listed at
// 0x31CF8 and 0x21CF8 (7416 bytes, versions 3 and 2) and at 0x11C94 (7316 bytes, version 1). The
// 88844-byte VF status word is 0x35B0C because 88844 is 0x15B0C, and its bit 16 spills into the
// version field.
const Known kRecords[] = {
    {nv::GetArchInfo, 0x20010, 16},          {nv::GetDynamicPstatesInfoEx, 0x10048, 0x48},
    {nv::GetAllClockFrequencies, 0x30108, 0x108}, {nv::GetAllClockFrequencies, 0x10108, 0x108},
    {nv::GetVoltageRailsStatus, 0x1004C, 0x4C}, {nv::GetVoltageDomainsStatus, 0x1008C, 0x8C},
    {nv::GetPstates20, 0x31CF8, 7416},       {nv::GetPstates20, 0x21CF8, 7416},
    {nv::GetPstates20, 0x11C94, 7316},       {nv::GetVoltageStep, 0x1008C, 0x8C},
    {nv::GetClockDomainsInfo, 0x10928, 2344}, {nv::GetVfPointsInfo, 0x1182C, 6188},
    {nv::GetVfPointsControl, 0x22420, 9248},  {nv::GetVfPointsStatus, 0x35B0C, 88844},
    {nv::GetVfPointsStatus, 0x21C28, 7208},   {nv::GetVfPointsStatus, 0x11C28, 7208},
    {nv::GetVoltageBoost, 0x10028, 40},       {nv::GetPowerPoliciesInfo, 0x208C8, 2248},
    {nv::GetPowerPoliciesInfo, 0x100B8, 184}, {nv::GetPowerPoliciesStatus, 0x20558, 1368},
    {nv::GetPowerTopologyInfo, 0x10018, 24},  {nv::GetPowerTopologyStatus, 0x10048, 72},
    {nv::GetThermalPoliciesInfo, 0x30578, 1400}, {nv::GetThermalPoliciesInfo, 0x20068, 104},
    {nv::GetThermalPoliciesInfo, 0x10058, 88}, {nv::GetThermalPoliciesStatus, 0x30548, 1352},
    {nv::GetFanCoolersInfo, 0x1062C, 0x62C},  {nv::GetFanCoolersStatus, 0x106A8, 0x6A8},
    {nv::GetFanCoolersControl, 0x105AC, 0x5AC}, {nv::GetFanPoliciesInfo, 0x2004C, 0x4C},
    {nv::GetFanPoliciesInfo, 0x1003C, 0x3C},  {nv::GetFanPoliciesControl, 0x200DC, 220},
    {nv::GetFanPoliciesControl, 0x10038, 0x38}, {nv::GetFanArbitersInfo, 0x10524, 0x524},
    {nv::GetFanArbitersControl, 0x10124, 0x124}, {nv::GetIllumZones, 0x1194C, 6476},
};

// Same as kRecords for getters that take an extra argument, which is passed as listed.
const struct {
    nv::ArgRecordFn fn;
    uint32_t arg, word, size;
} kArgRecords[] = {
    {nv::GetThermalSettings, 15, 0x20044, 0x44}, {nv::GetThermalSettings, 0, 0x10044, 0x44},
    {nv::GetPstatesInfo, 0, 0x32494, 0x2494},     {nv::GetPstatesInfo, 0, 0x11890, 0x1890},
    {nv::GetPerfClocks, 0xFFFFFFFF, 0x22A74, 0x2A74}, {nv::GetPerfClocks, 0xFFFFFFFF, 0x12A74, 0x2A74},
    {nv::GetCoolerSettings, 7, 0x40558, 0x558},   {nv::GetCoolerSettings, 7, 0x30508, 0x508},
};

class EveryScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryScenario, GettersStayInsideTheirRecordsAndGetsFeedSets)
{
    // The state is built in-process and the nv functions are called on it directly, not through
    // the DLL.
    auto s = LoadScenarioFile(GetParam());
    // A scenario with no GPU, such as nogpu, makes no calls at all.
    for (uint32_t g = 0; g < s->gpuCount; ++g) {
        for (const Known& k : kRecords) {
            std::vector<uint8_t> r(k.size, 0);
            std::memcpy(r.data(), &k.word, 4);
            // These two getters take a 32-byte point mask right after the version word. Filling it
            // makes them write every point entry, so the far end of the record is reached.
            if (k.fn == nv::GetVfPointsControl || k.fn == nv::GetVfPointsStatus)
                std::memset(r.data() + 4, 0xFF, 32);   // the mask: every point
            // 0, -104 and -9 are all accepted, since some scenarios lack an interface or a record
            // version. Any other status fails, and so does any write past the record under the
            // sanitizers.
            int32_t status = k.fn(*s, int(g), r.data());
            EXPECT_TRUE(status == 0 || status == -104 || status == -9)
                << std::hex << k.word << " status " << std::dec << status;
        }
        for (const auto& k : kArgRecords) {
            std::vector<uint8_t> r(k.size, 0);
            std::memcpy(r.data(), &k.word, 4);
            int32_t status = k.fn(*s, int(g), k.arg, r.data());
            EXPECT_TRUE(status == 0 || status == -104 || status == -9) << std::hex << k.word << " " << std::dec << status;
        }
        // What a get answers, a set takes back unchanged.
        const struct {
            nv::RecordFn get, set;
            uint32_t word, size;
        } pairs[] = {{nv::GetFanCoolersControl, nv::SetFanCoolersControl, 0x105AC, 0x5AC},
                     {nv::GetFanArbitersControl, nv::SetFanArbitersControl, 0x10124, 0x124},
                     {nv::GetFanPoliciesControl, nv::SetFanPoliciesControl, 0x200DC, 220},
                     {nv::GetIllumZones, nv::SetIllumZones, 0x1194C, 6476},
                     {nv::GetVoltageBoost, nv::SetVoltageBoost, 0x10028, 40}};
        for (const auto& p : pairs) {
            std::vector<uint8_t> r(p.size, 0);
            std::memcpy(r.data(), &p.word, 4);
            // A get that fails, for example where the interface is absent, leaves nothing to send
            // back, so its set is skipped.
            if (p.get(*s, int(g), r.data()) != 0) continue;
            int32_t status = p.set(*s, int(g), r.data());
            // The set may also answer -217, which is tolerated here.
            EXPECT_TRUE(status == 0 || status == -217) << std::hex << p.word << " " << std::dec << status;
        }
    }
}

// Every scenario listed runs the whole test once per GPU it holds.
INSTANTIATE_TEST_SUITE_P(Scenarios, EveryScenario,
                         ::testing::Values("default", "pstates20", "legacy", "zones", "multi", "nogpu", "debug",
                                           "initfail", "olddriver", "nocoolers"));

} // namespace
} // namespace vgpu
