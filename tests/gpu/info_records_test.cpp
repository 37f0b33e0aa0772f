/*
 * Checks, without a driver, the gpurec helpers that turn raw driver records into numbers and text.
 * Each record test zero-fills a record, writes little-endian fields at byte offsets with PutU32
 * and PutU8, then calls a reader and compares the result. The byte offsets are what is pinned
 * down, so a shifted record layout shows up as a wrong value. The text tests cover the driver,
 * BIOS, bus, memory and Windows version strings. The last test drives QueryWithFallback with a
 * scripted driver callback to fix its retry rules.
 */
#include <gtest/gtest.h>

#include <memory>

#include "info_records.h"
#include "record_bytes.h"
#include "record_query.h"

using namespace gpurec;

TEST(GpuInfoText, DriverBiosBusAndMemoryTexts) {
    // The expected text is the number over 100, a dot, then the remainder as two digits: 47214
    // gives 472 and 14, and 38500 keeps its trailing zeros.
    EXPECT_EQ(DriverVersionText(47214), "472.14");
    EXPECT_EQ(DriverVersionText(38500), "385.00");
    EXPECT_EQ(DriverVersionText(53141), "531.41");
    EXPECT_EQ(DriverVersionText(9905), " 99.05");   // three-wide major, as the panel lays it out

    // The four bytes of the first word are printed most significant first (94, 02, 1F, 00), then
    // only the low byte of the second argument (0x1234A7 gives A7).
    EXPECT_EQ(BiosVersionText(0x94021F00, 0x1234A7), "94.02.1F.00.A7");

    // The written field is what BusTypeText returns. Bus 2 returns false and leaves the text
    // alone. Only bus 3 adds a lane count, even when it is zero. Every other value, including a
    // negative one, gives "Unknown".
    struct BusCase {
        int32_t bus;
        int lanes;
        bool written;
        const char* text;
    } buses[] = {{1, 0, true, "PCI"},     {3, 16, true, "PCI Express x16"}, {3, 0, true, "PCI Express x0"},
                 {4, 0, true, "FPCI"},    {5, 0, true, "AXI"},              {2, 0, false, "keep"},
                 {0, 0, true, "Unknown"}, {6, 0, true, "Unknown"},          {-1, 0, true, "Unknown"}};
    for (const BusCase& c : buses) {
        // Seeded with "keep" so that the case whose written field is false can show the output was
        // not touched.
        std::string text = "keep";
        EXPECT_EQ(BusTypeText(c.bus, c.lanes, &text), c.written) << c.bus;
        EXPECT_EQ(text, c.text) << c.bus;
    }

    // Type 0 maps to a single space, and 17 and above map to "-". 0xFFFFFFFF checks that the
    // largest value falls into that same "-" case.
    struct MemCase {
        uint32_t type;
        const char* text;
    } mems[] = {{0, " "}, {1, "SDRAM"}, {8, "GDDR5"}, {10, "GDDR5X"}, {13, "SDDR4"},
                {15, "GDDR6X"}, {16, "GDDR7"}, {17, "-"}, {0xFFFFFFFF, "-"}};
    for (const MemCase& c : mems)
        EXPECT_EQ(MemoryTypeText(c.type), c.text) << c.type;
}

// A buffer four wide takes three characters and a terminator, so "GDDR6X" becomes "GDD". A zero
// size or a null buffer returns false.
TEST(GpuInfoText, WideCopyTruncatesAndTerminates) {
    wchar_t buf[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_TRUE(CopyToWide("GDDR6X", buf, 4));
    EXPECT_EQ(std::wstring(buf), L"GDD");
    EXPECT_FALSE(CopyToWide("x", buf, 0));
    EXPECT_FALSE(CopyToWide("x", nullptr, 4));
}

// Kilobytes are rounded half up to megabytes: 1048063/1024 is about 1023.49 and gives 1023,
// 1048064/1024 is 1023.5 and gives 1024, 511 gives 0 and 512 gives 1. The 0xFFFFFFFF case expects
// 4194304, so the rounding must not wrap in 32 bits.
TEST(GpuInfoUnits, FrameBufferRoundsToNearestMegabyte) {
    struct {
        uint32_t kb;
        int mb;
    } cases[] = {{1048063, 1023}, {1048064, 1024}, {0, 0}, {511, 0}, {512, 1}, {8388608, 8192},
                 {0xFFFFFFFF, 4194304}};
    for (auto& c : cases)
        EXPECT_EQ(FrameBufferMB(c.kb), c.mb) << c.kb;
}

// Slots lie 8 bytes apart from offset 8, each holding a present flag and then a percent; slot n
// holds 10+n. Domain 0 reads slot 0, 4 reads slot 1, 2 reads slot 2 and 3 reads slot 3. Domains 1,
// 5 and -1 have no slot and give -1.
TEST(GpuInfoReadings, UtilisationSlotsByDomain) {
    DynamicPstatesInfo rec;
    ZeroRecord(&rec);
    for (int slot = 0; slot < 4; ++slot) {
        PutU32(&rec, 8 + 8 * slot, 1);
        PutU32(&rec, 12 + 8 * slot, 10 + slot);
    }
    struct {
        int domain, percent;
    } cases[] = {{0, 10}, {4, 11}, {2, 12}, {3, 13}, {1, -1}, {5, -1}, {-1, -1}};
    for (auto& c : cases)
        EXPECT_EQ(UtilizationPercent(rec, c.domain), c.percent) << c.domain;
    PutU32(&rec, 8 + 8 * 1, 0);   // frame-buffer slot absent
    EXPECT_EQ(UtilizationPercent(rec, 4), -1);
}

// Clock entries are 8 bytes apart from offset 8, each holding a present flag and then kHz. Domain
// 4 has a value but no flag, so it reads 0, as does domain 40, which is outside the record.
TEST(GpuInfoReadings, ClocksVoltagesAndTemperatures) {
    ClockFrequencies clocks;
    ZeroRecord(&clocks);
    PutU32(&clocks, 8 + 8 * 0, 1);
    PutU32(&clocks, 12 + 8 * 0, 1980999);   // kHz: the remainder is dropped
    PutU32(&clocks, 12 + 8 * 4, 10501000);  // memory without its present bit
    EXPECT_EQ(ClockFrequencyMHz(clocks, 0), 1980);
    EXPECT_EQ(ClockFrequencyMHz(clocks, 4), 0);
    EXPECT_EQ(ClockFrequencyMHz(clocks, 40), 0);

    VoltageRailsStatus rails;
    ZeroRecord(&rails);
    // Microvolts at offset 40 are truncated to millivolts: 1081250 gives 1081.
    PutU32(&rails, 40, 1081250);
    EXPECT_EQ(VoltageRailsMV(rails), 1081);
    // Any nonzero word at offset 36 makes the reader return 0 whatever the voltage.
    PutU32(&rails, 36, 1);
    EXPECT_EQ(VoltageRailsMV(rails), 0);

    VoltageDomainsStatus domains;
    ZeroRecord(&domains);
    // With a count of zero at offset 8 the reader returns -1.
    EXPECT_EQ(VoltageDomainsMV(domains), -1);
    // The count sits at 8, and entries are 8 bytes apart from 12 with microvolts at +4. With two
    // entries the second is reported.
    PutU32(&domains, 8, 2);
    PutU32(&domains, 12 + 4, 900000);
    PutU32(&domains, 20 + 4, 1050000);
    EXPECT_EQ(VoltageDomainsMV(domains), 1050);   // the last listed entry
    PutU32(&domains, 8, 200);                      // more than the record holds
    // With the count at 200, entry 15 is the one read, so the count is clamped to the record's
    // sixteen entries.
    PutU32(&domains, 12 + 8 * 15 + 4, 777000);
    EXPECT_EQ(VoltageDomainsMV(domains), 777);

    ThermalSettings thermal;
    ZeroRecord(&thermal);
    // Sensor 0's fields at 12, 16 and 20 feed kinds 2, 3 and 0. An unknown kind such as 7 reads
    // the same field as kind 0, and sensor 3 reads 0.
    PutU32(&thermal, 8 + 4, 5);
    PutU32(&thermal, 8 + 8, 93);
    PutU32(&thermal, 8 + 12, 61);
    EXPECT_EQ(ThermalReading(thermal, 0, 2), 5);
    EXPECT_EQ(ThermalReading(thermal, 0, 3), 93);
    EXPECT_EQ(ThermalReading(thermal, 0, 0), 61);
    EXPECT_EQ(ThermalReading(thermal, 0, 7), 61);
    EXPECT_EQ(ThermalReading(thermal, 3, 0), 0);
}

namespace {
// Stands in for the OS version query. AtLeast compares major, then minor, then the build if one is
// asked for, otherwise the service pack.
struct FakeWindows {
    uint32_t major, minor, servicePack, build;
};
bool AtLeast(void* context, uint32_t major, uint32_t minor, uint32_t sp, uint32_t build) {
    auto* w = static_cast<FakeWindows*>(context);
    if (w->major != major)
        return w->major > major;
    if (w->minor != minor)
        return w->minor > minor;
    if (build)
        return w->build >= build;
    return w->servicePack >= sp;
}
} // namespace

// Windows 10 and 11 share version 10.0 and differ only by build (19045 against 22631). Every name
// ends in a space, and an unrecognised older system yields "Microsoft " alone.
TEST(GpuInfoText, WindowsVersionNames) {
    struct {
        FakeWindows w;
        const char* text;
        bool win11;
    } cases[] = {
        {{10, 0, 0, 22631}, "Microsoft Windows 11 ", true},  {{10, 0, 0, 19045}, "Microsoft Windows 10 ", false},
        {{6, 3, 0, 9600}, "Microsoft Windows 8.1 ", false},  {{6, 2, 0, 9200}, "Microsoft Windows 8 ", false},
        {{6, 1, 1, 7601}, "Microsoft Windows 7 ", false},    {{6, 1, 0, 7600}, "Microsoft Windows 7 ", false},
        {{6, 0, 0, 6000}, "Microsoft Windows Vista ", false}, {{5, 1, 0, 2600}, "Microsoft Windows XP ", false},
        {{5, 0, 4, 2195}, "Microsoft ", false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(OSVersionText(&AtLeast, &c.w), c.text);
        EXPECT_EQ(IsWindows11OrLater(&AtLeast, &c.w), c.win11) << c.text;
    }
}

// Versions are tried in order, and only an incompatible-version answer moves on to the next. When
// all three refuse, that status is returned with used left at 0. Any other failure is returned
// after the first try.
TEST(GpuRecordQuery, FallsBackThroughVersionsOnRefusalOnly) {
    const uint32_t versions[] = {0x30108, 0x20108, 0x10108};
    struct Case {
        int refusals;        // answers of -9 before the final answer
        NvStatus final;
        NvStatus expected;
        int tries;
        uint32_t used;
    } cases[] = {
        {0, kNvOk, kNvOk, 1, 0x30108},
        {1, kNvOk, kNvOk, 2, 0x20108},
        {2, kNvOk, kNvOk, 3, 0x10108},
        {3, kNvOk, kNvIncompatibleVersion, 3, 0},
        {0, kNvNotSupported, kNvNotSupported, 1, 0x30108},   // other failures are not retried
    };
    for (const Case& c : cases) {
        ClockFrequencies rec;
        int tries = 0;
        // Set when a try sees offset 12 nonzero (the previous try's scribble at domain[0]) or
        // offset 4 different from the 2 the init lambda writes.
        bool dirtyOnEntry = false;
        uint32_t used = 0;
        NvStatus s = QueryWithFallback(
            &rec, versions, 3,
            [&](ClockFrequencies* r) {
                // Each try starts from a zero-filled record with only its input set.
                dirtyOnEntry |= U32At(*r, 12) != 0 || U32At(*r, 4) != 2;
                r->domain[0].frequencyKHz = 12345;   // scribbles like a refusing driver may
                ++tries;
                // The first c.refusals tries refuse, and the next one returns c.final.
                return tries <= c.refusals ? kNvIncompatibleVersion : c.final;
            },
            [](ClockFrequencies* r) { r->clockType = 2; }, &used);
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(tries, c.tries);
        EXPECT_FALSE(dirtyOnEntry);
        EXPECT_EQ(used, c.used);
    }
}
