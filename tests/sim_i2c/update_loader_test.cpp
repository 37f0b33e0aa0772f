/*
 * Drives the simulated update loader of the current LED controller through the loader_client
 * helpers, in the order an updater uses. Images are built from a fixed payload and either flashed
 * whole or met with single malformed or out-of-order exchanges. Results are checked through stage
 * codes, flash read back, and the card's mode, code and identification registers. Each case
 * creates its own Bus, so loader state never carries from one case into the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "firmware_image.h"
#include "loader_client.h"

namespace vgpu::i2c {
namespace {

using test::Bus;
using test::Bytes;
using test::Exchange;
using test::Packet;

Bytes Image(uint8_t family, uint16_t version, uint32_t start, size_t length) {
    // The payload is half the image length, with byte i = (i * 31 + 7) mod 256: 7, 38, 69, … and
    // byte 9 is 286 mod 256 = 30.
    Bytes payload(length / 2);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 31 + 7);
    return BuildFirmwareImage(family, version, start, length, payload.data(), payload.size());
}

Bytes Flash(Bus& bus, uint32_t address, size_t length) {
    Bytes out(length);
    // EXPECT rather than ASSERT: a failed read still returns the zero-filled buffer, so the
    // caller's comparison fails too.
    EXPECT_TRUE(ReadFlash(bus.block(), address, out.data(), length));
    return out;
}

void CurrentCard(Bus& bus, const char* model, const char* variant) {
    ASSERT_TRUE(bus.Set("led.kind", "current"));
    ASSERT_TRUE(bus.Set("led.model", model));
    ASSERT_TRUE(bus.Set("led.variant", variant));
}

TEST(SimI2cUpdateLoader, FullFlashInstallsTheImageAndItsVersion) {
    struct Case { const char* model; const char* variant; uint8_t family; uint16_t version;
                  uint32_t start; size_t length; const char* code; const char* shown; };
    const Case cases[] = {
        {"240", "6", 2, 2500, 0x1000, 0x3500, "2506", "2.5"},
        {"170", "1", 1, 1800, 0x1C00, 0x2100, "1801", "1.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Bus bus;
        CurrentCard(bus, c.model, c.variant);
        const Bytes image = Image(c.family, c.version, c.start, c.length);
        const test::FlashRun run = test::FlashImage(bus, image, c.start);
        EXPECT_TRUE(run.entered);
        EXPECT_EQ(run.erase, 0);
        EXPECT_EQ(run.head, 0);
        EXPECT_EQ(run.program, 0);
        EXPECT_EQ(run.verify, 0);
        EXPECT_EQ(run.checksum, 0);
        EXPECT_EQ(run.leave, 0);

        EXPECT_EQ(Flash(bus, c.start, image.size()), image);
        EXPECT_EQ(bus.Get("led.mode"), "normal");
        EXPECT_EQ(bus.Get("led.code"), c.code);
        EXPECT_EQ(bus.Get("led.version"), c.shown);
        Bytes id;
        ASSERT_EQ(bus.Read(0x92, 0xF0, 16, &id), kOk);
        // Bytes 12-14 of the identification read show the version divided by ten as decimal text:
        // 2500 gives "250" and 1800 gives "180".
        EXPECT_EQ(std::string(id.begin() + 12, id.begin() + 15), std::to_string(c.version / 10));
        Bytes answer;
        // Once left, the loader address no longer acknowledges a read.
        EXPECT_EQ(bus.ReadRaw(0xB2, 4, &answer), kNoAck) << "the loader has left";
    }
}

TEST(SimI2cUpdateLoader, RefusesWhatARealLoaderWouldRefuse) {
    const Bytes image = Image(2, 2500, 0x1000, 0x400);
    const Bytes good = Packet(kCommandErase, 0, 0x1000, 0x7FFF);
    // The setup helpers ignore their own results; only the final exchange of each case is compared
    // with the expected code.
    auto erased = [&](Bus& bus) { return Exchange(bus, good); };
    auto programming = [&](Bus& bus) {
        erased(bus);
        return Exchange(bus, Packet(kCommandProgram, 0, 0x1000, 0x13FF));
    };
    struct Case { const char* what; std::function<int(Bus&)> act; int expected; };
    // Code 2 marks packets the loader refuses outright: bad complement, bad CRC, unknown command
    // or flag, or disallowed ranges. Code 3 marks well-formed requests whose operation fails.
    // Setting p[9] turns the first address 0x1000 into 0x2000, leaving the CRC stale, and the
    // pushed byte makes 17 bytes while byte 4 still says 12.
    const Case cases[] = {
        {"wrong complement", [&](Bus& bus) { Bytes p = good; p[2] ^= 1; return Exchange(bus, p); }, 2},
        {"wrong packet CRC", [&](Bus& bus) { Bytes p = good; p[6] ^= 1; return Exchange(bus, p); }, 2},
        {"range changed after the CRC", [&](Bus& bus) { Bytes p = good; p[9] = 0x20; return Exchange(bus, p); }, 2},
        {"length byte not the packet's", [&](Bus& bus) { Bytes p = good; p.push_back(0); return Exchange(bus, p); }, 2},
        {"unknown command", [&](Bus& bus) { return Exchange(bus, Packet(0x8107, 0, 0x1000, 0x13FF)); }, 2},
        {"erase without a range", [&](Bus& bus) { return Exchange(bus, test::BarePacket(kCommandErase)); }, 2},
        {"erase of the loader's pages", [&](Bus& bus) { return Exchange(bus, Packet(kCommandErase, 0, 0, 0x7FFF)); }, 2},
        {"erase not on page bounds", [&](Bus& bus) { return Exchange(bus, Packet(kCommandErase, 0, 0x1000, 0x17FE)); }, 2},
        {"erase beyond the flash", [&](Bus& bus) { return Exchange(bus, Packet(kCommandErase, 0, 0x7C00, 0x83FF)); }, 2},
        {"program outside an erased range",
         [&](Bus& bus) { return Exchange(bus, Packet(kCommandProgram, 0, 0x1000, 0x13FF)); }, 2},
        {"program reaching past the erased range", [&](Bus& bus) {
             // Only 0x1000 to 0x13FF is erased, so programming up to 0x17FF reaches 0x400 bytes of
             // unerased flash.
             Exchange(bus, Packet(kCommandErase, 0, 0x1000, 0x13FF));
             return Exchange(bus, Packet(kCommandProgram, 0, 0x1000, 0x17FF)); }, 2},
        {"unknown program flag", [&](Bus& bus) { erased(bus); return Exchange(bus, Packet(kCommandProgram, 2, 0x1000, 0x13FF)); }, 2},
        {"data block with a wrong CRC", [&](Bus& bus) {
             programming(bus);
             Bytes b = test::Block(image.data(), image.size());
             // Byte 128 is the low byte of the block's CRC.
             b[128] ^= 1;
             return Exchange(bus, b); }, 2},
        {"data block without a program command", [&](Bus& bus) {
             erased(bus);
             return Exchange(bus, test::Block(image.data(), image.size())); }, 2},
        {"programming a byte twice with another value", [&](Bus& bus) {
             programming(bus);
             Exchange(bus, test::Block(image.data(), image.size()));
             // This opens the first 128 bytes again after the block above has already written
             // them, so a differing byte fails the write instead of being refused.
             Exchange(bus, Packet(kCommandProgram, 0, 0x1000, 0x107F));
             Bytes other(image.begin(), image.begin() + 128);
             other[0] ^= 0x01;   // needs a 0 bit back to 1
             return Exchange(bus, test::Block(other.data(), other.size())); }, 3},
        {"verify that does not match", [&](Bus& bus) {
             erased(bus);
             // Verify compares against flash that was only erased, so the image bytes cannot
             // match.
             Exchange(bus, Packet(kCommandProgram, 1, 0x1000, 0x107F));
             return Exchange(bus, test::Block(image.data(), image.size())); }, 3},
        {"wrong checksum", [&](Bus& bus) {
             erased(bus);
             Exchange(bus, Packet(kCommandChecksum, 0, 0x1000, 0x13FF));
             // The checksum range 0x1000 to 0x13FF holds 0x400 erased 0xFF bytes; sending their
             // CRC plus one makes it wrong.
             const uint16_t crc = Crc16Xmodem(Bytes(0x400, 0xFF).data(), 0x400);
             return Exchange(bus, {static_cast<uint8_t>(crc + 1), static_cast<uint8_t>(crc >> 8)}); }, 3},
        {"answer read with a register address", [&](Bus& bus) {
             erased(bus);
             Bytes a;
             bus.Read(0xB2, 0x00, 4, &a);
             // The case passes only if the four bytes read start with 0x5A02 in little-endian
             // order.
             return (a[0] | a[1] << 8) == 0x5A02 ? 2 : 0; }, 2},
        {"leave without a valid application", [&](Bus& bus) {
             erased(bus);
             return Exchange(bus, test::BarePacket(kCommandLeave)); }, 3},
    };
    for (const Case& c : cases) {
        Bus bus;
        CurrentCard(bus, "240", "6");
        ASSERT_TRUE(test::EnterLoader(bus));
        EXPECT_EQ(c.act(bus), c.expected) << c.what;
        // Neither a refusal nor a failure takes the controller out of its loader.
        EXPECT_EQ(bus.Get("led.mode"), "loader") << c.what;
    }
}

TEST(SimI2cUpdateLoader, LeaveStartsTheFirmwareEvenWhenItsAnswerIsNotRead) {
    Bus bus;
    CurrentCard(bus, "240", "6");
    ASSERT_TRUE(test::EnterLoader(bus));
    EXPECT_EQ(bus.Get("led.mode"), "loader");
    // Only the leave packet is written, and no answer is read, yet the firmware at 0x92 reports
    // model "240" in bytes 12-14.
    ASSERT_EQ(bus.WriteRaw(0xB2, test::BarePacket(kCommandLeave)), kOk);
    Bytes id;
    ASSERT_EQ(bus.Read(0x92, 0xF0, 16, &id), kOk);
    EXPECT_EQ(std::string(id.begin() + 12, id.begin() + 15), "240");
    EXPECT_EQ(bus.ReadRaw(0xB2, 4, &id), kNoAck);
}

TEST(SimI2cUpdateLoader, ChecksumOfTheErasedRangeIsAccepted) {
    Bus bus;
    CurrentCard(bus, "240", "6");
    ASSERT_TRUE(test::EnterLoader(bus));
    ASSERT_EQ(Exchange(bus, Packet(kCommandErase, 0, 0x1000, 0x7FFF)), 0);
    ASSERT_EQ(Exchange(bus, Packet(kCommandChecksum, 0, 0x1000, 0x13FF)), 0);
    // Freshly erased flash is all 0xFF, so the CRC of 0x400 such bytes matches the checksum range.
    const uint16_t crc = Crc16Xmodem(Bytes(0x400, 0xFF).data(), 0x400);
    EXPECT_EQ(Exchange(bus, {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)}), 0);
}

TEST(SimI2cUpdateLoader, AnErasedControllerStaysInItsLoaderUntilFlashed) {
    Bus bus;
    CurrentCard(bus, "240", "6");
    ASSERT_TRUE(test::EnterLoader(bus));
    ASSERT_EQ(Exchange(bus, Packet(kCommandErase, 0, 0x1000, 0x7FFF)), 0);
    // With the application range erased, leave fails, and even a power cycle keeps the card in its
    // loader with 0x92 silent.
    EXPECT_EQ(Exchange(bus, test::BarePacket(kCommandLeave)), 3);
    ASSERT_TRUE(bus.Set("led.power_cycle", "1"));
    EXPECT_EQ(bus.Get("led.mode"), "loader");
    Bytes out;
    EXPECT_EQ(bus.Read(0x92, 0xF0, 16, &out), kNoAck);

    // The enter sequence cannot reach 0x92 now, but the loader still answers.
    const test::FlashRun run = test::FlashImage(bus, Image(2, 2500, 0x1000, 0x3500), 0x1000);
    // EnterLoader still succeeds through the check at 0xB2, so the whole run completes and the new
    // code appears.
    EXPECT_EQ(run.leave, 0);
    EXPECT_EQ(bus.Get("led.code"), "2506");
}

TEST(SimI2cUpdateLoader, AnImageOfAnotherFamilyDoesNotBecomeTheFirmware) {
    Bus bus;
    CurrentCard(bus, "240", "6");
    // A family 1 image lands at 0x1C00, but this controller boots from
    // 0x1000, where its old firmware was left alone.
    const Bytes image = Image(1, 1800, 0x1C00, 0x2100);
    const test::FlashRun run = test::FlashImage(bus, image, 0x1C00);
    // Every stage succeeds and the image bytes are in flash, but the code shown is still that of
    // the firmware at 0x1000.
    EXPECT_EQ(run.checksum, 0);
    EXPECT_EQ(run.leave, 0);
    EXPECT_EQ(Flash(bus, 0x1C00, image.size()), image);
    EXPECT_EQ(bus.Get("led.code"), "2406");
}

TEST(SimI2cUpdateLoader, ScenarioFaults) {
    const Bytes image = Image(2, 2500, 0x1000, 0x3500);
    {
        Bus bus;
        CurrentCard(bus, "240", "6");
        // A silent loader never answers the check, so EnterLoader is false and the card stays in
        // normal mode.
        ASSERT_TRUE(bus.Set("loader.silent", "1"));
        EXPECT_FALSE(test::EnterLoader(bus));
        EXPECT_EQ(bus.Get("led.mode"), "normal");
    }
    {
        Bus bus;
        CurrentCard(bus, "240", "6");
        ASSERT_TRUE(test::EnterLoader(bus));
        ASSERT_TRUE(bus.Set("loader.corrupt_next", "1"));
        // A corrupted answer fails its complement test in ReadAnswer and gives 4; the next
        // exchange answers normally.
        EXPECT_EQ(Exchange(bus, test::BarePacket(kCommandCheck)), 4);
        EXPECT_EQ(Exchange(bus, test::BarePacket(kCommandCheck)), 0) << "only the next answer";
    }
    // A pointer to a FlashRun member picks the stage whose result must be 3. The "program" fault
    // shows in head, because the head block is the first program command of a run.
    struct Case { const char* fault; int test::FlashRun::*stage; };
    const Case cases[] = {
        {"erase", &test::FlashRun::erase},       {"program", &test::FlashRun::head},
        {"verify", &test::FlashRun::verify},     {"checksum", &test::FlashRun::checksum},
        {"leave", &test::FlashRun::leave},
    };
    for (const Case& c : cases) {
        Bus bus;
        CurrentCard(bus, "240", "6");
        ASSERT_TRUE(bus.Set("loader.fault", c.fault));
        const test::FlashRun run = test::FlashImage(bus, image, 0x1000);
        EXPECT_EQ(run.*c.stage, 3) << c.fault;
        // Whichever stage fails, the old firmware code 2406 stays shown.
        EXPECT_EQ(bus.Get("led.code"), "2406") << c.fault;
    }
}

} // namespace
} // namespace vgpu::i2c
