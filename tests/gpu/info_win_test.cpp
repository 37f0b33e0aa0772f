// Identity and readings against the virtual card.
#include <gtest/gtest.h>

#include "gpu_info.h"
#include "gpu_table.h"
#include "virtual_card.h"

// Identity calls against a one-GPU virtual card return 1 on success. The device ID and the BIOS
// base 95.02.1F.00 are not set here and come from the card as it starts.
TEST(GpuInfo, IdentityTexts) {
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.pci.subsystem", "0x16101462");
    Set("gpu0.pci.revision", "0xA1");
    Set("driver.version", 47214);
    wchar_t text[64];
    ASSERT_EQ(GetFullNameNvAPI(0, text), 1);
    EXPECT_STREQ(text, L"Virtual GeForce 0");
    uint32_t dev = 0, sub = 0, rev = 0;
    // The fourth out-pointer may be null.
    ASSERT_EQ(GetPCIIdentifiersNvAPI(0, &dev, &sub, &rev, nullptr), 1);
    EXPECT_EQ(dev, 0x268410DEu);
    EXPECT_EQ(sub, 0x16101462u);
    EXPECT_EQ(rev, 0xA1u);
    ASSERT_EQ(GetBIOSVersionNvAPI(0, text, 64), 1);
    EXPECT_STREQ(text, L"95.02.1F.00.A7");
    // With that driver status faulted, only the OEM revision byte falls back to 00 and the rest of
    // the version still prints.
    Set("fault.status.2D43FB31", -1);   // no OEM revision: 00
    ASSERT_EQ(GetBIOSVersionNvAPI(0, text, 64), 1);
    EXPECT_STREQ(text, L"95.02.1F.00.00");
    ASSERT_EQ(GetDriverVersionNvAPI(text, 64), 1);
    EXPECT_STREQ(text, L"472.14");
    ASSERT_EQ(GetBusTypeNvAPI(0, text, 64), 1);
    EXPECT_STREQ(text, L"PCI Express x16");
    // Bus type 2 has no text, so the call still returns 1 but leaves the buffer as it was, just as
    // BusTypeText returns false.
    Set("gpu0.bus.type", 2);
    wcscpy(text, L"unchanged");
    ASSERT_EQ(GetBusTypeNvAPI(0, text, 64), 1);
    EXPECT_STREQ(text, L"unchanged");
    ASSERT_EQ(GetRamType(0, text, 64), 1);
    EXPECT_STREQ(text, L"GDDR6");
    Set("gpu0.memory.type", 17);
    ASSERT_EQ(GetRamType(0, text, 64), 1);
    EXPECT_STREQ(text, L"-");
    // The same half-up rounding as FrameBufferMB, reached through the card's memory size.
    struct {
        long long kb;
        int mb;
    } memory[] = {{1048063, 1023}, {1048064, 1024}};
    for (auto& m : memory) {
        Set("gpu0.memory.kb", m.kb);
        EXPECT_EQ(GetVideoMemoryNvAPI(0), m.mb);
    }
}

TEST(GpuInfo, CountsArchitectureAndKind) {
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.cores", 7680);
    Set("gpu0.pipes", 4);
    Set("gpu0.subpipes", 2);
    Set("gpu0.partitions", 4);
    Set("gpu0.arch", "0x190");
    Set("gpu0.impl", "0x4");
    Set("gpu0.arch_rev", "0xA1");
    Set("gpu0.kind", 1);
    EXPECT_EQ(GetGpuCoreCount(0), 7680);
    EXPECT_EQ(GetShaderPipeCountNvAPI(0), 4);
    EXPECT_EQ(GetShaderSubPipeCountNvAPI(0), 2);
    EXPECT_EQ(GetPartitionCountNvAPI(0), 4);
    // The card's default link is x16, matching the bus text in the identity test.
    EXPECT_EQ(GetCurrentPCIEDownstreamWidthNvAPI(0), 16);
    uint32_t arch = 0, rev = 0, kind = 0;
    // Unlike the text calls, these return 0 on success, and the out-pointers they are given as
    // null are skipped.
    EXPECT_EQ(GetArchInfoNvAPI(0, &arch, nullptr, &rev), 0);
    EXPECT_EQ(arch, 0x190u);
    EXPECT_EQ(rev, 0xA1u);
    EXPECT_EQ(GetGpuKindNvAPI(0, &kind), 0);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(GetGpuKindNvAPI(0, nullptr), 0);
}

TEST(GpuInfo, ReadingsAndTheirVersions) {
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.temp", "61.9");
    Set("gpu0.temp.min", 5);
    Set("gpu0.temp.max", 93);
    Set("gpu0.usage0", 55);
    Set("gpu0.usage1", 22);
    Set("gpu0.usage.mask", "0x3");
    Set("gpu0.pstate", 2);
    Set("gpu0.clock.graphics.base_khz", 1605000);
    Set("gpu0.clock.graphics.boost_khz", 2520999);
    Set("gpu0.clock.memory.base_khz", 10501000);
    Set("gpu0.voltage.uv", 1081250);
    Set("gpu0.voltage.domains", 1);

    // Temperatures come back as whole degrees, truncated (61.9 gives 61). Kind 0 is the current
    // reading, 2 the minimum and 3 the maximum.
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 61);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 2), 5);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 3), 93);
    // Mask 0x3 marks slots 0 and 1 present. Domain 4 maps to slot 1, so it reads 22, and domain
    // 2's slot is absent.
    EXPECT_EQ(GetUtilizationNvAPI(0, 0), 55);
    EXPECT_EQ(GetUtilizationNvAPI(0, 4), 22);
    EXPECT_EQ(GetUtilizationNvAPI(0, 2), -1);   // slot absent
    EXPECT_EQ(GetUtilizationNvAPI(0, 1), -1);
    EXPECT_EQ(GetCurrentPstateNvAPI(0), 2);
    // The last argument picks base (1), boost (2) or current (0). kHz are truncated, so 2520999
    // gives 2520.
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, 0, 1), 1605);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, 0, 2), 2520);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, 4, 1), 10501);
    const int current = GetAllClockFrequenciesNvAPI(0, 0, 0);
    EXPECT_GT(current, 0);
    EXPECT_EQ(getVoltages2(0), 1081);
    EXPECT_EQ(GetVoltageDomainsStatusNvAPI(0), 1081);
    // A nonzero field at 36 zeroes the rails reading, as VoltageRailsMV does.
    Set("gpu0.voltage.rails_field36", 1);
    EXPECT_EQ(getVoltages2(0), 0);
    Set("gpu0.voltage.domains", 0);
    EXPECT_EQ(GetVoltageDomainsStatusNvAPI(0), -1);

    // Drivers that know only older records answer them.
    Set("driver.ver.thermal_settings", 1);
    // With the newer record versions refused, the same values still come back, so the calls fall
    // back to version 1 of both records.
    Set("driver.ver.clock_frequencies", 1);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 3), 93);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, 0, 0), current);
}

// Runs against the real OS and can check only agreement: the text starts with "Microsoft ", and
// Windows 11 detection matches the name.
TEST(GpuInfo, WindowsVersion) {
    wchar_t text[64];
    EXPECT_EQ(GetOSVersionText(text, 64), 1);
    std::wstring t = text;
    EXPECT_EQ(t.rfind(L"Microsoft ", 0), 0u);
    EXPECT_EQ(IsWindows11OrLater(), t == L"Microsoft Windows 11 ");
}
