/*
 * Turns raw driver readings and version numbers into display text, megabytes, MHz and millivolts,
 * with a fixed fallback value when a reading is absent or out of range. Each reading function
 * takes one record already filled by the caller and indexes into it behind bounds and
 * presence-flag checks. The OS name walks a table from newest to oldest, asking the
 * caller-supplied atLeast callback for each entry and stopping at the first that passes.
 */
#include "info_records.h"

#include <cstdio>

namespace gpurec {

// Each byte is zero-extended rather than decoded, and at most textCount-1 are copied. For example,
// "RTX" into 3 characters gives "RT" and a terminator. Empty text still writes the terminator and
// returns true.
bool CopyToWide(const std::string& text, wchar_t* out, int textCount) {
    if (!out || textCount <= 0)
        return false;
    int n = 0;
    for (; n < textCount - 1 && n < static_cast<int>(text.size()); ++n)
        out[n] = static_cast<wchar_t>(static_cast<unsigned char>(text[n]));
    out[n] = L'\0';
    return true;
}

// Revision bytes are printed from high to low, followed by the low byte of the OEM revision. For
// example, 0x86041F00 with OEM 0x12 gives "86.04.1F.00.12".
std::string BiosVersionText(uint32_t revision, uint32_t oemRevision) {
    char text[32];
    std::snprintf(text, sizeof text, "%02X.%02X.%02X.%02X.%02X", static_cast<unsigned>(revision >> 24),
                  static_cast<unsigned>((revision >> 16) & 0xFF), static_cast<unsigned>((revision >> 8) & 0xFF),
                  static_cast<unsigned>(revision & 0xFF), static_cast<unsigned>(oemRevision & 0xFF));
    return text;
}

std::string DriverVersionText(uint32_t version) {
    char text[32];
    // The width of 3 pads short majors: 9901 gives " 99.01".
    std::snprintf(text, sizeof text, "%3lu.%02lu", static_cast<unsigned long>(version / 100),
                  static_cast<unsigned long>(version % 100));
    return text;
}

bool BusTypeText(int32_t busType, int lanes, std::string* text) {
    switch (busType) {
    case 1:
        *text = "PCI";
        return true;
    case 2:
        // *text is left untouched.
        return false;
    case 3: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "PCI Express x%d", lanes);
        *text = buf;
        return true;
    }
    case 4:
        *text = "FPCI";
        return true;
    case 5:
        *text = "AXI";
        return true;
    default:
        *text = "Unknown";
        return true;
    }
}

std::string MemoryTypeText(uint32_t memoryType) {
    static const char* const kNames[] = {" ",     "SDRAM", "DDR",   "DDR2", "GDDR2", "GDDR3",
                                         "GDDR4", "DDR3",  "GDDR5", "LPDDR2", "GDDR5X", "HBM",
                                         "HBM2",  "SDDR4", "GDDR6", "GDDR6X", "GDDR7"};
    // Any index past the table gives "-", and index 0 gives a single space.
    if (memoryType >= sizeof kNames / sizeof kNames[0])
        return "-";
    return kNames[memoryType];
}

int FrameBufferMB(uint32_t kilobytes) {
    // Half a megabyte and more rounds up: 1 048 064 KB is 1024 MB.
    return static_cast<int>((static_cast<uint64_t>(kilobytes) + 512) / 1024);
}

int ThermalReading(const ThermalSettings& rec, int sensor, int kind) {
    if (sensor < 0 || sensor >= 3)
        return 0;
    const ThermalSensor& s = rec.sensor[sensor];
    if (kind == 2)
        return s.defaultMinC;
    if (kind == 3)
        return s.defaultMaxC;
    // Any kind other than 2 or 3 reads the current temperature.
    return s.currentC;
}

int UtilizationPercent(const DynamicPstatesInfo& rec, int domain) {
    int slot;
    switch (domain) {
    case 0: slot = 0; break;   // graphics
    case 4: slot = 1; break;   // frame buffer
    case 2: slot = 2; break;   // video engine
    case 3: slot = 3; break;   // bus
    default: return -1;
    }
    // Bit 0 marks the slot present. Domain 1 and domains above 4 never reach this test and give
    // -1.
    if (!(rec.slot[slot].flags & 1))
        return -1;
    return static_cast<int>(rec.slot[slot].percent);
}

int ClockFrequencyMHz(const ClockFrequencies& rec, int domain) {
    if (domain < 0 || domain >= 32 || !(rec.domain[domain].flags & 1))
        return 0;
    // Truncates rather than rounds: 1 999 999 kHz gives 1999 MHz.
    return static_cast<int>(rec.domain[domain].frequencyKHz / 1000);
}

int VoltageRailsMV(const VoltageRailsStatus& rec) {
    if (rec.selector != 0)
        return 0;
    return static_cast<int>(rec.voltageUV / 1000);
}

int VoltageDomainsMV(const VoltageDomainsStatus& rec) {
    if (rec.count == 0)
        return -1;
    // Reads the last reported entry, capped at 16 entries: a count of 3 reads entry 2, and a count
    // of 20 reads entry 15.
    uint32_t last = rec.count > 16 ? 15 : rec.count - 1;
    return static_cast<int>(rec.entry[last].voltageUV / 1000);
}

namespace {
struct VersionTest {
    uint32_t major, minor, build;
    uint32_t servicePacks[4];        // tried in order; ~0u ends the list
    const char* name;
};
// The first passing entry wins, so the order matters. Windows 10's test with build 0 also passes
// on Windows 11, so the build-22000 entry must come first. An entry passes if any of its listed
// service packs passes.
const VersionTest kVersionTests[] = {
    {10, 0, 22000, {0, ~0u, ~0u, ~0u}, "Windows 11 "},
    {10, 0, 0, {0, ~0u, ~0u, ~0u}, "Windows 10 "},
    {6, 3, 0, {0, ~0u, ~0u, ~0u}, "Windows 8.1 "},
    {6, 2, 0, {0, ~0u, ~0u, ~0u}, "Windows 8 "},
    {6, 1, 0, {1, 0, ~0u, ~0u}, "Windows 7 "},
    {6, 0, 0, {2, 1, 0, ~0u}, "Windows Vista "},
    {5, 1, 0, {3, 2, 1, 0}, "Windows XP "},
};

bool Passes(const VersionTest& t, VersionAtLeastFn atLeast, void* context) {
    for (uint32_t sp : t.servicePacks) {
        if (sp == ~0u)
            break;
        if (atLeast(context, t.major, t.minor, sp, t.build))
            return true;
    }
    return false;
}
} // namespace

// When no test passes, the text stays "Microsoft ".
std::string OSVersionText(VersionAtLeastFn atLeast, void* context) {
    std::string text = "Microsoft ";
    for (const VersionTest& t : kVersionTests) {
        if (Passes(t, atLeast, context)) {
            text += t.name;
            break;
        }
    }
    return text;
}

bool IsWindows11OrLater(VersionAtLeastFn atLeast, void* context) {
    // Tests only the first table entry, 10.0 build 22000.
    return Passes(kVersionTests[0], atLeast, context);
}

} // namespace gpurec
