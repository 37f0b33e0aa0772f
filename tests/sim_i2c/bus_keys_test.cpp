/*
 * Checks the key interface of a bus block for its lighting device: a key is accepted only when the
 * kind chosen with led.kind has it and its value is in range, and the dump lists only the present
 * device's keys. Each case builds a new Bus, so one case's kind or values cannot leak into the
 * next. Switching kinds is covered too: choosing the same kind keeps the device, another kind
 * replaces it and its keys.
 */
#include <gtest/gtest.h>

#include "bus_fixture.h"

namespace vgpu::i2c {
namespace {

using test::Bus;

TEST(SimI2cBusKeys, RefusesBadValuesAndKeysOfAbsentDevices) {
    struct Case { const char* kind; const char* key; const char* value; bool accepted; };
    // The cases pin down the ranges: model 180 passes but 99 and 1000 fail, variant 31 passes and
    // 32 fails, letters need five characters, sync state 3 passes and 128 fails, and led.code is
    // refused even on the current kind.
    const Case cases[] = {
        {"none", "led.kind", "rgb", false},        {"none", "led.model", "250", false},
        {"none", "legacy.version", "2.1", false},  {"current", "led.model", "99", false},
        {"current", "led.model", "1000", false},   {"current", "led.model", "25x", false},
        {"current", "led.model", "180", true},     {"current", "led.variant", "32", false},
        {"current", "led.variant", "31", true},    {"current", "led.letters", "MORX", false},
        {"current", "led.letters", "ABCDE", true}, {"current", "led.sync.state", "128", false},
        {"current", "led.sync.state", "3", true},  {"current", "loader.fault", "flash", false},
        {"current", "loader.fault", "verify", true}, {"current", "loader.silent", "2", false},
        {"current", "led.code", "2506", false},    {"current", "led.version", "2.4", true},
        {"current", "led.version", "0.4", false},  {"current", "led.version", "24", false},    {"current", "legacy.version", "2.1", false},
        {"legacy", "legacy.version", "2.10", false}, {"legacy", "legacy.version", " 1.", true},
        {"legacy", "legacy.awake", "yes", false},  {"legacy", "led.model", "250", false},
    };
    // Accepted values must read back in exactly the text given, so " 1." stays " 1.".
    for (const Case& c : cases) {
        Bus bus;
        ASSERT_TRUE(bus.Set("led.kind", c.kind));
        EXPECT_EQ(bus.Set(c.key, c.value), c.accepted) << c.kind << " " << c.key << "=" << c.value;
        if (c.accepted) {
            EXPECT_EQ(bus.Get(c.key), c.value) << c.key;
        }
    }
}

TEST(SimI2cBusKeys, DumpListsTheKeysOfThePresentDevice) {
    Bus bus;
    // With no device the dump holds a single key.
    EXPECT_EQ(bus.Keys().size(), 1u);
    ASSERT_TRUE(bus.Set("led.kind", "current"));
    const auto current = bus.Keys();
    for (const char* key : {"led.model", "led.variant", "led.letters", "led.sync.state", "led.code",
                            "led.version", "led.mode", "led.effect", "led.colour.a", "led.saved",
                            "loader.fault", "loader.phase", "loader.answer", "loader.app", "loader.flash.crc"})
        EXPECT_EQ(current.count(key), 1u) << key;
    EXPECT_EQ(current.at("loader.app"), "2500") << "factory firmware of model 250";
    EXPECT_EQ(current.count("legacy.version"), 0u);

    // Choosing the same kind again keeps the device as it is; another kind replaces it.
    ASSERT_TRUE(bus.Set("led.model", "180"));
    ASSERT_TRUE(bus.Set("led.kind", "current"));
    EXPECT_EQ(bus.Get("led.model"), "180");
    ASSERT_TRUE(bus.Set("led.kind", "legacy"));
    const auto legacy = bus.Keys();
    EXPECT_EQ(legacy.count("led.model"), 0u);
    EXPECT_EQ(legacy.at("legacy.version"), "2.1");
    EXPECT_EQ(legacy.at("legacy.awake"), "0");
}

} // namespace
} // namespace vgpu::i2c
