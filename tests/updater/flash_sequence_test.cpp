// The upgrade sequence against the virtual controller's loader, in process:
// the bytes it sends, what ends up in flash, and how every failure ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "crc16.h"
#include "firmware_image.h"
#include "flash_sequence.h"
#include "unfinished_update.h"
#include "virtual_loader_bus.h"

namespace halvex::test {
namespace {

// Joins the bytes as two-digit uppercase hex with one space between them and none before the
// first, so {0x01, 0xFE} gives "01 FE" and an empty vector gives "". The expected strings in the
// tests are written in this form.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only the first byte has no leading space. " %02X" needs three characters plus the
        // terminator, which is why buf holds exactly 4.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

bool SameBytes(const std::vector<uint8_t>& bytes, const LoaderPacket& packet)
{
    // The packet's first `length` bytes are copied into a vector, so a logged transfer matches
    // only when both its length and its content are equal.
    return bytes == std::vector<uint8_t>(packet.bytes, packet.bytes + packet.length);
}

// A controller of this code on the bus, running its firmware.
void Controller(VirtualLoaderBus& bus, int code)
{
    // An ASSERT inside this void helper records a failure and returns from the helper only; the
    // calling test keeps running with whatever the card already holds.
    ASSERT_TRUE(bus.card.Set("led.kind", "current"));
    // The code is split into its decimal parts: 2406 becomes model 240 and variant 6, and 1701
    // becomes model 170 and variant 1.
    ASSERT_TRUE(bus.card.Set("led.model", std::to_string(code / 10)));
    ASSERT_TRUE(bus.card.Set("led.variant", std::to_string(code % 10)));
}

std::vector<uint8_t> Flash(VirtualLoaderBus& bus, const FirmwareImage& image)
{
    // The vector is sized to the whole image, so it covers flashStart to flashStart + length - 1.
    // If the read fails, the zeros it starts with are returned, and any comparison against an
    // image then fails.
    std::vector<uint8_t> bytes(image.length);
    EXPECT_TRUE(vgpu::i2c::ReadFlash(bus.card.block(), image.flashStart, bytes.data(), bytes.size()));
    return bytes;
}

bool FlashHoldsImage(VirtualLoaderBus& bus, const FirmwareImage& image)
{
    // True only when every byte of the image's flash range equals the image data. The range is
    // checked as a whole, not only the part that was programmed.
    return Flash(bus, image) == std::vector<uint8_t>(image.data, image.data + image.length);
}

// Every test that uses this helper gets ShortEnterDelayMs. Tests that need the shipped enter
// delays (the pause tests and the hundred-attempt test) build their own FlashPlan without setting
// enterDelay.
int RunImage(VirtualLoaderBus& bus, RecordedReport& report, int imageNumber, bool force = false)
{
    FlashPlan plan;
    plan.image = FirmwareImageNumber(imageNumber);
    plan.force = force;
    plan.enterDelay = ShortEnterDelayMs;
    return RunFlashSequence(bus, report, plan);
}

// The index of the first write to the loader with exactly these bytes.
size_t FindWrite(const VirtualLoaderBus& bus, const LoaderPacket& packet)
{
    // Scans the log from the start and counts only writes to kLoaderAddress, so the first matching
    // command wins. Register writes to the controller never match here.
    for (size_t i = 0; i < bus.log.size(); ++i)
        if (bus.log[i].write && bus.log[i].device == kLoaderAddress && SameBytes(bus.log[i].bytes, packet))
            return i;
    // "Not found" is log.size(). Callers test for presence with EXPECT_LT(..., log.size()) and for
    // absence with EXPECT_EQ(..., log.size()).
    return bus.log.size();
}

// ---------------------------------------------------------------------------

TEST(UpdaterProtocol, CrcIsXmodem)
{
    // Nine ASCII digits without the terminator, which is why the length passed below is 9 and not
    // sizeof digits.
    const char digits[] = "123456789";
    EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>(digits), 9), 0x31C3);
    // Empty input with the default start value gives 0, which shows that the default running value
    // is zero.
    EXPECT_EQ(Crc16Xmodem(nullptr, 0), 0);
    // Continues a running CRC.
    const uint16_t head = Crc16Xmodem(reinterpret_cast<const uint8_t*>(digits), 4);
    // Feeding the last 5 bytes with the CRC of the first 4 as the start value must give the
    // one-pass result. This lets callers compute a CRC over data in pieces.
    EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>(digits) + 4, 5, head), 0x31C3);
}

// Packets are compared as hex strings so that a failure prints the exact bytes that differ.
TEST(UpdaterProtocol, PacketsAsTheLoaderReadsThem)
{
    const LoaderPacket bare = BarePacket(kCommandCheck);
    // A command with no range is only four bytes long.
    EXPECT_EQ(Hex({bare.bytes, bare.bytes + bare.length}), "01 81 FE 7E");

    // A range packet is 16 bytes. Bytes 6-7 are left out of the first two checks because they hold
    // the CRC, which is checked on its own below.
    const LoaderPacket erase = RangePacket(kCommandErase, 0, 0x1000, 0x7FFF);
    const std::vector<uint8_t> bytes(erase.bytes, erase.bytes + erase.length);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(Hex({bytes.begin(), bytes.begin() + 6}), "03 81 FC 7E 0C 00");
    // Bytes 8-15 hold the two range ends as 32-bit little-endian words: 0x1000 becomes "00 10 00
    // 00" and 0x7FFF becomes "FF 7F 00 00".
    EXPECT_EQ(Hex({bytes.begin() + 8, bytes.end()}), "00 10 00 00 FF 7F 00 00");
    // The CRC covers bytes 4-15 with its own field zero (checked by the
    // virtual card's own CRC code).
    std::vector<uint8_t> body(bytes.begin() + 4, bytes.end());
    // body starts at packet byte 4, so body[2] and body[3] are packet bytes 6 and 7, the CRC field
    // itself.
    body[2] = body[3] = 0;
    // The stored CRC is read low byte first. It is compared with the virtual card's own CRC
    // routine, not the updater's, so a shared mistake would not go unnoticed.
    EXPECT_EQ(bytes[6] | bytes[7] << 8, vgpu::i2c::Crc16Xmodem(body.data(), body.size()));

    // The second argument of RangePacket lands in byte 5. The erase above passes 0 and shows "00"
    // there; this call passes 1.
    const LoaderPacket verify = RangePacket(kCommandProgram, 1, 0x1028, 0x44FF);
    EXPECT_EQ(verify.bytes[5], 1);
}

TEST(UpdaterProtocol, AnswersAndTheirComplements)
{
    // Four answer bytes and the result ReadAnswer must give. The cases vary one thing at a time:
    // the code, one bit of a complement, or a complement replaced by a repeat.
    struct Case { uint8_t bytes[4]; int result; };
    const Case cases[] = {
        {{0x01, 0x5A, 0xFE, 0xA5}, kAccepted},
        {{0x02, 0x5A, 0xFD, 0xA5}, kRefused},
        {{0x03, 0x5A, 0xFC, 0xA5}, kFailed},
        {{0x04, 0x5A, 0xFB, 0xA5}, kNoAnswer},   // unknown code
        {{0x01, 0x5A, 0xFE, 0xA4}, kNoAnswer},   // complement off by one bit
        {{0x01, 0x5A, 0x01, 0x5A}, kNoAnswer},   // the code repeated, not complemented
        {{0x00, 0x00, 0x00, 0x00}, kNoAnswer},
    };
    // The answer bytes are printed with any mismatch, so a failing case can be named without an
    // index.
    for (const Case& c : cases)
        EXPECT_EQ(ReadAnswer(c.bytes), c.result) << Hex({c.bytes, c.bytes + 4});
}

TEST(UpdaterProtocol, BlocksPadWithErasedBytesAndCarryTheirCrc)
{
    const uint8_t data[3] = {1, 2, 3};
    // Three data bytes go into a block whose 128 payload bytes are followed by a two-byte CRC. The
    // full 130-byte size is what the sequence tests later use to recognise block writes.
    const DataBlock block = MakeDataBlock(data, 3);
    EXPECT_EQ(block.bytes[2], 3);
    // Past the data, the padding is 0xFF, right up to byte 127.
    EXPECT_EQ(block.bytes[3], 0xFF);
    EXPECT_EQ(block.bytes[127], 0xFF);
    // The CRC covers all 128 payload bytes, padding included, and is stored low byte first at
    // 128-129.
    EXPECT_EQ(block.bytes[128] | block.bytes[129] << 8, Crc16Xmodem(block.bytes, 128));

    const DataBlock head = MakeHeadBlock(0xBEEF, 13528);
    // 0xBEEF appears little-endian as "EF BE", and 13528 (0x34D8) appears as "D8 34 00 00" at
    // bytes 4-7.
    EXPECT_EQ(Hex({head.bytes, head.bytes + 9}), "EF BE 0C 1A D8 34 00 00 00");
    // Unlike a data block, the head block is padded with zeros.
    EXPECT_EQ(head.bytes[127], 0);
}

TEST(UpdaterImages, BothImagesAreValidForTheirFamilies)
{
    struct Expect { int number; uint32_t start; uint32_t length; int version; };
    // Image 1 is 8448 bytes at 0x1C00 and image 2 is 13568 bytes at 0x1000. Each ends on a
    // 128-byte boundary: 66 and 106 blocks.
    for (const Expect& e : {Expect{1, 0x1C00, 8448, 1800}, Expect{2, 0x1000, 13568, 2500}}) {
        const FirmwareImage* image = FirmwareImageNumber(e.number);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->flashStart, e.start);
        EXPECT_EQ(image->length, e.length);
        EXPECT_EQ(image->version, e.version);
        vgpu::i2c::FirmwareInfo info{};
        // The virtual card's own parser must read the same start, length and version from the
        // image bytes as the updater's table holds.
        ASSERT_TRUE(vgpu::i2c::ParseFirmwareImage(image->data, image->length, &info));
        EXPECT_EQ(info.loadAddress, e.start);
        EXPECT_EQ(info.length, e.length);
        EXPECT_EQ(info.version, e.version);
        // A vector table first: the stack top, then the reset entry in the image.
        EXPECT_EQ(image->data[3], 0x20);
        // The reset entry is the little-endian word at offset 4. The top byte is cast to uint32_t
        // so that shifting a byte of 0x80 or more by 24 does not overflow a signed int.
        const uint32_t reset = image->data[4] | image->data[5] << 8 | image->data[6] << 16 | uint32_t(image->data[7]) << 24;
        // Strictly inside the image: the entry must lie above its first byte and below its end.
        EXPECT_GT(reset, e.start);
        EXPECT_LT(reset, e.start + e.length);
    }
    // Only numbers 1 and 2 name images; both neighbours give null.
    EXPECT_EQ(FirmwareImageNumber(0), nullptr);
    EXPECT_EQ(FirmwareImageNumber(3), nullptr);
}

TEST(UpdaterImages, SelectionByCodeForceAndOverride)
{
    // override_ is the image number asked for from outside, and 0 means none. image 0 in a case
    // means that no image is chosen.
    struct Case { int code; bool force; int override_; int image; bool enabled; };
    // Read from these cases: a 2xxx code gets image 2 and a 1xxx code gets image 1. Start is
    // enabled when the code is below the image version (2406 < 2500) or when force is set. Without
    // force, an unidentified code (-1) gets no image even with an override, while legacy code 2
    // takes the override under force.
    const Case cases[] = {
        {2406, false, 0, 2, true},
        {2506, false, 0, 2, false},
        {2506, true, 0, 2, true},
        {2599, false, 0, 2, false},
        {1701, false, 0, 1, true},
        {1800, false, 0, 1, false},
        {1800, true, 2, 1, true},     // the family's image wins over the override
        {3406, false, 0, 0, false},   // no image for family 3
        {3406, true, 2, 2, true},
        {-1, false, 1, 0, false},
        {-1, true, 0, 0, false},
        {-1, true, 1, 1, true},
        {2, true, 2, 2, true},        // legacy controller
        {11, false, 2, 0, false},
    };
    for (const Case& c : cases) {
        const ImageChoice choice = SelectImage(c.code, c.force, c.override_);
        // A null choice is mapped to 0 so it can be compared with the table's number.
        EXPECT_EQ(choice.image ? choice.image->number : 0, c.image) << c.code << " force " << c.force;
        EXPECT_EQ(choice.startEnabled, c.enabled) << c.code << " force " << c.force;
    }
}

TEST(UpdaterImages, OtherFamilyOnlyForAControllerThatIdentifies)
{
    struct Case { int code; int image; bool other; };
    // Another family needs an identified four-digit code: 3406 and 2506 with image 1 count, while
    // -1 and the legacy 2 never do.
    const Case cases[] = {
        {3406, 1, true}, {3406, 2, true}, {2506, 1, true}, {1800, 2, true},
        {2506, 2, false}, {1701, 1, false},
        {-1, 1, false}, {2, 2, false},   // nothing identifies: nothing to compare
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOtherFamily(c.code, *FirmwareImageNumber(c.image)), c.other) << c.code << " image " << c.image;
}

TEST(UpdaterRecord, RoundTripAndRefusals)
{
    UnfinishedUpdate record;
    record.gpu = 2;
    record.image = 1;
    record.deviceId = 0x248410DE;
    record.subsystemId = 0xF2961569;
    const std::wstring text = FormatUnfinished(record);
    // The device ID is split into two four-digit halves joined by '_': 0x248410DE becomes
    // "2484_10DE". The subsystem ID follows as eight digits.
    EXPECT_EQ(text, L"G2 I1 C2484_10DE_F2961569");
    UnfinishedUpdate back;
    ASSERT_TRUE(ParseUnfinished(text, &back));
    EXPECT_EQ(back.gpu, 2);
    EXPECT_EQ(back.image, 1);
    EXPECT_EQ(back.deviceId, 0x248410DEu);
    EXPECT_EQ(back.subsystemId, 0xF2961569u);
    // Anything else is no record: nothing is offered from it.
    for (const wchar_t* bad : {L"", L"G0 I3 C2484_10DE_F2961569", L"G-1 I2 C2484_10DE_F2961569",
                               L"G99 I2 C2484_10DE_F2961569", L"G0 I2", L"G0 I2 C2484_10DE_F2961569x",
                               L"I2 G0 C2484_10DE_F2961569"}) {
        UnfinishedUpdate out;
        // The wide text is narrowed one character at a time for the failure message. That is
        // enough here because every case is ASCII.
        EXPECT_FALSE(ParseUnfinished(bad, &out)) << std::string(bad, bad + wcslen(bad));
    }
}

TEST(UpdaterImages, VersionTexts)
{
    // By these cases, the first digit, a dot and the second digit: 2406 gives "2.4" and 0 gives
    // "0.0".
    EXPECT_EQ(VersionText(2406), L"2.4");
    EXPECT_EQ(VersionText(2500), L"2.5");
    EXPECT_EQ(VersionText(1800), L"1.8");
    EXPECT_EQ(VersionText(0), L"0.0");
    // By these cases, only four-digit codes 1000-9999 can be upgraded, so the legacy 11 and the
    // unidentified -1 cannot.
    EXPECT_TRUE(IsUpgradableCode(1000));
    EXPECT_TRUE(IsUpgradableCode(9999));
    EXPECT_FALSE(IsUpgradableCode(999));
    EXPECT_FALSE(IsUpgradableCode(11));
    EXPECT_FALSE(IsUpgradableCode(-1));
}

TEST(UpdaterEnterDelays, ShippedTable)
{
    // Each pair is an attempt index and its wait in ms, picked at both ends of each step: 3 and 4
    // switch from 250 to 333, and 75 and 76 switch from 2000 to 2500.
    const std::pair<int, int> cases[] = {{0, 250}, {3, 250}, {4, 333}, {5, 333}, {6, 500}, {10, 500},
                                         {11, 666}, {16, 750}, {21, 1000}, {26, 1250}, {31, 1333},
                                         {36, 1500}, {37, 1500}, {40, 1500}, {41, 1666}, {51, 1750},
                                         {61, 2000}, {75, 2000}, {76, 2500}, {90, 2500}, {91, 3000},
                                         {99, 3000}};
    for (const auto& c : cases)
        EXPECT_EQ(EnterDelayMs(c.first), c.second) << "attempt " << c.first;
}

// ---------------------------------------------------------------------------

TEST(UpdaterSequence, FullUpdateOfA2406ControllerWithImage2)
{
    // A fresh bus for each test, so its log, pauses and card state start empty.
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    RecordedReport report;
    // A complete upgrade returns kStatusNoChange. The statuses pass through every stage from 0 to
    // 6 and a single job is counted.
    EXPECT_EQ(RunImage(bus, report, 2), kStatusNoChange);
    EXPECT_EQ(report.jobsDone, 1);
    EXPECT_EQ(report.statuses, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(report.progress, (std::vector<int>{0, 2, 4, 52, 98, 99}));
    const FirmwareImage& image = *FirmwareImageNumber(2);
    EXPECT_TRUE(FlashHoldsImage(bus, image));
    EXPECT_EQ(bus.card.Get("led.mode"), "normal");
    // The model changes to the new firmware's 250 while variant 6 is kept, so 2406 turns into
    // 2506.
    EXPECT_EQ(bus.card.Get("led.code"), "2506");   // new firmware, same variant

    // The first exchanges, byte for byte.
    const std::vector<Transfer>& log = bus.log;
    ASSERT_GT(log.size(), 20u);
    // The first eight transfers are one-byte register writes to 0x92, each carrying the next byte
    // of kEnterSequence.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(log[i].write && log[i].toRegister && log[i].device == 0x92) << i;
        EXPECT_EQ(log[i].bytes, std::vector<uint8_t>{kEnterSequence[i]}) << i;
    }
    // The check at 0x92 finds the controller already in its loader: not
    // acknowledged, so no answer is read there.
    EXPECT_EQ(Hex(log[8].bytes), "01 81 FE 7E");
    EXPECT_EQ(log[8].device, 0x92);
    // Because the controller is already in its loader, the check written to 0x92 fails. The same
    // packet then goes to 0xB2, and entry 10 is the answer read from there.
    EXPECT_FALSE(log[8].ok);
    EXPECT_EQ(Hex(log[9].bytes), "01 81 FE 7E");
    EXPECT_EQ(log[9].device, 0xB2);
    EXPECT_FALSE(log[10].write);
    EXPECT_EQ(Hex(log[10].bytes), "01 5A FE A5");
    // Entries 11, 13, 15, 17, 19 and 21 are the writes of the loader's exchange. The entries
    // between them are not checked here.
    EXPECT_TRUE(SameBytes(log[11].bytes, RangePacket(kCommandErase, 0, 0x1000, 0x7FFF)));
    // The second erase covers a separate range from the image area.
    EXPECT_TRUE(SameBytes(log[13].bytes, RangePacket(kCommandErase, 0, 0x1FF00000, 0x1FF003FF)));
    EXPECT_EQ(Hex(log[15].bytes), "01 81 FE 7E");
    // The head range 0x1020-0x1027 is 8 bytes at offset 0x20 into the image, written before the
    // body.
    EXPECT_TRUE(SameBytes(log[17].bytes, RangePacket(kCommandProgram, 0, 0x1020, 0x1027)));
    ASSERT_EQ(log[19].bytes.size(), 130u);
    // The body is everything after the first 40 bytes: 13568 - 40 = 13528 bytes from 0x1028.
    const uint16_t bodyCrc = Crc16Xmodem(image.data + 40, image.length - 40);
    EXPECT_EQ(log[19].bytes[0] | log[19].bytes[1] << 8, bodyCrc);
    // After the body CRC, the head block carries the body length 13528 as "D8 34 00 00".
    EXPECT_EQ(Hex({log[19].bytes.begin() + 2, log[19].bytes.begin() + 8}), "0C 1A D8 34 00 00");
    EXPECT_EQ(log[19].bytes[128] | log[19].bytes[129] << 8, Crc16Xmodem(log[19].bytes.data(), 128));
    // The program range is the whole image: 0x1000 + 13568 = 0x4500, so the last byte is 0x44FF.
    EXPECT_TRUE(SameBytes(log[21].bytes, RangePacket(kCommandProgram, 0, 0x1000, 0x44FF)));
    // The checksum goes last before leaving, with the body's CRC.
    EXPECT_LT(FindWrite(bus, RangePacket(kCommandChecksum, 0, 0x1028, 0x44FF)), log.size());
}

TEST(UpdaterSequence, BlockCountsOfBothImages)
{
    struct Case { int code; int image; int programBlocks; int verifyBlocks; uint32_t verifyFirst, last; };
    // The program command covers the whole image: 8448/128 = 66 and 13568/128 = 106 blocks. Verify
    // starts 40 bytes later, yet still takes 66 and 106 blocks, because the bodies of 8408 and
    // 13528 bytes each leave a partial last block.
    for (const Case& c : {Case{1701, 1, 66, 66, 0x1C28, 0x3CFF}, Case{2406, 2, 106, 106, 0x1028, 0x44FF}}) {
        VirtualLoaderBus bus;
        Controller(bus, c.code);
        RecordedReport report;
        ASSERT_EQ(RunImage(bus, report, c.image), kStatusNoChange);
        const FirmwareImage& image = *FirmwareImageNumber(c.image);
        const size_t program = FindWrite(bus, RangePacket(kCommandProgram, 0, image.flashStart, c.last));
        const size_t verify = FindWrite(bus, RangePacket(kCommandProgram, 1, c.verifyFirst, c.last));
        // The program command must come before the verify command, and the verify command must be
        // found at all.
        ASSERT_LT(program, verify);
        ASSERT_LT(verify, bus.log.size());
        EXPECT_EQ(c.last - c.verifyFirst + 1, image.length - 40);   // 8408 and 13528 bytes
        // Every 130-byte write counts as a data block. This includes the head block, which is why
        // counting starts at the commands and not at the log's first entry.
        auto blocksBetween = [&](size_t from, size_t to) {
            int n = 0;
            for (size_t i = from; i < to; ++i)
                n += bus.log[i].write && bus.log[i].bytes.size() == 130;
            return n;
        };
        // The head verify command follows the body verify, so the blocks before it are exactly the
        // verify blocks.
        const size_t headVerify = FindWrite(bus, RangePacket(kCommandProgram, 1, image.flashStart + 0x20,
                                                             image.flashStart + 0x27));
        EXPECT_EQ(blocksBetween(program, verify), c.programBlocks) << c.image;
        EXPECT_EQ(blocksBetween(verify, headVerify), c.verifyBlocks) << c.image;
        // The last verify block reaches past the image end; its excess is erased-flash 0xFF.
        EXPECT_EQ(bus.log[headVerify - 2].bytes[127], 0xFF);
        EXPECT_TRUE(FlashHoldsImage(bus, image));
    }
}

TEST(UpdaterSequence, WaitsBetweenTransfers)
{
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    RecordedReport report;
    FlashPlan plan;
    plan.image = FirmwareImageNumber(2);   // the shipped enter delays
    // No enterDelay is set, so the shipped table applies and its waits are recorded in bus.pauses.
    ASSERT_EQ(RunFlashSequence(bus, report, plan), kStatusNoChange);
    // First attempt: 250 ms after each of the eight writes, then 2 + 100 + 10
    // around the check at 0xB2 (the one at 0x92 is not acknowledged).
    EXPECT_EQ(std::vector<int>(bus.pauses.begin(), bus.pauses.begin() + 11),
              (std::vector<int>{250, 250, 250, 250, 250, 250, 250, 250, 2, 100, 10}));
    // A wait of 100 ms counts as an answer wait. The expected 225 is 1 + 3 + 2 + 107 + 107 + 2 + 2
    // + 1: 107 is 106 blocks plus their command.
    int blockWaits = 0;
    for (int ms : bus.pauses) blockWaits += ms == 100;
    // Every command and every data block is answered after 100 ms.
    EXPECT_EQ(blockWaits, 1 /*check*/ + 3 /*erase*/ + 2 /*head*/ + 107 /*program*/ + 107 /*verify*/ +
                              2 /*head verify*/ + 2 /*checksum*/ + 1 /*leave*/);
}

TEST(UpdaterSequence, EnterLoopGivesUpAfterTheHundredthAttempt)
{
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    // With loader.silent set, the loader at 0xB2 takes no write, so every enter attempt fails.
    ASSERT_TRUE(bus.card.Set("loader.silent", "1"));
    RecordedReport report;
    FlashPlan plan;
    plan.image = FirmwareImageNumber(2);   // the shipped delays: nothing sleeps here
    EXPECT_EQ(RunFlashSequence(bus, report, plan), kStatusFailed);
    EXPECT_EQ(report.jobsDone, 0);
    // A status 0 is reported at the start of each attempt, which makes 100 zeros. The last status
    // is kStatusFailed.
    EXPECT_EQ(std::count(report.statuses.begin(), report.statuses.end(), 0), 100);
    EXPECT_EQ(report.statuses.back(), kStatusFailed);
    // Attempt 37 waits 1500 ms after each of its eight writes (11 waits per
    // attempt: 8, then 2 + 100 + 10 around the check at 0x92, which answers;
    // the silent loader takes no write).
    ASSERT_EQ(bus.pauses.size(), 1100u);
    EXPECT_EQ(std::vector<int>(bus.pauses.begin() + 37 * 11, bus.pauses.begin() + 37 * 11 + 8),
              std::vector<int>(8, 1500));
    // The last attempt begins at 99 × 11 with the table's largest wait.
    EXPECT_EQ(bus.pauses[99 * 11], 3000);
    // 8 enter writes × 100 attempts = 800.
    EXPECT_EQ(bus.CountWrites(0x92, 1), 800);
}

// A stop before the erase ends the run at once with the flash untouched; a
// stop once erasing has begun is refused and the run goes to its end.
TEST(UpdaterSequence, StopBeforeTheEraseLeavesTheControllerAsItWas)
{
    struct Case {
        const char* what;
        bool silentLoader;
        // Enter writes are counted across attempts, 8 per attempt: 8 × 2 + 5 is the sixth write of
        // the third attempt.
        int stopAtEnterWrite;   // the stop comes before this write of the enter sequence (0-based)
    };
    const Case cases[] = {
        {"silent loader, attempt 3", true, 8 * 2 + 5},
        {"silent loader, first write", true, 0},
        // The stop comes with the last byte, on which the loader wakes.
        {"loader awake", false, 7},
    };
    for (const Case& c : cases) {
        VirtualLoaderBus bus;
        Controller(bus, 2406);
        if (c.silentLoader) {
            ASSERT_TRUE(bus.card.Set("loader.silent", "1"));
        }
        const FirmwareImage& image = *FirmwareImageNumber(2);
        const std::vector<uint8_t> before = Flash(bus, image);
        EraseGate gate;
        int enterWrites = 0;
        bool stopTaken = false;
        // enterWrites++ compares the count before the increment, so the first enter write has
        // index 0. Only register writes to the controller are counted, never loader packets.
        bus.before = [&](Transfer& t) {
            if (t.write && t.toRegister && t.device == kControllerAddress && enterWrites++ == c.stopAtEnterWrite)
                stopTaken = gate.RequestStop();
        };
        RecordedReport report;
        FlashPlan plan;
        plan.image = &image;
        plan.enterDelay = ShortEnterDelayMs;
        plan.gate = &gate;
        EXPECT_EQ(RunFlashSequence(bus, report, plan), kStatusStopped) << c.what;
        // RequestStop returns whether the stop was accepted, so this proves the gate took it
        // before any erase.
        EXPECT_TRUE(stopTaken) << c.what;
        EXPECT_EQ(report.statuses.back(), kStatusStopped) << c.what;
        EXPECT_EQ(report.jobsDone, 0) << c.what;
        // kStatusErasing is never reported, and no erase write appears, so the flash bytes read
        // before the run must be unchanged.
        EXPECT_EQ(std::count(report.statuses.begin(), report.statuses.end(), kStatusErasing), 0) << c.what;
        EXPECT_EQ(FindWrite(bus, RangePacket(kCommandErase, 0, image.flashStart, 0x7FFF)), bus.log.size()) << c.what;
        EXPECT_EQ(Flash(bus, image), before) << c.what;
        // In the awake case the loader has already woken on the last enter byte. The run must
        // still send it the leave command so the firmware runs again.
        EXPECT_EQ(bus.card.Get("led.mode"), "normal") << c.what << ": a woken loader is told to leave";
        EXPECT_EQ(bus.card.Get("led.code"), "2406") << c.what;
    }
}

TEST(UpdaterSequence, StopAfterTheEraseBeganIsRefused)
{
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    EraseGate gate;
    // stopTaken starts true, so the check below also fails if the hook never saw the erase write.
    bool stopTaken = true;
    const LoaderPacket erase = RangePacket(kCommandErase, 0, FirmwareImageNumber(2)->flashStart, 0x7FFF);
    bus.before = [&](Transfer& t) {
        // The stop arrives just as the first erase write goes out. It is too late at that point
        // and must be refused.
        if (t.write && SameBytes(t.bytes, erase)) stopTaken = gate.RequestStop();
    };
    RecordedReport report;
    FlashPlan plan;
    plan.image = FirmwareImageNumber(2);
    plan.enterDelay = ShortEnterDelayMs;
    plan.gate = &gate;
    EXPECT_EQ(RunFlashSequence(bus, report, plan), kStatusNoChange);
    EXPECT_FALSE(stopTaken);
    // A refused stop is not kept as pending, so StopRequested stays false.
    EXPECT_FALSE(gate.StopRequested());
    EXPECT_EQ(report.jobsDone, 1);
    EXPECT_TRUE(FlashHoldsImage(bus, *FirmwareImageNumber(2)));
}

TEST(UpdaterSequence, EveryEnterAttemptIsToldByItsNumber)
{
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    ASSERT_TRUE(bus.card.Set("loader.silent", "1"));
    RecordedReport report;
    EXPECT_EQ(RunImage(bus, report, 2), kStatusFailed);
    // One entry for each of the 100 attempts, numbered from 1 and not from 0.
    ASSERT_EQ(report.attempts.size(), 100u);
    EXPECT_EQ(report.attempts.front(), 1);
    EXPECT_EQ(report.attempts.back(), 100);
}

TEST(UpdaterSequence, LoaderAnswersOnlyInUpdateMode)
{
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    // No run has taken place yet, so the loader must stay quiet while the firmware runs.
    EXPECT_FALSE(LoaderAnswers(bus)) << "the controller runs its firmware";
    // A run that ends after the erase leaves the controller in its loader.
    ASSERT_TRUE(bus.card.Set("loader.fault", "program"));
    RecordedReport report;
    EXPECT_EQ(RunImage(bus, report, 2), kStatusProgramFailed);
    // The fault is cleared before the probe, so the loader that remains answers normally.
    ASSERT_TRUE(bus.card.Set("loader.fault", "none"));
    EXPECT_TRUE(LoaderAnswers(bus));
}

TEST(UpdaterSequence, LoaderAnswersOnALaterAttempt)
{
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    int checks = 0;
    // The first two checks at 0xB2 get lost; the third attempt gets in.
    bus.lose = [&](const Transfer& t) { return t.write && t.device == 0xB2 && ++checks <= 2; };
    RecordedReport report;
    EXPECT_EQ(RunImage(bus, report, 2), kStatusNoChange);
    // Three status-0 reports mean three attempts, and the third one upgrades.
    EXPECT_EQ(std::count(report.statuses.begin(), report.statuses.end(), 0), 3);
}

// Every fault ends in its status, never in success; the controller then
// takes a second run.
TEST(UpdaterSequence, EveryFaultEndsInItsFailure)
{
    const FirmwareImage& image = *FirmwareImageNumber(2);
    // These are the exact packets of image 2's checksum, leave and body verify commands, used to
    // single out single transfers in the cases below.
    const LoaderPacket checksumCommand = RangePacket(kCommandChecksum, 0, 0x1028, 0x44FF);
    const LoaderPacket leave = BarePacket(kCommandLeave);
    const LoaderPacket verifyCommand = RangePacket(kCommandProgram, 1, 0x1028, 0x44FF);

    struct Case {
        const char* name;
        // "key=value" is split at the first '='.
        const char* key;   // a loader fault key=value, or null
        // Loses the transfer (after `after` transfers of the loader's run began).
        std::function<bool(const Transfer&, int blocksSeen)> lose;
        // When it returns true, the loader's answer to that transfer is corrupted through
        // loader.corrupt_next.
        std::function<bool(const Transfer&, int blocksSeen)> corruptBefore;
        int status;
    };
    // Data blocks and the head block are the only 130-byte writes. The head block is counted
    // first, so programming sees 1-106 earlier blocks and verify starts at 107. This puts 5 and 40
    // in programming and 120 in verify.
    auto isBlock = [](const Transfer& t) { return t.write && t.bytes.size() == 130; };
    const Case cases[] = {
        {"erase refused goes on, program finds pages unerased", "loader.fault=erase", nullptr, nullptr,
         kStatusProgramFailed},
        {"head or program refused", "loader.fault=program", nullptr, nullptr, kStatusProgramFailed},
        {"verify refused", "loader.fault=verify", nullptr, nullptr, kStatusVerifyFailed},
        {"checksum refused", "loader.fault=checksum", nullptr, nullptr, kStatusChecksumFailed},
        {"leave refused", "loader.fault=leave", nullptr, nullptr, kStatusLeaveFailed},
        {"a data block write lost while programming", nullptr,
         [&](const Transfer& t, int blocks) { return isBlock(t) && blocks == 5; }, nullptr, kStatusProgramFailed},
        {"a data block write lost while verifying", nullptr,
         [&](const Transfer& t, int blocks) { return isBlock(t) && blocks == 120; }, nullptr, kStatusVerifyFailed},
        {"the checksum CRC write lost", nullptr,
         [&](const Transfer& t, int) { return t.write && t.bytes.size() == 2; }, nullptr, kStatusChecksumFailed},
        {"the checksum command lost", nullptr,
         [&](const Transfer& t, int) { return t.write && SameBytes(t.bytes, checksumCommand); }, nullptr,
         kStatusChecksumFailed},
        {"the leave command lost", nullptr,
         [&](const Transfer& t, int) { return t.write && SameBytes(t.bytes, leave); }, nullptr, kStatusLeaveFailed},
        {"an answer read lost while programming", nullptr,
         [&](const Transfer& t, int blocks) { return !t.write && t.device == 0xB2 && blocks == 30; }, nullptr,
         kStatusProgramFailed},
        {"a corrupted answer while programming", nullptr, nullptr,
         [&](const Transfer& t, int blocks) { return isBlock(t) && blocks == 40; }, kStatusProgramFailed},
        {"a corrupted answer to the verify command", nullptr, nullptr,
         [&](const Transfer& t, int) { return t.write && SameBytes(t.bytes, verifyCommand); }, kStatusVerifyFailed},
        {"a corrupted answer to the checksum", nullptr, nullptr,
         [&](const Transfer& t, int) { return t.write && t.bytes.size() == 2; }, kStatusChecksumFailed},
        {"a corrupted answer to leave", nullptr, nullptr,
         [&](const Transfer& t, int) { return t.write && SameBytes(t.bytes, leave); }, kStatusLeaveFailed},
        {"every loader write fails in the enter loop", nullptr,
         [&](const Transfer& t, int) { return t.write && t.device == 0xB2; }, nullptr, kStatusFailed},
        {"the loader never answers", "loader.silent=1", nullptr, nullptr, kStatusFailed},
    };
    for (const Case& c : cases) {
        // Each fault runs with and without force. Force must never turn a fault into a success.
        for (bool force : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (force ? " (force)" : ""));
            VirtualLoaderBus bus;
            Controller(bus, 2406);
            if (c.key) {
                const std::string kv = c.key;
                // Sets the fault named in the case, for example "loader.fault" to "erase".
                ASSERT_TRUE(bus.card.Set(kv.substr(0, kv.find('=')), kv.substr(kv.find('=') + 1)));
            }
            int blocks = 0;   // data blocks before the transfer at hand
            int blocksBefore = 0;
            bus.before = [&](Transfer& t) {
                // blocksBefore holds the count before this transfer is counted. The lose wrapper
                // reads it for the same transfer, so both predicates see how many blocks came
                // earlier.
                blocksBefore = blocks;
                if (isBlock(t)) ++blocks;
                if (c.corruptBefore && c.corruptBefore(t, blocksBefore))
                    bus.card.Set("loader.corrupt_next", "1");
            };
            if (c.lose)
                bus.lose = [&](const Transfer& t) { return c.lose(t, blocksBefore); };
            RecordedReport report;
            const int status = RunImage(bus, report, 2, force);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(report.jobsDone, 0);
            // The last status reported is the one returned, and no job is counted.
            EXPECT_EQ(report.statuses.back(), c.status);
            // "Successful" shows only just before leaving, which then fails.
            if (c.status != kStatusLeaveFailed) {
                EXPECT_EQ(std::count(report.statuses.begin(), report.statuses.end(), kStatusSucceeded), 0);
            }
            EXPECT_NE(std::find(report.statuses.begin(), report.statuses.end(), c.status), report.statuses.end());
            // An enter-loop failure ends before any progress. Every later fault still reaches 99.
            if (c.status != kStatusFailed) {
                EXPECT_EQ(report.progress.back(), 99);
            }

            // Faults cleared, a second run installs the image.
            bus.lose = nullptr;
            bus.before = nullptr;
            ASSERT_TRUE(bus.card.Set("loader.fault", "none"));
            ASSERT_TRUE(bus.card.Set("loader.silent", "0"));
            RecordedReport second;
            EXPECT_EQ(RunImage(bus, second, 2), kStatusNoChange);
            EXPECT_EQ(second.jobsDone, 1);
            EXPECT_TRUE(FlashHoldsImage(bus, image));
            // The second run leaves the new firmware running with variant 6 kept.
            EXPECT_EQ(bus.card.Get("led.code"), "2506");
        }
    }
}

TEST(UpdaterSequence, ForceGoesOnAfterAFailedStep)
{
    // A refused verify with force: checksum and leave still run, the new
    // firmware starts, and the run still ends as the verify failure.
    VirtualLoaderBus bus;
    // With force, a refused verify does not stop the run: checksum and leave follow, yet the
    // verify failure is what is returned.
    Controller(bus, 2406);
    ASSERT_TRUE(bus.card.Set("loader.fault", "verify"));
    RecordedReport report;
    EXPECT_EQ(RunImage(bus, report, 2, true), kStatusVerifyFailed);
    // Statuses 5 and 6 never appear; the verify failure is the last status.
    EXPECT_EQ(report.statuses, (std::vector<int>{0, 1, 2, 3, 4, kStatusVerifyFailed}));
    EXPECT_LT(FindWrite(bus, BarePacket(kCommandLeave)), bus.log.size());
    EXPECT_EQ(bus.card.Get("led.code"), "2506");

    // Without force the run stops at the verify.
    VirtualLoaderBus plain;
    // A separate bus gives the run without force a clean log for the leave check.
    Controller(plain, 2406);
    ASSERT_TRUE(plain.card.Set("loader.fault", "verify"));
    RecordedReport stopped;
    EXPECT_EQ(RunImage(plain, stopped, 2), kStatusVerifyFailed);
    EXPECT_EQ(stopped.statuses, (std::vector<int>{0, 1, 2, 3, kStatusVerifyFailed}));
    // Without force no leave is sent, so the controller stays in its loader.
    EXPECT_EQ(FindWrite(plain, BarePacket(kCommandLeave)), plain.log.size());
}

TEST(UpdaterSequence, HeadBytesAreVerifiedWhereTheLoaderAllows)
{
    const FirmwareImage& image = *FirmwareImageNumber(2);
    // The head range is checked again with the verify flag set to 1 after the body verify.
    const LoaderPacket headVerify = RangePacket(kCommandProgram, 1, 0x1020, 0x1027);
    // A failing compare of the head bytes is a verify failure.
    VirtualLoaderBus bus;
    Controller(bus, 2406);
    bus.before = [&](Transfer& t) {
        // The verify fault is turned on only when the head verify command is sent, so the body
        // verify before it passes.
        if (t.write && SameBytes(t.bytes, headVerify)) bus.card.Set("loader.fault", "verify");
    };
    RecordedReport report;
    EXPECT_EQ(RunImage(bus, report, 2), kStatusVerifyFailed);

    // A loader that refuses to verify that range leaves the check to the
    // checksum: the command goes out damaged, so the loader answers "refused".
    VirtualLoaderBus refusing;
    Controller(refusing, 2406);
    int damaged = 0;
    refusing.before = [&](Transfer& t) {
        // The hook changes the transfer before it goes out. Flipping byte 2 makes the loader
        // refuse the command.
        if (t.write && SameBytes(t.bytes, headVerify)) {
            t.bytes[2] ^= 0xFF;
            ++damaged;
        }
    };
    RecordedReport second;
    // A refused head verify is not counted as a failure. The checksum still proves the image, so
    // the run succeeds.
    EXPECT_EQ(RunImage(refusing, second, 2), kStatusNoChange);
    // The head verify command went out exactly once, so a refusal is not retried.
    EXPECT_EQ(damaged, 1);
    EXPECT_TRUE(FlashHoldsImage(refusing, image));
}

} // namespace
} // namespace halvex::test
