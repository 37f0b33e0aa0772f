/*
 * Drives the current-kind lighting controller through its registers at bus address 0x92 and checks
 * each effect through the block's keys. The fixture selects the kind in SetUp, sends Write and
 * Read to 0x92 on the default port 1, and Sequence feeds eight command bytes one by one into
 * register 0xFB, the path the save and enter sequences take. The tests cover the identification
 * block, the sync register, colour and effect registers, lamp segments, saving to flash, the
 * hand-over to the loader and which ports and addresses answer.
 */
#include <gtest/gtest.h>

#include "bus_fixture.h"
#include "firmware_constants.h"

namespace vgpu::i2c {
namespace {

using test::Bus;
using test::Bytes;

class SimI2cCurrentController : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.Set("led.kind", "current")); }
    int Write(uint8_t reg, const Bytes& data) { return bus.Write(0x92, reg, data); }
    // Expects success; a refused read returns the zeros that Bus::Read filled in.
    Bytes Read(uint8_t reg, size_t length) {
        Bytes out;
        EXPECT_EQ(bus.Read(0x92, reg, length, &out), kOk);
        return out;
    }
    void Sequence(const uint8_t (&bytes)[8]) {
        for (uint8_t b : bytes) ASSERT_EQ(Write(0xFB, {b}), kOk);
    }
    Bus bus;
};

TEST_F(SimI2cCurrentController, IdentificationBlockCarriesVariantLettersAndModel) {
    ASSERT_TRUE(bus.Set("led.model", "250"));
    ASSERT_TRUE(bus.Set("led.variant", "6"));
    const Bytes id = Read(0xF0, 16);
    // Byte 5's low five bits carry the variant, bytes 6 to 10 the letters and bytes 12 to 14 the
    // model as text.
    EXPECT_EQ(id[5] & 0x1F, 6);
    EXPECT_EQ(std::string(id.begin() + 6, id.begin() + 11), "MORXA");
    EXPECT_EQ(std::string(id.begin() + 12, id.begin() + 15), "250");
    // One-byte reads of 0xF0-0xFF (the updater's way) see the same block,
    // the write-only command registers in it included.
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(Read(static_cast<uint8_t>(0xF0 + i), 1)[0], id[i]) << int(i);
    // For model 250 with variant 6, led.code reads 2506 and the version 2.5.
    EXPECT_EQ(bus.Get("led.code"), "2506");
    EXPECT_EQ(bus.Get("led.version"), "2.5");
    // Writes cannot change it.
    EXPECT_EQ(Write(0xF6, {'X'}), kOk);
    EXPECT_EQ(Read(0xF6, 1)[0], 'M');
}

TEST_F(SimI2cCurrentController, SyncRegisterTakesOnlyTheInhibitBitFromTheHost) {
    ASSERT_TRUE(bus.Set("led.sync.state", "3"));
    EXPECT_EQ(Read(0xEF, 1)[0], 3);
    // Bit 7 comes from the host and bits 0 to 6 are the controller's: writing 0x80 over state 3
    // reads 0x83 = 131, and 0x7F clears the inhibit bit and leaves 3.
    ASSERT_EQ(Write(0xEF, {0x80}), kOk);
    EXPECT_EQ(Read(0xEF, 1)[0], 131);
    ASSERT_EQ(Write(0xEF, {0x7F}), kOk);   // state bits are the controller's
    EXPECT_EQ(Read(0xEF, 1)[0], 3);
    ASSERT_TRUE(bus.Set("led.sync.state", "1"));
    // With state 1, writing 0x81 reads 0x80 | 1 = 129; the low bit comes from the key, not the
    // write, and the key shows inhibit set.
    ASSERT_EQ(Write(0xEF, {0x81}), kOk);
    EXPECT_EQ(Read(0xEF, 1)[0], 129);
    EXPECT_EQ(bus.Get("led.sync.inhibit"), "1");
}

TEST_F(SimI2cCurrentController, LightingRegistersHoldWhatWasWritten) {
    // Static colour, then a twinkle (colours A and B in one write), then
    // the block table and a dual-colour command.
    ASSERT_EQ(Write(0xE0, {0x00}), kOk);
    ASSERT_EQ(Write(0x60, {0x01}), kOk);
    // Register 0x6C holds colour A as four bytes, which the key shows in decimal: 0x45, 0xC8 read
    // as 69, 200.
    ASSERT_EQ(Write(0x6C, {0x45, 0xC8, 0x00, 100}), kOk);
    EXPECT_EQ(bus.Get("led.effect.kind"), "1");
    EXPECT_EQ(bus.Get("led.colour.a"), "69,200,0,100");
    // Eight bytes fill colour A and then colour B, which follows directly after it.
    ASSERT_EQ(Write(0x6C, {0xF0, 0xF0, 0xF0, 100, 0, 0, 0, 100}), kOk);
    ASSERT_EQ(Write(0xE0, {0x06, 0, 99}), kOk);
    EXPECT_EQ(bus.Get("led.colour.b"), "0,0,0,100");
    // The effect key shows the bytes of the last 0xE0 command in hex: 06 00 63, with 99 = 0x63.
    EXPECT_EQ(bus.Get("led.effect"), "060063");
    ASSERT_EQ(Write(0xB0, {4, 12, 4, 0, 0xC8, 0, 0x45, 0x45, 0, 0xC8, 0xC8, 0, 0x45, 0, 0, 0}), kOk);
    ASSERT_EQ(Write(0xE0, {0x05, 0x04, 0x04}), kOk);
    EXPECT_EQ(bus.Get("led.blocks"), "040C0400C8004545"
                                     "00C8C80045000000");
    EXPECT_EQ(bus.Get("led.effect"), "050404");
    // The nine-byte command buffer refuses more.
    EXPECT_EQ(Write(0xE0, Bytes(10, 1)), kNoAck);
    // The refused write leaves the previous command in place.
    EXPECT_EQ(bus.Get("led.effect"), "050404");
}

TEST_F(SimI2cCurrentController, BreathingBlockWrittenOneRegisterAtATime) {
    // The 22 bytes cover 0x60 to 0x75; colour A's register 0x6C is offset 12 in this block, where
    // bytes 12 to 15 hold 0x45, 0xC8, 0, 100.
    const Bytes block = {0x22, 0x01, 0xFF, 0x00, 0xFF, 0x00, 100, 0, 100, 0, 0, 0,
                         0x45, 0xC8, 0x00, 100, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(Write(static_cast<uint8_t>(0x60 + i), {block[i]}), kOk);
    EXPECT_EQ(bus.Get("led.breath"), "2201FF00FF00640064000000"
                                     "45C80064000000000000");
    // One 22-byte read from 0x60 returns what the single-byte writes stored.
    EXPECT_EQ(Read(0x60, 22), block);
}

TEST_F(SimI2cCurrentController, DynamicLightingSegmentsSetTheirLamps) {
    // 0xF3 takes a byte count, here 36 = 12 lamps times 3, then three colour bytes per lamp; the
    // first byte of each triple is the lamp's position in the segment, so it appears as the first
    // colour byte.
    Bytes colours = {36};
    for (uint8_t lamp = 0; lamp < 12; ++lamp) colours.insert(colours.end(), {lamp, 0x10, 0x20});
    // The segment starts at lamp 12 and holds 12 lamps, so the colours land on lamps 12 to 23;
    // lamp 23 is the twelfth and reads 0B1020.
    ASSERT_EQ(Write(0xF2, {0x04, 0x0E, 12, 12, 0x80}), kOk);
    ASSERT_EQ(Write(0xF3, colours), kOk);
    ASSERT_EQ(Write(0xF2, {0x04, 0x0E, 24, 1, 0x80}), kOk);
    ASSERT_EQ(Write(0xF3, {3, 0xAA, 0xBB, 0xCC}), kOk);
    const std::string lamps = bus.Get("led.lamps");
    // The lamp key spells six hex digits per lamp for lamps 0 to 24.
    ASSERT_EQ(lamps.size(), 25u * 6);
    EXPECT_EQ(lamps.substr(0, 6), "000000");          // lamp 0 never written
    EXPECT_EQ(lamps.substr(12 * 6, 6), "001020");
    EXPECT_EQ(lamps.substr(23 * 6, 6), "0B1020");
    EXPECT_EQ(lamps.substr(24 * 6, 6), "AABBCC");
}

TEST_F(SimI2cCurrentController, SaveSequenceStoresTheLightingInFlash) {
    ASSERT_EQ(Write(0x60, {0x01}), kOk);
    ASSERT_EQ(Write(0x6C, {1, 2, 3, 50}), kOk);
    ASSERT_EQ(Write(0xE0, {0x01, 0, 4, 30}), kOk);
    EXPECT_EQ(bus.Get("led.saved"), "none");
    // Interrupted sequences store nothing; a restart of the sequence counts.
    const uint8_t interrupted[8] = {kSaveSequence[0], kSaveSequence[1], 0x00, kSaveSequence[0],
                                    kSaveSequence[1], kSaveSequence[2], kSaveSequence[3], kSaveSequence[4]};
    Sequence(interrupted);
    EXPECT_EQ(bus.Get("led.saves"), "0");
    for (int i = 5; i < 8; ++i) ASSERT_EQ(Write(0xFB, {kSaveSequence[i]}), kOk);
    EXPECT_EQ(bus.Get("led.saves"), "1");
    EXPECT_NE(bus.Get("led.saved"), "none");

    // After a power cycle the controller shows the saved lighting, not the
    // colour written after the save.
    ASSERT_EQ(Write(0x6C, {9, 9, 9, 9}), kOk);
    // The power cycle reloads the flash copy, so colour A returns to its saved value and the
    // effect key to the saved command 01 00 04 1E (30 = 0x1E).
    ASSERT_TRUE(bus.Set("led.power_cycle", "1"));
    EXPECT_EQ(bus.Get("led.colour.a"), "1,2,3,50");
    EXPECT_EQ(bus.Get("led.effect.kind"), "1");
    EXPECT_EQ(bus.Get("led.effect"), "0100041E");
    EXPECT_EQ(bus.Get("led.mode"), "normal");
}

TEST_F(SimI2cCurrentController, EnterSequenceHandsTheBusToTheLoader) {
    // Completing the save sequence first counts one save and must not start the enter sequence.
    Sequence(kSaveSequence);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(Write(0xFB, {kEnterSequence[i]}), kOk);
    EXPECT_EQ(bus.Get("led.mode"), "normal");
    // Only the eighth byte switches the mode.
    ASSERT_EQ(Write(0xFB, {kEnterSequence[7]}), kOk);
    EXPECT_EQ(bus.Get("led.mode"), "loader");
    EXPECT_EQ(bus.Get("led.saves"), "1") << "the save sequence does not enter the loader, nor the reverse";
    Bytes out;
    // In loader mode the controller address stops answering and the loader answers raw reads at
    // 0xB2.
    EXPECT_EQ(bus.Read(0x92, 0xF0, 16, &out), kNoAck);
    EXPECT_EQ(Write(0x6C, {1, 2, 3, 4}), kNoAck);
    EXPECT_EQ(bus.ReadRaw(0xB2, 4, &out), kOk);
}

TEST_F(SimI2cCurrentController, OnlyPortOneAndItsOwnAddressesAnswer) {
    Bytes out;
    EXPECT_EQ(bus.Read(0x92, 0xF0, 16, &out, 0), kNoAck);
    EXPECT_EQ(bus.Read(0x92, 0xF0, 16, &out, 2), kNoAck);
    EXPECT_EQ(bus.Read(0x10, 0x00, 1, &out), kNoAck);     // no legacy controller on this card
    EXPECT_EQ(bus.ReadRaw(0xB2, 4, &out), kNoAck);         // loader not entered
    EXPECT_EQ(bus.Read(0x94, 0xF0, 1, &out), kNoAck);
    // A read without a register address continues at the register pointer.
    ASSERT_EQ(bus.Read(0x92, 0xF6, 1, &out), kOk);
    ASSERT_EQ(bus.ReadRaw(0x92, 4, &out), kOk);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ORXA");
}

TEST(SimI2cEmptyBus, NothingAnswers) {
    Bus bus;
    Bytes out;
    // An empty bus acknowledges neither reads nor writes at the controller, loader or legacy
    // address.
    for (uint8_t address : {0x92, 0xB2, 0x10}) {
        EXPECT_EQ(bus.Read(address, 0, 1, &out), kNoAck) << int(address);
        EXPECT_EQ(bus.Write(address, 0, {0}), kNoAck) << int(address);
    }
    EXPECT_EQ(bus.Get("led.kind"), "none");
}

} // namespace
} // namespace vgpu::i2c
