/*
 * Tests the simulated legacy LED controller at bus address 0x10. The fixture switches the card to
 * the legacy kind, reads the sixteen identification registers one byte per read, and sends the
 * wake-up pattern as three four-byte writes. The tests check three things: letters and version
 * appear only after the exact lead, the version text follows the setting, and a write at 0x03 sets
 * colour and mode. They also check that identification registers ignore writes and that writes
 * reaching past 0x0F get no acknowledge.
 */
#include <gtest/gtest.h>

#include "bus_fixture.h"
#include "firmware_constants.h"

namespace vgpu::i2c {
namespace {

using test::Bus;
using test::Bytes;

class SimI2cLegacyController : public ::testing::Test {
protected:
    // ASSERT inside SetUp stops the test before its body runs if the simulator refuses the kind.
    void SetUp() override { ASSERT_TRUE(bus.Set("led.kind", "legacy")); }
    // Registers 0x00-0x0F one byte per read, as identification reads them.
    std::string Registers() {
        std::string text;
        for (uint8_t r = 0; r < 16; ++r) {
            Bytes b;
            EXPECT_EQ(bus.Read(0x10, r, 1, &b), kOk);
            text += static_cast<char>(b[0]);
        }
        return text;
    }
    // The wake-up: three 4-byte writes at 0x00, 0x04 and 0x08.
    void Wake(const uint8_t (&lead)[7]) {
        // The pattern is 12 bytes: the 7 lead bytes, then the five letters. The chunks at 0, 4 and
        // 8 cover bytes 0-3, 4-7 and 8-11, so the letters begin in the second chunk at byte 7.
        Bytes pattern(lead, lead + 7);
        pattern.insert(pattern.end(), {'M', 'O', 'R', 'X', 'A'});
        for (uint8_t at : {0, 4, 8})
            ASSERT_EQ(bus.Write(0x10, at, Bytes(pattern.begin() + at, pattern.begin() + at + 4)), kOk);
    }
    Bus bus;
};

TEST_F(SimI2cLegacyController, ShowsLettersAndVersionOnlyAfterTheWakeUp) {
    // Asleep, registers 7 to 14, where letters and version later appear, read as zero bytes.
    EXPECT_EQ(Registers().substr(7, 8), std::string(8, '\0'));
    uint8_t wrongLead[7];
    std::copy(kLegacyWakeLead, kLegacyWakeLead + 7, wrongLead);
    // Flipping only the lowest bit of the last lead byte shows that a single differing bit is
    // enough to keep the controller asleep.
    wrongLead[6] ^= 1;
    Wake(wrongLead);
    EXPECT_EQ(bus.Get("legacy.awake"), "0");
    EXPECT_EQ(Registers().substr(7, 5), std::string(5, '\0'));

    Wake(kLegacyWakeLead);
    EXPECT_EQ(bus.Get("legacy.awake"), "1");
    // Awake, registers 7-11 hold the letters and 12-14 the default version text.
    EXPECT_EQ(Registers().substr(7, 8), std::string("MORXA2.1"));
    EXPECT_EQ(bus.Get("legacy.colour"), "0,0,0") << "the pattern is not a colour";
}

TEST_F(SimI2cLegacyController, VersionTexts) {
    // Each text is exactly three characters, including the leading space in " 1.", so the
    // three-byte substring at 0x0C must match it whole.
    for (const char* version : {" 1.", "2.0", "2.1", "3.0"}) {
        ASSERT_TRUE(bus.Set("legacy.version", version));
        ASSERT_TRUE(bus.Set("legacy.awake", "1"));
        EXPECT_EQ(Registers().substr(0x0C, 3), version);
    }
}

TEST_F(SimI2cLegacyController, ColourAndPresetWrites) {
    ASSERT_TRUE(bus.Set("legacy.awake", "1"));
    // One four-byte write from 0x03 fills three colour bytes and the mode byte, so 0x40, 0x80,
    // 0x00 read back as "64,128,0" and 0xFF as the mode.
    ASSERT_EQ(bus.Write(0x10, 0x03, {0x40, 0x80, 0x00, 0xFF}), kOk);
    EXPECT_EQ(bus.Get("legacy.colour"), "64,128,0");
    EXPECT_EQ(bus.Get("legacy.mode"), "0xFF");
    ASSERT_EQ(bus.Write(0x10, 0x03, {0, 0, 0, 0xFD}), kOk);
    EXPECT_EQ(bus.Get("legacy.mode"), "0xFD");
    Bytes b;
    ASSERT_EQ(bus.Read(0x10, 0x03, 4, &b), kOk);
    EXPECT_EQ(b, (Bytes{0, 0, 0, 0xFD}));
    // Identification registers are read-only; writes past 0x0F are refused.
    ASSERT_EQ(bus.Write(0x10, 0x07, {'X'}), kOk);
    EXPECT_EQ(Registers()[7], 'M');
    // Three bytes from 0x0E would reach 0x10, one past the last register, so the whole write gets
    // no acknowledge.
    EXPECT_EQ(bus.Write(0x10, 0x0E, {1, 2, 3}), kNoAck);
    EXPECT_EQ(bus.Read(0x92, 0xF0, 16, &b), kNoAck) << "no current controller on this card";
}

} // namespace
} // namespace vgpu::i2c
