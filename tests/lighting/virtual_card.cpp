/*
 * Drives the virtual card's state through key strings and turns its logs into the compact trace
 * the lighting tests compare. A global test environment stops the virtual machine's clock before
 * any test runs. The card builders then write keys under a "gpuN." prefix, and Bind returns
 * InitializeNvAPI's GPU count, so a test calls Gpus, then the card builders, then Bind. Mark opens
 * a log window, and Transfers, Writes and ZoneSets read only what was logged since the latest
 * Mark.
 */
#include "virtual_card.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "gpu_table.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"

namespace lighting::vcard {

namespace {

// The machine starts from its reset state, frozen: the tests set what they read.
class FrozenOwnMachine : public testsupport::OwnMachine {
public:
    FrozenOwnMachine() : OwnMachine(L"lighting-test", Scenarios::kNone, [] { ShutdownNvAPI(); }) {}
    // The environment is registered globally, so this runs once before the first test, and time
    // stops only after the base set-up has run.
    void SetUp() override
    {
        OwnMachine::SetUp();
        vgpu::SetTimeRunning(false);
    }
};
// Registering during static initialisation hands the environment to gtest, which owns it from then
// on.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new FrozenOwnMachine);

std::string Field(const std::string& line, const std::string& name)
{
    // The search is for the name followed by '=', so a bare value cannot match; a field that is
    // absent yields an empty string.
    const size_t at = line.find(name + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + name.size() + 1;
    // Data bytes are separated by spaces, so the data field runs up to " status=" rather than to
    // the next space; when no terminator is found, npos takes the rest of the line.
    const size_t end = name == "data" ? line.find(" status=", from) : line.find(' ', from);
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// "gpu=0 port=1 addr=0x92 write reg=E0 len=3 data=05 03 04 status=0"
std::string Compact(const std::string& line)
{
    // For the example line, gpu "0" adds no prefix, " write " gives "W ", addr 0x92 loses its
    // "0x", reg E0 follows, data "05 03 04" is appended and status 0 adds nothing, which gives "W
    // 92 E0: 05 03 04"; on gpu 1 the result starts with "g1 ".
    const std::string gpu = Field(line, "gpu");
    std::string out = gpu == "0" ? "" : "g" + gpu + " ";
    out += line.find(" write ") != std::string::npos ? "W " : "R ";
    out += Field(line, "addr").substr(2) + " " + Field(line, "reg") + ":";
    const std::string data = Field(line, "data");
    if (!data.empty())
        out += " " + data;
    // Any status other than "0", including a missing one, marks the transfer FAIL.
    if (Field(line, "status") != "0")
        out += " FAIL";
    return out;
}

} // namespace

void Set(const std::string& key, const std::string& value)
{
    std::string error;
    // A failed key set fails the running test, but ASSERT only returns from this helper, so the
    // caller goes on.
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << "=" << value << ": " << error;
}

void Set(const std::string& key, long long value) { Set(key, std::to_string(value)); }

std::string Get(const std::string& key)
{
    std::string value;
    EXPECT_TRUE(vgpu::GetKey(key, &value)) << key;
    return value;
}

void Mark() { vgpu::Mark(); }

std::vector<std::string> Transfers()
{
    std::vector<std::string> out;
    // Only I2C entries logged since the latest Mark are read, so each trace starts from its own
    // Mark.
    for (const std::string& line : vgpu::LogSinceMark(vgpu::LogKind::kI2c))
        out.push_back(Compact(line));
    return out;
}

std::vector<std::string> Writes()
{
    std::vector<std::string> out;
    for (const std::string& t : Transfers()) {
        // Lines for GPUs other than 0 begin with "gN ", so the direction letter comes after the
        // first space; "g1 W 92 6C: ..." is checked from index 3.
        const size_t at = t[0] == 'g' ? t.find(' ') + 1 : 0;
        if (t.compare(at, 2, "W ") == 0)
            out.push_back(t);
    }
    return out;
}

std::vector<std::string> ZoneSets()
{
    std::vector<std::string> out;
    // Zone calls come from the call log, not the I2C log, so a driver-zones card gives lines here
    // and no transfers.
    for (const std::string& line : vgpu::LogSinceMark(vgpu::LogKind::kCalls))
        if (line.find("SetIllumZones") != std::string::npos)
            out.push_back(line);
    return out;
}

namespace {
std::string G(int gpu) { return "gpu" + std::to_string(gpu) + "."; }

void Identity(int gpu, unsigned subsystem)
{
    char hex[16];
    // %08X pads to eight hex digits, so 0x25061569 becomes "0x25061569", which fits the 16-byte
    // buffer with its terminator.
    std::snprintf(hex, sizeof hex, "0x%08X", subsystem);
    Set(G(gpu) + "name", "Virtual GeForce " + std::to_string(gpu));
    Set(G(gpu) + "pci.device", "0x268410DE");
    Set(G(gpu) + "pci.subsystem", hex);
    Set(G(gpu) + "temp", "40.0");
}
} // namespace

void CurrentCard(int gpu, int model, int variant, unsigned subsystem)
{
    Identity(gpu, subsystem);
    // The driver answers the zone call on these cards, with no zones of its own.
    Set(G(gpu) + "zones.present", 1);
    Set(G(gpu) + "zones.count", 0);
    Set(G(gpu) + "led.kind", "current");
    // The identify test expects model and variant to combine as model×10+variant: 250 and 6 give
    // 2506.
    Set(G(gpu) + "led.model", model);
    Set(G(gpu) + "led.variant", variant);
}

void LegacyCard(int gpu, const std::string& version, bool awake)
{
    Identity(gpu, 0x25021569);
    Set(G(gpu) + "zones.present", 0);
    Set(G(gpu) + "led.kind", "legacy");
    Set(G(gpu) + "legacy.version", version);
    // The flag is stored as 1 or 0; the identify test expects version 2.0 asleep to give code 1
    // and 2.1 awake to give 2.
    Set(G(gpu) + "legacy.awake", awake ? 1 : 0);
}

void ZonesCard(int gpu)
{
    Identity(gpu, 0x167A10DE);
    Set(G(gpu) + "led.kind", "none");
    Set(G(gpu) + "zones.present", 1);
    Set(G(gpu) + "zones.count", 2);
    // As a driver starts: the current zones equal the defaults.
    for (const std::string prefix : {".default.", "."}) {
        Set(G(gpu) + "zone0" + prefix + "type", "03 00 00 00");
        Set(G(gpu) + "zone0" + prefix + "mode", "00 00 00 00");
        Set(G(gpu) + "zone0" + prefix + "data", "76 B9 00 00 64");
        Set(G(gpu) + "zone1" + prefix + "type", "04 00 00 00");
        Set(G(gpu) + "zone1" + prefix + "mode", "00 00 00 00");
        Set(G(gpu) + "zone1" + prefix + "data", "64");
    }
}

void NoLighting(int gpu)
{
    // With no zones and LED kind "none", identification gives -1, the same as unrecognised legacy
    // text.
    Identity(gpu, 0x12341569);
    Set(G(gpu) + "zones.present", 0);
    Set(G(gpu) + "led.kind", "none");
}

void Gpus(int count) { Set("gpus", count); }

// Every test asserts that this equals the count it set with Gpus.
unsigned Bind() { return InitializeNvAPI(); }

} // namespace lighting::vcard
