// The driver binding and the GPU table against the virtual card.
#include <gtest/gtest.h>

#include <windows.h>

#include "clocks.h"
#include "fans.h"
#include "frame_rate_limit.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "i2c.h"
#include "nvapi_binding.h"
#include "power_thermal.h"
#include "virtual_card.h"

// Loads the driver binding, then checks three things in order: where the DLL came from, that
// function lookups are resolved once and reused, and that nothing resolves or runs once the
// binding is unloaded.
TEST(GpuBinding, TheDriverComesFromTheSystemDirectory) {
    ASSERT_TRUE(LoadNvAPI());
    HMODULE loaded = GetModuleHandleW(L"nvapi64.dll");
    ASSERT_NE(loaded, nullptr);
    wchar_t path[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetModuleFileNameW(loaded, path, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    // The compare covers only wcslen(system) characters and ignores letter case, so it passes
    // exactly when the loaded module's path begins with the system directory; a copy found
    // anywhere else on the search path fails it.
    EXPECT_EQ(_wcsnicmp(path, system, wcslen(system)), 0) << "loaded from elsewhere";
    // Each ID resolves once and stays: the same pointer every time.
    void* first = NvApiFunction(nvid::kGetFullName);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(NvApiFunction(nvid::kGetFullName), first);
    // An ID with no function behind it yields null instead of a pointer.
    EXPECT_EQ(NvApiFunction(0x12345678), nullptr);
    // Unloading drops the resolved pointers as well. Lookups that succeeded above now return null,
    // and a call returns kNvNoImplementation instead of reaching the driver.
    UnloadNvAPI();
    EXPECT_FALSE(IsNvAPILoaded());
    EXPECT_EQ(NvApiFunction(nvid::kGetFullName), nullptr);
    EXPECT_EQ(NvApiCall(nvid::kInitialize), gpurec::kNvNoImplementation);
}

// Card 0 is in compute mode, so the table lists cards 1 and 2 first and card 0 last. Index 0
// therefore names card 1, and card 0 ends up at index 2.
TEST(GpuTable, DisplayGpusFirstThenComputeGpus) {
    Set("gpus", 3);
    for (int g = 0; g < 3; ++g)
        DescribeCard(g);
    Set("gpu0.tcc", 1);   // a compute-mode card listed first by the machine
    ASSERT_EQ(InitializeNvAPI(), 3u);
    wchar_t name[64];
    const wchar_t* expected[] = {L"Virtual GeForce 1", L"Virtual GeForce 2", L"Virtual GeForce 0"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GetFullNameNvAPI(i, name), 1);
        EXPECT_STREQ(name, expected[i]) << i;
    }
    // A full name reports 0 for an index past the three entries or below zero, and GetGpuHandle
    // gives no handle past the end.
    EXPECT_EQ(GetFullNameNvAPI(3, name), 0);
    EXPECT_EQ(GetFullNameNvAPI(-1, name), 0);
    EXPECT_EQ(GetGpuHandle(3), nullptr);
}

// Card 1 is the compute-mode card, and the fault key makes one enumeration step return -1. A count
// of 1 with card 1 as index 0 shows that only the other card was skipped; the initialization as a
// whole did not fail.
TEST(GpuTable, EnumerationFailuresSkipOnlyTheirGpus) {
    Set("gpus", 2);
    DescribeCard(0);
    DescribeCard(1);
    Set("gpu1.tcc", 1);
    Set("fault.status.E5AC921F", -1);
    EXPECT_EQ(InitializeNvAPI(), 1u);
    wchar_t name[64];
    ASSERT_EQ(GetFullNameNvAPI(0, name), 1);
    EXPECT_STREQ(name, L"Virtual GeForce 1");
}

// Every wrapper with its failure value, for a machine without a usable GPU.
void ExpectEveryWrapperFails(int gpu) {
    // The text is pre-filled with "keep" and the numbers with 7, so the checks below also prove
    // that a failing wrapper leaves its out-parameters untouched.
    wchar_t text[64] = L"keep";
    uint32_t a = 7, b = 7, c = 7, d = 7;
    EXPECT_EQ(GetFullNameNvAPI(gpu, text), 0);
    EXPECT_EQ(GetPCIIdentifiersNvAPI(gpu, &a, &b, &c, &d), 0);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(GetBIOSVersionNvAPI(gpu, text, 64), 0);
    EXPECT_EQ(GetBusTypeNvAPI(gpu, text, 64), 0);
    EXPECT_EQ(GetRamType(gpu, text, 64), 0);
    EXPECT_STREQ(text, L"keep");
    EXPECT_EQ(GetCurrentPCIEDownstreamWidthNvAPI(gpu), 0);
    EXPECT_EQ(GetVideoMemoryNvAPI(gpu), 0);
    EXPECT_EQ(GetGpuCoreCount(gpu), 0);
    EXPECT_EQ(GetShaderPipeCountNvAPI(gpu), 0);
    EXPECT_EQ(GetShaderSubPipeCountNvAPI(gpu), 0);
    EXPECT_EQ(GetPartitionCountNvAPI(gpu), 0);
    // These two wrappers report failure as a nonzero status, unlike the readers above that return
    // 0.
    EXPECT_NE(GetArchInfoNvAPI(gpu, &a, &b, &c), 0);
    EXPECT_NE(GetGpuKindNvAPI(gpu, &a), 0);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(ReadTemperatureNvAPI(gpu, 0, 0), 0);
    // Utilization and the voltage reads fail with -1 rather than 0.
    EXPECT_EQ(GetUtilizationNvAPI(gpu, 0), -1);
    EXPECT_EQ(GetCurrentPstateNvAPI(gpu), 0);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(gpu, 0, 0), 0);
    EXPECT_EQ(getVoltages2(gpu), -1);
    EXPECT_EQ(GetVoltageDomainsStatusNvAPI(gpu), -1);

    EXPECT_EQ(GetPstates20NvAPI(gpu, 0, 0, 3), 0);
    EXPECT_EQ(SetPstates20NvAPI(gpu, 0, 0, 50), 0);
    EXPECT_EQ(GetPstates20VoltageNvAPI(gpu, 0, 0, 3), 0);
    EXPECT_EQ(SetPstates20VoltageNvAPI(gpu, 0, 0, 50), 0);
    EXPECT_EQ(GetPstates20VoltageMaxNvAPI(gpu, 0, 3), 0);
    EXPECT_EQ(SetPstates20VoltageMaxNvAPI(gpu, 0, 50), 0);
    EXPECT_EQ(clientClkInfo(gpu, 0, 0, 3), 0);
    EXPECT_EQ(clientClkControl(gpu, 0), 0);
    // This wrapper fails with 1, as the fan policy and arbiter getters below do, rather than 0.
    EXPECT_EQ(clientClkVfPointOffset(gpu, 0, 50), 1);
    // On failure the returned result keeps its read flag false.
    EXPECT_FALSE(SetVfDomainOffset(gpu, 0, 50).read);
    EXPECT_EQ(getPercentOV(gpu), -1);
    EXPECT_EQ(modify_pctov(gpu, 50), -1);
    EXPECT_EQ(GetClockNvAPI(gpu, 0, 0, 0), 0);
    EXPECT_EQ(SetClockNvAPI(gpu, 0, 0, 500), 0);
    EXPECT_EQ(GetPstatesLevelNvAPI(gpu), 0);
    EXPECT_EQ(GetPstatesClockNvAPI(gpu, 0, 0), 0);
    EXPECT_EQ(GetPstatesVoltageNvAPI(gpu, 0, 0), 0);

    float celsius = -5;
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 1), 0);
    EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(gpu, 0), 0);
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(gpu, 0, 100), 0);
    EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(gpu, 0), 0);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(gpu, 1, 0, 1), 0);
    EXPECT_EQ(ClientThermalPoliciesSetStatus(gpu, 1, 83.0f), 0);
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(gpu, 1, 1), 0);
    EXPECT_EQ(GetPowerTempLink(gpu, 0, 1, 100.0f, &celsius), 0);
    EXPECT_EQ(celsius, -5);

    FanCurvePoint point{7, 7};
    int flag = 7;
    EXPECT_EQ(GetFanSpeedNvAPI(gpu, 1, 0), 0);
    EXPECT_EQ(GetFanSpeedModeNvAPI(gpu, 1, 0), 0);
    EXPECT_EQ(GetTachReadingNvAPI(gpu, 1), 0);
    EXPECT_EQ(GetTachReadingNvAPI(gpu, 1, 3), 0);
    EXPECT_EQ(SetFanSpeedNvAPI(gpu, 1, 1, 50), 0);
    // The results of these two calls are not checked. They run so that the caller's driver call
    // count can show they did not reach the driver.
    SetFanCurveNvAPI(gpu, 30, 30, 1000, 60, 50, 2000, 80, 100, 3000, 0);
    EXPECT_EQ(getFanPolicyControlNvAPI(gpu, 1, 0, 0, &point), 1);
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(gpu, 1), 1);
    EXPECT_EQ(getFanArbiterControl(gpu, 1, &flag), 1);
    EXPECT_EQ(flag, 7);
    setFanArbiterControl(gpu, 1, 0);
}

// Each case starts from a present, initialized driver and a machine of c.gpus cards, then breaks
// one key and reloads the binding. InitializeNvAPI must then find no GPUs, and no wrapper may
// touch the driver.
TEST(GpuTable, WithoutGpusNothingReachesTheDriver) {
    struct Case {
        const char* key;
        const char* value;
        int gpus;
    } cases[] = {
        {"driver.present", "0", 1},   // the DLL refuses to load
        {"driver.init", "fail", 1},   // NvAPI_Initialize fails
        {"gpus", "0", 0},             // a driver without GPUs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Drops the binding and table left by the previous case or test before the driver keys are
        // reset.
        ShutdownNvAPI();
        Set("driver.present", 1);
        Set("driver.init", "ok");
        StartMachine(c.gpus);
        Set(c.key, c.value);
        ShutdownNvAPI();   // the DLL is loaded afresh, as at the start of a program
        ASSERT_EQ(InitializeNvAPI(), 0u);
        // Snapshot of the driver call counter. No wrapper below, for index 0, 1 or -1, may advance
        // it.
        uint64_t calls = NvApiCallCount();
        for (int gpu : {0, 1, -1})
            ExpectEveryWrapperFails(gpu);
        wchar_t text[32] = L"keep";
        EXPECT_EQ(GetDriverVersionNvAPI(text, 32), 0);
        EXPECT_EQ(dump_frl(), 0);
        EXPECT_EQ(modify_frl(60), 0);
        EXPECT_EQ(NvApiCallCount(), calls) << "a wrapper called the driver";
        // The I2C wrappers do reach a loaded driver with an empty handle;
        // without one they fail all the same.
        uint8_t data[2] = {};
        // These run after the counter check, so their calls into a loaded driver do not count
        // against the wrappers above.
        EXPECT_EQ(I2CReadNvAPI(0, data, 0x92, 0x60, 1, 2, 1), 0);
        EXPECT_EQ(I2CWriteNvAPI(0, data, 0x92, 0x60, 1, 2, 1), 0);
    }
}

namespace {
int g_boxes = 0;
std::wstring g_boxText, g_boxCaption;
// Stands in for the message box: it counts each showing and keeps the last text and caption for
// the checks.
void CountBox(const wchar_t* text, const wchar_t* caption) {
    ++g_boxes;
    g_boxText = text;
    g_boxCaption = caption;
}
} // namespace

// Debug mode on card 0 makes every set call a refusal. An armed warning shows one box per apply,
// however many calls of that apply are refused.
TEST(GpuTable, DebugModeRefusalIsShownOncePerApply) {
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.debug", 1);
    SetDebugModeBox(&CountBox);
    ArmDebugModeWarning(1);
    g_boxes = 0;

    // Two refused set calls of one apply: one message.
    EXPECT_EQ(clientClkVfPointOffset(0, 10, 50), 1);
    VfDomainOffsetResult r = SetVfDomainOffset(0, 0, 50);
    EXPECT_EQ(r.written, 0);
    // 127 refusals match the graphics domain's points 0 through 126 that DescribeCard sets, and
    // none of them is written.
    EXPECT_EQ(r.failed, 127);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(g_boxCaption, L"NVIDIA Control Panel - Debug Mode");
    EXPECT_EQ(g_boxText, L"GPU is in \"Debug Mode\", overclock(OC) is NOT allowed.\nTo exit the \"Debug Mode\", please "
                         L"uncheck the option in\n\n NVIDIA Control Panel -> Help -> Debug Mode\n");
    // The refused point offset never reached the card: the machine's key for point 10 is still 0.
    EXPECT_EQ(GetInt("gpu0.vf.p10.offset_khz"), 0);

    // The next apply re-arms it.
    ArmDebugModeWarning(1);
    EXPECT_EQ(clientClkVfPointOffset(0, 10, 50), 1);
    EXPECT_EQ(g_boxes, 2);
    // With the warning disarmed, a further refusal shows no box, so the count stays at 2.
    ArmDebugModeWarning(0);
    EXPECT_EQ(clientClkVfPointOffset(0, 10, 50), 1);
    EXPECT_EQ(g_boxes, 2);

    // The check itself: only -217 is a debug-mode refusal.
    ArmDebugModeWarning(1);
    EXPECT_EQ(CheckDebugModeStatus(-5, "test"), 0);
    EXPECT_EQ(CheckDebugModeStatus(0, "test"), 0);
    EXPECT_EQ(g_boxes, 2);
    // Only after the warning is re-armed does -217 return 1 and show the third box.
    EXPECT_EQ(CheckDebugModeStatus(-217, "test"), 1);
    EXPECT_EQ(g_boxes, 3);
    // Unhooks the counter so that refusals in later tests do not show up in g_boxes.
    SetDebugModeBox(nullptr);
}

// CheckNvStatus returns 0 only for status 0 and 1 for any other, negative or positive. The failure
// kept is the latest one, so -104 is replaced by 5 together with its signature.
TEST(GpuTable, StatusCheckKeepsTheLastFailureOfTheThread) {
    EXPECT_EQ(CheckNvStatus(0, "ok"), 0);
    EXPECT_EQ(CheckNvStatus(-104, "int __cdecl X(int)"), 1);
    EXPECT_EQ(CheckNvStatus(5, "int __cdecl Y(int)"), 1);
    NvFailure f = LastNvFailure();
    EXPECT_EQ(f.status, 5);
    EXPECT_STREQ(f.signature, "int __cdecl Y(int)");
}
