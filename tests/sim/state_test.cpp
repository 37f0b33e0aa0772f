// The portable core of the machine state: keys, scenario text, ROM images and
// the physics that make readings follow settings.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "physics.h"
#include "rom.h"
#include "scenario.h"
#include "state_keys.h"

namespace vgpu {
namespace {

std::unique_ptr<State> NewState()
{
    // The State is zeroed before ResetState, so any field ResetState does not assign starts at
    // zero rather than with heap contents.
    std::unique_ptr<State> s(new State);
    std::memset(static_cast<void*>(s.get()), 0, sizeof(State));
    ResetState(*s);
    return s;
}

// Fails the test when the key cannot be read and then returns an empty string, so the caller's
// comparison fails as well.
std::string Read(State& s, const std::string& key)
{
    std::string v;
    EXPECT_TRUE(ReadStateKey(s, key, &v)) << key;
    return v;
}

TEST(StateKeys, ValuesRoundTripInTheirOwnText)
{
    auto s = NewState();
    struct {
        const char* key;
        const char* value;
        const char* readBack;
    } cases[] = {
        {"gpus", "2", "2"},
        {"gpu1.name", "NVIDIA GeForce Test", "NVIDIA GeForce Test"},
        {"gpu1.pci.device", "0x278210DE", "0x278210DE"},
        {"gpu1.temp", "41.5", "41.50"},
        {"gpu1.temp", "-3.25", "-3.25"},
        {"gpu1.thermal.p1.target", "88.7", "88.70"},
        {"gpu0.vf.p254.offset_khz", "-1000000", "-1000000"},
        {"gpu0.clocks.generation", "legacy", "legacy"},
        {"gpu0.fans.interface", "none", "none"},
        {"gpu0.zone31.default.data", "FF 10 2", "FF 10 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"driver.init", "fail", "fail"},
        {"fault.status.0F4DAE6B", "-217", "-217"},
        {"time.ms", "1234", "1234"},
        {"gpu1.led.kind", "current", "current"},
    };
    // Cases run in order on one state, so gpus = 2 comes first and makes the gpu1 keys valid;
    // temperatures read back with two decimals and zone data as two-digit hex bytes padded with
    // zeros to the zone's full length.
    for (auto& c : cases) {
        std::string error;
        ASSERT_TRUE(ApplyStateKey(*s, c.key, c.value, &error)) << c.key << ": " << error;
        EXPECT_EQ(Read(*s, c.key), c.readBack) << c.key;
    }
}

TEST(StateKeys, BadKeysAndValuesAreRefusedAndChangeNothing)
{
    auto s = NewState();
    // A known good value first, so the final read proves that none of the refused cases overwrote
    // it.
    ASSERT_TRUE(ApplyStateKey(*s, "gpu0.bus.lanes", "16", nullptr));
    struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"gpu0.bus.lanes", "x16"}, {"gpu0.bus.lanes", "-1"}, {"gpu0.bus.lanes", "4294967296"},
        {"gpu0.bus.lane", "16"},   {"gpu4.bus.lanes", "16"}, {"gpu0.clocks.generation", "fast"},
        {"gpu0.temp", "hot"},      {"gpus", "5"},            {"gpu0.zone0.data", "1FF"},
        {"fault.status.XYZ", "-1"}, {"gpu0.vf.fill", "10 5 0 0 0 0"}, {"gpu0.fan4.copy", "1"},
        {"gpu0.led.kind", "rainbow"},
    };
    // Every refusal must also explain itself in the error text. The cases include a value one past
    // the 32-bit range (4294967296), a GPU index beyond the count, an unknown word for an
    // enumerated key and a misspelt key.
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ApplyStateKey(*s, c.key, c.value, &error)) << c.key << "=" << c.value;
        EXPECT_FALSE(error.empty()) << c.key;
    }
    EXPECT_EQ(Read(*s, "gpu0.bus.lanes"), "16");
}

TEST(StateKeys, DumpListsWhatTheMachineHasAndReadsBack)
{
    auto s = NewState();
    // vf.fill takes a first and last point index, then start and end uv values and start and end
    // khz values; points 0 to 2 run from 700000 to 800000 and 1000 to 3000, so the middle point p1
    // gets 750000 and 2000, and p3 is never listed.
    ASSERT_TRUE(ApplyScenarioText(*s, "t",
                                  "gpus = 1\ngpu0.fans.count = 1\ngpu0.vf.fill = 0 2 700000 800000 1000 3000\n",
                                  nullptr));
    std::string dump = DumpState(*s);
    std::map<std::string, std::string> keys;
    size_t start = 0;
    // Splits the dump into key=value lines; a key that appears twice fails the emplace check.
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        std::string line = dump.substr(start, end - start);
        start = end + 1;
        size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        EXPECT_TRUE(keys.emplace(line.substr(0, eq), line.substr(eq + 1)).second) << "twice: " << line;
    }
    EXPECT_EQ(keys.count("gpu0.fan1.duty"), 1u);
    EXPECT_EQ(keys.count("gpu0.fan2.duty"), 0u) << "only the fans the card has";
    EXPECT_EQ(keys["gpu0.vf.p1.khz"], "2000");
    EXPECT_EQ(keys["gpu0.vf.p1.uv"], "750000");
    EXPECT_EQ(keys.count("gpu0.vf.p3.khz"), 0u);
    EXPECT_EQ(keys.count("gpu1.name"), 0u);
    // Every listed key reads back as listed.
    for (auto& [key, value] : keys) EXPECT_EQ(Read(*s, key), value) << key;
}

TEST(Scenario, CommentsIncludesAndErrorsWithLineNumbers)
{
    auto s = NewState();
    std::string error;
    // Full-line and trailing # comments are dropped and the value trimmed, so gpu0.name reads as
    // Card; the scenario key records the name passed to ApplyScenarioText.
    std::string text = "# a comment\n\ngpus = 1   # trailing\ngpu0.name = Card # A\n";
    ASSERT_TRUE(ApplyScenarioText(*s, "mine", text, &error)) << error;
    EXPECT_EQ(Read(*s, "gpu0.name"), "Card");
    EXPECT_EQ(Read(*s, "scenario"), "mine");

    EXPECT_FALSE(ApplyScenarioText(*s, "bad", "gpus = 1\nno equals sign\n", &error));
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    EXPECT_FALSE(ApplyScenarioText(*s, "bad", "gpus = 1\n\ngpu0.nope = 3\n", &error));
    EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;

    // Serves include text by name, returns false for unknown names, and loop includes itself.
    auto parts = [](const std::string& name, std::string* out) {
        if (name == "card") *out = "gpu0.name = Shared\ninclude deeper\n";
        else if (name == "deeper") *out = "gpu0.cores = 128\n";
        else if (name == "loop") *out = "include loop\n";
        else return false;
        return true;
    };
    std::string expanded;
    // Each include line is replaced in place by the included lines, and includes nest: card pulls
    // in deeper.
    ASSERT_TRUE(ExpandIncludes("gpus = 1\ninclude card\ngpu0.pipes = 2\n", parts, &expanded, &error));
    EXPECT_EQ(expanded, "gpus = 1\ngpu0.name = Shared\ngpu0.cores = 128\ngpu0.pipes = 2\n");
    EXPECT_FALSE(ExpandIncludes("include missing\n", parts, &expanded, &error));
    // An unknown name and a self-include are both refused.
    EXPECT_FALSE(ExpandIncludes("include loop\n", parts, &expanded, &error));
}

TEST(Scenario, LoadingStartsFromDefaultsAndTwinsCopyTheirSibling)
{
    auto s = NewState();
    // The first scenario sets state that the second load must wipe.
    ASSERT_TRUE(ApplyScenarioText(*s, "a", "gpus = 1\ngpu0.fans.count = 1\ngpu0.fan1.manual = 1\ntime.running = 1\n", nullptr));
    // copy_from = 0 makes gpu1 a copy of gpu0, so it reads the name Twin.
    std::string text = "gpus = 2\ngpu0.name = Twin\ngpu0.fans.count = 1\ngpu0.fan1.default_curve.p2.dutyq16 = 65536\n"
                       "gpu0.zones.present = 1\ngpu0.zone0.default.type = 03\ngpu1.copy_from = 0\n";
    ASSERT_TRUE(ApplyScenarioText(*s, "b", text, nullptr));
    EXPECT_EQ(Read(*s, "gpu0.fan1.manual"), "0") << "nothing survives a load";
    EXPECT_EQ(Read(*s, "time.running"), "0");
    EXPECT_EQ(Read(*s, "gpu1.name"), "Twin");
    EXPECT_EQ(Read(*s, "gpu0.fan1.curve.p2.dutyq16"), "65536") << "curves start at their defaults";
    // The zone type reads back as a hex byte string, so only its first byte is compared.
    EXPECT_EQ(Read(*s, "gpu1.zone0.type").substr(0, 2), "03") << "zones start at their defaults";
}

TEST(Rom, PartNumberMarkerSizeAndDeterminism)
{
    Bios bios{};
    std::strcpy(bios.partNumber, "G7140-0100");
    std::strcpy(bios.eeprom, "EF,4018");
    // For each size the image has exactly that length, starts with 0x55 0xAA and holds the
    // part-number marker within its first 4096 bytes.
    for (uint32_t size : {131072u, 262144u, 1048576u}) {
        bios.sizeBytes = size;
        auto rom = BuildRom(bios);
        ASSERT_EQ(rom.size(), size);
        EXPECT_EQ(rom[0], 0x55);
        EXPECT_EQ(rom[1], 0xAA);
        std::string head(rom.begin(), rom.begin() + 4096);
        size_t at = head.find("BIOS-P/N@G7140-0100");
        ASSERT_NE(at, std::string::npos);
        // The marker prefix is 9 characters and the part number 10, so at + 19 is the byte right
        // after them, which must be zero.
        EXPECT_EQ(rom[at + 19], 0) << "terminated";
        EXPECT_EQ(BuildRom(bios), rom) << "the same card gives the same image";
    }
    Bios other = bios;
    // A different seed must change the image, and an empty part number leaves the marker out.
    other.seed = 1;
    EXPECT_NE(BuildRom(other), BuildRom(bios));
    Bios none = bios;
    none.partNumber[0] = 0;
    auto rom = BuildRom(none);
    EXPECT_EQ(std::string(rom.begin(), rom.end()).find("BIOS-P/N@"), std::string::npos);
}

TEST(Physics, FrozenMachineMovesOnlyWhenTold)
{
    auto s = NewState();
    std::string text =
        "gpus = 1\ngpu0.temp = 70\ngpu0.ambient = 30\ngpu0.load = 90\ngpu0.load.target = 90\n"
        "gpu0.clock.graphics.base_khz = 1000000\ngpu0.clock.graphics.boost_khz = 2000000\n"
        "gpu0.fans.count = 1\ngpu0.fan1.max_duty = 100\ngpu0.fan1.min_duty = 20\ngpu0.fan1.rpm_max = 3000\n"
        "gpu0.fan1.manual = 1\ngpu0.fan1.manual_duty = 40\ngpu0.power.channels = 1\n";
    // Manual duty 40 of a 3000 rpm maximum gives 0.40 * 3000 = 1200 rpm; load 90 puts the graphics
    // clock 90% of the way from base to boost, 1000000 + 0.9 * 1000000 = 1900000.
    ASSERT_TRUE(ApplyScenarioText(*s, "p", text, nullptr));
    EXPECT_EQ(Read(*s, "gpu0.fan1.duty"), "40");
    EXPECT_EQ(Read(*s, "gpu0.fan1.rpm"), "1200");
    EXPECT_EQ(Read(*s, "gpu0.clock.graphics.current_khz"), "1900000");
    // Ten simulated seconds: the hot, loaded card draws power and the
    // temperature moves; the fixed-duty fan keeps its duty.
    StepMachine(*s, 10000);
    EXPECT_NE(Read(*s, "gpu0.temp"), "70.00");
    EXPECT_NE(Read(*s, "gpu0.power.ch0.drawn_pcm"), "0");
    EXPECT_EQ(Read(*s, "gpu0.fan1.duty"), "40");
    // The load left the clock at zero, so after one step it equals the step length.
    EXPECT_EQ(Read(*s, "time.ms"), "10000");
}

} // namespace
} // namespace vgpu
