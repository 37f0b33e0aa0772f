// The report: every reading of the GPU layer, grouped as the panel shows them.
#include <windows.h>

#include <cstdio>

#include "clocks.h"
#include "clock_records.h"
#include "fans.h"
#include "frame_rate_limit.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "gpuinfo.h"
#include "power_thermal.h"

std::string Narrow(const wchar_t* text) {
    char buf[512];
    // The length -1 converts the terminator too, into a 512-byte buffer; text needing more room,
    // or any failed conversion, gives an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, sizeof buf, nullptr, nullptr);
    return n > 0 ? std::string(buf) : std::string();
}

namespace {

// Every generation other than the two named falls to legacy levels.
const char* GenerationName(ClockGeneration g) {
    switch (g) {
    case ClockGeneration::VfCurve: return "VF curve";
    case ClockGeneration::Pstates20: return "P-states 2.0";
    default: return "legacy levels";
    }
}

void PrintIdentity(int gpu) {
    wchar_t text[128];
    wchar_t name[64] = L"";
    // The name buffer starts empty and is printed only when GetFullNameNvAPI reports success.
    std::printf("\nGPU %d: %s\n", gpu + 1, GetFullNameNvAPI(gpu, name) ? Narrow(name).c_str() : "(name unknown)");
    uint32_t dev = 0, sub = 0, rev = 0, ext = 0;
    if (GetPCIIdentifiersNvAPI(gpu, &dev, &sub, &rev, &ext))
        std::printf("  PCI: device %08X  subsystem %08X  revision %02X  ext %08X\n", dev, sub, rev, ext);
    if (GetBIOSVersionNvAPI(gpu, text, 128))
        std::printf("  Video BIOS: %s\n", Narrow(text).c_str());
    // The buffer still holds the BIOS text; resetting it means a bus call that succeeds without
    // writing prints (not shown) instead.
    wcscpy_s(text, L"(not shown)");
    if (GetBusTypeNvAPI(gpu, text, 128))
        std::printf("  Bus: %s\n", Narrow(text).c_str());
    wchar_t ram[32] = L"?";
    // The result is ignored; if nothing is written, the memory type prints as ?.
    GetRamType(gpu, ram, 32);
    // Bus width is the partition count times 64: four partitions print as 256 bit.
    std::printf("  Memory: %d MB %s, bus %d bit\n", GetVideoMemoryNvAPI(gpu), Narrow(ram).c_str(),
                GetPartitionCountNvAPI(gpu) * 64);
    int pipes = GetShaderPipeCountNvAPI(gpu), subPipes = GetShaderSubPipeCountNvAPI(gpu);
    // The note is added when either pipe count is not positive.
    std::printf("  Cores: %d (shader pipes %d, sub-pipes %d%s)\n", GetGpuCoreCount(gpu), pipes, subPipes,
                pipes > 0 && subPipes > 0 ? "" : "; the panel hides the count");
    uint32_t arch = 0, impl = 0, archRev = 0, kind = 0;
    int archStatus = GetArchInfoNvAPI(gpu, &arch, &impl, &archRev);
    // Status 0 is success; any other status is printed in place of the values.
    if (archStatus == 0)
        std::printf("  Architecture: %X, implementation %X, revision %X\n", arch, impl, archRev);
    else
        std::printf("  Architecture: not reported (status %d)\n", archStatus);
    int kindStatus = GetGpuKindNvAPI(gpu, &kind);
    if (kindStatus == 0)
        std::printf("  Kind: %u\n", kind);
    else
        std::printf("  Kind: not reported (status %d)\n", kindStatus);
}

void PrintReadings(int gpu) {
    // Selector 0 gives the reading and selectors 2 and 3 the sensor range, as printed.
    std::printf("  Temperature: %d C (sensor range %d..%d)\n", ReadTemperatureNvAPI(gpu, 0, 0),
                ReadTemperatureNvAPI(gpu, 0, 2), ReadTemperatureNvAPI(gpu, 0, 3));
    std::printf("  Load: graphics %d %%, frame buffer %d %%, video %d %%, bus %d %% (-1: not reported)\n",
                GetUtilizationNvAPI(gpu, 0), GetUtilizationNvAPI(gpu, 4), GetUtilizationNvAPI(gpu, 2),
                GetUtilizationNvAPI(gpu, 3));
    std::printf("  P-state: P%d\n", GetCurrentPstateNvAPI(gpu));
    const struct {
        int domain;
        const char* name;
    } domains[] = {{0, "graphics"}, {4, "memory"}};
    // Domains 0 and 4 are graphics and memory as in apply.cpp; selectors 0, 1 and 2 give the
    // current, base and boost clock.
    for (auto& d : domains)
        std::printf("  Clock %s: %d MHz (base %d, boost %d)\n", d.name, GetAllClockFrequenciesNvAPI(gpu, d.domain, 0),
                    GetAllClockFrequenciesNvAPI(gpu, d.domain, 1), GetAllClockFrequenciesNvAPI(gpu, d.domain, 2));
    std::printf("  Core voltage: %d mV (rails), %d mV (domains) (-1: not reported)\n", getVoltages2(gpu),
                GetVoltageDomainsStatusNvAPI(gpu));
}

void PrintOverclock(int gpu) {
    const struct {
        int domain;
        const char* name;
    } domains[] = {{0, "graphics"}, {4, "memory"}};
    for (auto& d : domains) {
        ClockGeneration g = ChooseClockGeneration(gpu, d.domain);
        std::printf("  Overclock %s: %s", d.name, GenerationName(g));
        // On a VF curve the offset is read from the first point, as in ClockOffset's read-back,
        // and its range with selectors 2 and 3.
        if (g == ClockGeneration::VfCurve) {
            int first = clientClkInfo(gpu, d.domain, 0, 6), last = clientClkInfo(gpu, d.domain, 0, 7);
            std::printf(", offset %d MHz (range %d..%d), points %d..%d\n", clientClkControl(gpu, first),
                        clientClkInfo(gpu, d.domain, 0, 2), clientClkInfo(gpu, d.domain, 0, 3), first, last);
        } else if (g == ClockGeneration::Pstates20) {
            std::printf(", P0 delta %d MHz (range %d..%d), P0 clock %d..%d MHz\n", GetPstates20NvAPI(gpu, d.domain, 0, 0),
                        GetPstates20NvAPI(gpu, d.domain, 0, 2), GetPstates20NvAPI(gpu, d.domain, 0, 3),
                        GetPstates20NvAPI(gpu, d.domain, 0, 8), GetPstates20NvAPI(gpu, d.domain, 0, 9));
        } else if (GetPstatesLevelNvAPI(gpu) == 0) {
            std::printf(", no levels reported\n");
        } else {
            // LegacyPerfLevels picks the 3D and 2D levels from the level count; a 2D level below 0
            // prints as 0 MHz instead of being queried.
            gpurec::LegacyLevels l = gpurec::LegacyPerfLevels(GetPstatesLevelNvAPI(gpu));
            std::printf(", 3D level %d: %d MHz; 2D level %d: %d MHz; P0 clock %d MHz\n", l.level3D,
                        GetClockNvAPI(gpu, d.domain, l.level3D, 0), l.level2D,
                        l.level2D >= 0 ? GetClockNvAPI(gpu, d.domain, l.level2D, 0) : 0,
                        GetPstatesClockNvAPI(gpu, 0, d.domain));
        }
    }
    // Voltage control is chosen on its own, apart from the clock generation of either domain.
    switch (ChooseVoltageControl(gpu)) {
    case VoltageControl::BoostPercent:
        std::printf("  Voltage boost: %d %%\n", getPercentOV(gpu));
        break;
    case VoltageControl::Pstates20BaseDelta:
        std::printf("  Voltage: P0 base delta %d mV (range %d..%d), voltage %d mV\n",
                    GetPstates20VoltageNvAPI(gpu, 0, 0, 0), GetPstates20VoltageNvAPI(gpu, 0, 0, 2),
                    GetPstates20VoltageNvAPI(gpu, 0, 0, 3), GetPstates20VoltageNvAPI(gpu, 0, 0, 1));
        break;
    default:
        std::printf("  Voltage: no boost control; P0 voltage %d mV\n", GetPstatesVoltageNvAPI(gpu, 0, 0));
        break;
    }
    // Over-voltage is printed for every card, whatever the two switches above chose.
    std::printf("  Over-voltage: %d mV (range %d..%d)\n", GetPstates20VoltageMaxNvAPI(gpu, 0, 0),
                GetPstates20VoltageMaxNvAPI(gpu, 0, 2), GetPstates20VoltageMaxNvAPI(gpu, 0, 3));
}

void PrintPowerThermal(int gpu) {
    // A default above 0 is taken as a power target being present; the linked temperature line
    // appears only when GetPowerTempLink succeeds.
    int def = ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 1);
    if (def > 0) {
        int target = ClientPowerPoliciesGetStatusNvAPI(gpu, 0);
        std::printf("  Power target: %d %% (default %d, range %d..%d), drawn %d %%\n", target, def,
                    ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 2), ClientPowerPoliciesGetInfoNvAPI(gpu, 0, 0, 3),
                    ClientPowerTopologyGetStatusNvAPI(gpu, 0));
        float linked = 0;
        if (GetPowerTempLink(gpu, 0, 1, static_cast<float>(target), &linked))
            std::printf("  Linked temperature at %d %%: %.2f C\n", target, linked);
    } else {
        std::printf("  Power target: none\n");
    }
    // Thermal policy 1 is shown only if its default, selector 1, is above 0; otherwise the
    // function stops here.
    if (ClientThermalPoliciesGetInfo(gpu, 1, 0, 1) <= 0) {
        std::printf("  Temperature target: none\n");
        return;
    }
    std::printf("  Temperature target: %d C (default %d, range %d..%d), priority %d, flag %d\n",
                ClientThermalPoliciesGetInfo(gpu, 1, 0, 0), ClientThermalPoliciesGetInfo(gpu, 1, 0, 1),
                ClientThermalPoliciesGetInfo(gpu, 1, 0, 2), ClientThermalPoliciesGetInfo(gpu, 1, 0, 3),
                ClientThermalPoliciesGetInfo(gpu, 1, 0, 5), ClientThermalPoliciesGetInfo(gpu, 1, 0, 4));
}

void PrintFans(int gpu) {
    // Selector 10 gives the fan count; 0 leads to the older-interface check below.
    int count = GetFanSpeedNvAPI(gpu, 1, 10);
    // The older interface reports a default policy; it has no fan count.
    bool older = count == 0 && GetFanSpeedModeNvAPI(gpu, 1, 1) != 0;
    if (count > 0)
        std::printf("  Fans: %d (fan-cooler interface); card tachometer %d RPM\n", count, GetTachReadingNvAPI(gpu, 1));
    else if (older)
        std::printf("  Fans: older cooler interface (cooler 0); card tachometer %d RPM\n", GetTachReadingNvAPI(gpu, 1));
    else {
        std::printf("  Fans: none reported\n");
        return;
    }
    int shown = count > 0 ? count : 1;
    // Fan ids are 1-based and at most three are listed, even when the count is higher.
    for (int fanId = 1; fanId <= shown && fanId <= 3; ++fanId) {
        std::printf("  Fan %d: duty %d %% (range %d..%d), %s, %d RPM (limits %d..%d)", fanId,
                    GetFanSpeedNvAPI(gpu, fanId, 0), GetFanSpeedNvAPI(gpu, fanId, 2), GetFanSpeedNvAPI(gpu, fanId, 3),
                    GetFanSpeedModeNvAPI(gpu, fanId, 0) ? "manual" : "automatic", GetTachReadingNvAPI(gpu, fanId, 0),
                    GetTachReadingNvAPI(gpu, fanId, 2), GetTachReadingNvAPI(gpu, fanId, 3));
        int stop = 0;
        // The fan-stop state is appended only when the query returns 0.
        if (getFanArbiterControl(gpu, fanId, &stop) == 0)
            std::printf(", fan stop %s", stop ? "allowed" : "off");
        std::printf("\n");
        FanCurvePoint p[3];
        bool curve = true;
        // Three curve points are read, stopping at the first failure; the curve line appears only
        // if all three succeed.
        for (int i = 0; i < 3 && curve; ++i)
            curve = getFanPolicyControlNvAPI(gpu, fanId, 0, i, &p[i]) == 0;
        if (curve)
            std::printf("    driver curve: %d C %d RPM / %d C %d RPM / %d C %d RPM\n", p[0].x, p[0].y, p[1].x, p[1].y,
                        p[2].x, p[2].y);
    }
}

} // namespace

void PrintDriver() {
    wchar_t text[64] = L"";
    std::printf("Driver: %s\n", GetDriverVersionNvAPI(text, 64) ? Narrow(text).c_str() : "(not available)");
    GetOSVersionText(text, 64);
    std::printf("System: %s\n", Narrow(text).c_str());
    // The frame-rate limit is driver-wide, so it prints once and only when at least one GPU
    // exists.
    if (GetGpuCount() > 0)
        std::printf("Frame-rate limit: %d fps (0: none)\n", dump_frl());
}

void PrintGpu(int gpu) {
    PrintIdentity(gpu);
    PrintReadings(gpu);
    PrintOverclock(gpu);
    PrintPowerThermal(gpu);
    PrintFans(gpu);
}
