// Every controller operation as the bytes it puts on the bus, per controller
// kind, in order; and the driver-zone records it hands the driver.
#include "controller.h"
#include "fake_hardware.h"

#include <gtest/gtest.h>

namespace lighting {
namespace {

using test::FakeHardware;
using Trace = std::vector<std::string>;

// A card with one controller of the given code on GPU 0.
struct Card {
    FakeHardware hw;
    Controller ctl{hw};
    explicit Card(int code, uint32_t subsystem = 0)
    {
        // Codes 10 and 11 get driver zones, an RGBW one and a single-colour one, instead of a bus
        // controller.
        if (code >= 1000)
            hw.AddCurrentController(0, code);
        else if (code >= 0 && code <= 2)
            hw.AddLegacyController(0, "2.1", true);
        else if (code == 10 || code == 11)
            hw.SetZones(0, {{kZoneRgbw, kZoneManual}, {kZoneSingleColour, kZoneManual}});
        hw.present.insert({0, 0x92});   // even without a controller the writes are logged
        hw.present.insert({0, 0x10});
        ctl.SetEntry(0, {code, 0x1234, subsystem});
    }
};

// Colour bytes go lowest first, and brightness is the last byte (80 is 0x50). colourOnly drops the
// stop and enable writes.
TEST(LightingStaticColour, BytesPerControllerKind)
{
    struct Case {
        int code;
        uint32_t colour;
        int brightness;
        bool colourOnly;
        Trace writes;
    } cases[] = {
        {2506, 0x123456, 80, false, {"W 92 E0: 00", "W 92 60: 01", "W 92 6C: 56 34 12 50"}},
        {2506, 0x123456, 80, true, {"W 92 6C: 56 34 12 50"}},
        {1000, 0x123456, 100, false, {"W 92 60: 01", "W 92 6C: 56 34 12 64"}},
        {1001, 0x123456, 100, false, {"W 92 60: 01", "W 92 6C: 34 34 34 64"}},   // green thrice
        {1001, 0x123456, 100, true, {"W 92 6C: 34 34 34 64"}},
        {2, 0x00FF80, 50, false, {"W 10 03: 40 80 00 FF"}},
        {0, 0xFFFFFF, 127, false, {"W 10 03: FF FF FF FF"}},   // saturates, never wraps
        {0, 0x000001, 49, false, {"W 10 03: 00 00 00 FF"}},
        {-1, 0x123456, 100, false, {}},
        {5, 0x123456, 100, false, {}},
        {500, 0x123456, 100, false, {}},
    };
    // Codes -1, 5 and 500 write nothing. The legacy rows show 0xFF at 127 percent held at FF, and
    // 1 at 49 percent rounding to 00.
    for (const Case& c : cases) {
        Card card(c.code);
        card.ctl.SetStaticColour(0, c.colour, c.brightness, c.colourOnly);
        EXPECT_EQ(card.hw.Writes(), c.writes) << c.code;
    }
}

// failAt 1 fails the second transfer, so the call returns false and sends nothing after it.
TEST(LightingStaticColour, FailedWriteEndsTheSequence)
{
    Card card(2506);
    card.hw.failAt = 1;
    EXPECT_FALSE(card.ctl.SetStaticColour(0, 0x123456, 100, false));
    EXPECT_EQ(card.hw.Writes(), (Trace{"W 92 E0: 00", "W 92 60: 01 FAIL"}));
}

TEST(LightingStaticColour, DriverZonesTakeColourAndLogoBrightness)
{
    // Logo brightness 0x85 appears in the single-colour zone as 0x05, with bit 7 cleared.
    Card rgbw(10, 0x000010DE);
    rgbw.ctl.SetLogoBrightness(0x85);   // bit 7 is cleared on the single-colour zone
    ASSERT_TRUE(rgbw.ctl.SetStaticColour(0, 0x11223344, 70, false));
    ASSERT_EQ(rgbw.hw.zoneSets.size(), 1u);
    const ZoneRecord& r = *rgbw.hw.zoneSets[0].second;
    EXPECT_EQ(r.Version(), 0x1194Cu);
    EXPECT_EQ(r.Flags(), 0u);
    EXPECT_EQ(r.Mode(0), kZoneManual);
    // Zone 0 takes all four colour bytes, lowest first and including the top byte 0x11, then
    // brightness 70. Nothing goes on the bus.
    EXPECT_EQ((std::vector<int>{r.Data(0, 0), r.Data(0, 1), r.Data(0, 2), r.Data(0, 3), r.Data(0, 4)}),
              (std::vector<int>{0x44, 0x33, 0x22, 0x11, 70}));
    EXPECT_EQ(r.Data(1, 0), 0x05);
    EXPECT_TRUE(rgbw.hw.log.empty());

    Card mono(11, 0xF1121569);   // green as the level, brightness fixed at 100
    // 0x00AB0000 | 0x7700 = 0x00AB7700. Its green byte 0x77 fills the first three data bytes,
    // followed by 0 and brightness 100 instead of the 30 passed.
    mono.ctl.SetStaticColour(0, 0x00AB0000 | 0x7700, 30, false);
    const ZoneRecord& m = *mono.hw.zoneSets[0].second;
    EXPECT_EQ((std::vector<int>{m.Data(0, 0), m.Data(0, 1), m.Data(0, 2), m.Data(0, 3), m.Data(0, 4)}),
              (std::vector<int>{0x77, 0x77, 0x77, 0, 100}));
}

TEST(LightingEffects, CommandBytes)
{
    const uint8_t sizes[4] = {5, 6, 7, 8};
    const uint32_t colours[4] = {0x030201, 0x060504, 0x090807, 0x0C0B0A};
    const Trace blockTable = {"W 92 B0: 05 06 07 08 01 02 03 04 05 06 07 08 09 0A 0B 0C"};
    struct Case {
        const char* what;
        int code;
        std::function<void(Controller&)> send;
        Trace writes;
    } cases[] = {
        {"cycle", 2506, [](Controller& c) { c.SendCycle(0, 1, 4); }, {"W 92 E0: 01 01 04 1E"}},
        {"cycle direction 2 as 1", 2506, [](Controller& c) { c.SendCycle(0, 2, 15); }, {"W 92 E0: 01 01 0F 1E"}},
        {"strobe", 2506, [](Controller& c) { c.SendStrobe(0, 0, 7, 0x00C845); },
         {"W 92 E0: 02 00 07 00 45 C8 00 64 05"}},
        {"wing spread", 2506, [](Controller& c) { c.SendWingSpread(0, 1, 11, 0xF0F0F0); },
         {"W 92 E0: 02 01 0B 09 F0 F0 F0 64 05"}},
        {"wave", 2506, [](Controller& c) { c.SendWave(0, 1, 11); }, {"W 92 E0: 07 01 0B AA"}},
        {"twinkle", 2506, [](Controller& c) { c.SendTwinkle(0, 0xF0F0F0, 0x010203, 135); },
         {"W 92 6C: F0 F0 F0 64 03 02 01 64", "W 92 E0: 06 00 87"}},
        {"motherboard sync", 2506, [](Controller& c) { c.SendSyncCommand(0, 0x80); }, {"W 92 E0: 80"}},
        {"dynamic light", 2003, [](Controller& c) { c.SendSyncCommand(0, 0xC0); }, {"W 92 E0: C0"}},
        {"sync command needs an effect engine", 2000, [](Controller& c) { c.SendSyncCommand(0, 0x80); }, {}},
        {"preset 2", 2, [](Controller& c) { c.SetLegacyPreset(0, 2); }, {"W 10 03: 00 00 00 FD"}},
        {"preset 9 is 1", 2, [](Controller& c) { c.SetLegacyPreset(0, 9); }, {"W 10 03: 00 00 00 FE"}},
    };
    for (const Case& c : cases) {
        Card card(c.code);
        c.send(card.ctl);
        EXPECT_EQ(card.hw.Writes(), c.writes) << c.what;
    }
    // Dual colour: 3 on code 2000, 4 on a directional-blocks code.
    for (auto [code, second] : {std::pair{2000, "03"}, std::pair{2506, "04"}, std::pair{1802, "04"}}) {
        Card card(code);
        card.ctl.SendBlocks(0, sizes, colours, nullptr);
        Trace want = blockTable;
        want.push_back(std::string("W 92 E0: 05 ") + second + " 04");
        EXPECT_EQ(card.hw.Writes(), want) << code;
    }
    // A flow makes the command's second byte the flow value 2 and its third byte speed 11, shown
    // as 0B.
    Card blocking(2506);
    const BlockFlow flow{2, 11};
    blocking.ctl.SendBlocks(0, sizes, colours, &flow);
    Trace want = blockTable;
    want.push_back("W 92 E0: 05 02 0B");
    EXPECT_EQ(blocking.hw.Writes(), want);
    // A failed block table sends no command.
    Card failing(2506);
    // failAt 0 fails the table write, so only that one write is logged.
    failing.hw.failAt = 0;
    failing.ctl.SendBlocks(0, sizes, colours, &flow);
    EXPECT_EQ(failing.hw.Writes().size(), 1u);
}

TEST(LightingEffects, BreathingBlockIs22SingleWrites)
{
    Card card(2506);
    // 2800 is 0x0AF0, written lowest byte first as F0 0A, and 255 as FF 00.
    ASSERT_TRUE(card.ctl.SendBreath(0, 0x00C845, 0, 2800, 255));
    const uint8_t want[22] = {0x22, 0x01, 0xF0, 0x0A, 0xFF, 0x00, 100, 0, 100, 0, 0, 0,
                              0x45, 0xC8, 0x00, 100, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(card.hw.log.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(card.hw.log[i].reg, 0x60 + i);
        EXPECT_EQ(card.hw.log[i].data, std::vector<uint8_t>{want[i]}) << "register " << 0x60 + i;
    }
    // Stops at the first failure and leaves what went out.
    Card failing(2506);
    // failAt 10 fails the eleventh write. Ten good writes and the failed one are logged, and the
    // call returns false.
    failing.hw.failAt = 10;
    EXPECT_FALSE(failing.ctl.SendBreath(0, 0x00C845, 0, 2800, 2800));
    EXPECT_EQ(failing.hw.log.size(), 11u);
}

// Codes 2506, 1202, 500 and -1 get the two stop writes, while 1000, 1001, legacy 2 and driver-zone
// 10 get none.
TEST(LightingEffects, StopEffectPerKind)
{
    struct Case {
        int code;
        Trace writes;
    } cases[] = {
        {2506, {"W 92 E0: 00", "W 92 60: 00"}},
        {1202, {"W 92 E0: 00", "W 92 60: 00"}},
        {-1, {"W 92 E0: 00", "W 92 60: 00"}},   // unknown hardware is stopped too
        {500, {"W 92 E0: 00", "W 92 60: 00"}},
        {1000, {}}, {1001, {}}, {2, {}}, {10, {}},
    };
    for (const Case& c : cases) {
        Card card(c.code);
        card.ctl.StopEffect(0);
        EXPECT_EQ(card.hw.Writes(), c.writes) << c.code;
    }
    Card failing(2506);
    failing.hw.failAt = 0;
    failing.ctl.StopEffect(0);
    // A failed first write keeps the second from being sent.
    EXPECT_EQ(failing.hw.Writes(), (Trace{"W 92 E0: 00 FAIL"}));
}

TEST(LightingSyncRegister, ReadModifyWriteOfBit7Only)
{
    Card card(2506);
    card.hw.Registers(0, 0x92)[0xEF] = 0x03;
    EXPECT_EQ(card.ctl.ReadSyncStatus(0), 3);
    card.ctl.SetSyncInhibit(0, false);
    card.ctl.SetSyncInhibit(0, true);
    // After the first read, SetSyncInhibit with false sets bit 7 (03 to 83) and with true clears
    // it (83 to 03), each as a read then a write.
    EXPECT_EQ(card.hw.Trace(), (Trace{"R 92 EF: 03", "R 92 EF: 03", "W 92 EF: 83", "R 92 EF: 83", "W 92 EF: 03"}));

    card.hw.log.clear();
    card.hw.failAt = 0;   // the read fails: nothing is written
    card.ctl.SetSyncInhibit(0, false);
    EXPECT_EQ(card.hw.Trace(), (Trace{"R 92 EF: FAIL"}));
    card.hw.failAt = 1;
    // A failed read makes ReadSyncStatus return 255.
    EXPECT_EQ(card.ctl.ReadSyncStatus(0), 255);

    Card wired(2007);   // an effect engine without automatic sync
    wired.hw.Registers(0, 0x92)[0xEF] = 0x81;
    EXPECT_EQ(wired.ctl.ReadSyncStatus(0), 0x81);
    wired.ctl.SetSyncInhibit(0, true);
    // On 2007 the status reads back, but the inhibit call leaves only its read in the log and
    // writes nothing.
    EXPECT_EQ(wired.hw.log.size(), 1u);
    Card plain(2000);
    // Code 2000 returns 255 without touching the bus.
    EXPECT_EQ(plain.ctl.ReadSyncStatus(0), 255);
    EXPECT_TRUE(plain.hw.log.empty());
}

TEST(LightingDriverZones, SetIllumZonesRefusesAndAddresses)
{
    Card card(11);
    // Three zones: RGB manual, RGBW piecewise linear and single colour manual.
    card.hw.SetZones(0, {{kZoneRgb, kZoneManual}, {kZoneRgbw, kZonePiecewiseLinear}, {kZoneSingleColour, kZoneManual}});
    const uint32_t list[2] = {0x00332211, 0x7F};
    // Each call returns -1 and sets nothing: an empty list, zone 4 above the count of three, zone
    // 33, and zone 3 when only two words are given.
    EXPECT_EQ(card.ctl.SetIllumZones(0, 0, nullptr, 0, false, 100), -1);
    EXPECT_EQ(card.ctl.SetIllumZones(0, 4, list, 2, false, 100), -1);    // above the zone count
    EXPECT_EQ(card.ctl.SetIllumZones(0, 33, list, 2, false, 100), -1);
    EXPECT_EQ(card.ctl.SetIllumZones(0, 3, list, 2, false, 100), -1);    // no word for zone 3
    EXPECT_TRUE(card.hw.zoneSets.empty());

    // Zone 2 alone takes word 1 and switches to manual.
    ASSERT_EQ(card.ctl.SetIllumZones(0, 2, list, 2, false, 40), 0);
    const ZoneRecord& one = *card.hw.zoneSets.back().second;
    EXPECT_EQ(one.Mode(1), kZoneManual);
    EXPECT_EQ((std::vector<int>{one.Data(1, 0), one.Data(1, 1), one.Data(1, 2), one.Data(1, 3), one.Data(1, 4)}),
              (std::vector<int>{0x7F, 0, 0, 0, 40}));
    EXPECT_EQ(one.Data(0, 0), 0);   // zone 1 untouched

    // All zones: the third (beyond the two words) is single colour and takes the last word.
    ASSERT_EQ(card.ctl.SetIllumZones(0, 0, list, 2, false, 90), 0);
    const ZoneRecord& all = *card.hw.zoneSets.back().second;
    EXPECT_EQ((std::vector<int>{all.Data(0, 0), all.Data(0, 1), all.Data(0, 2), all.Data(0, 3)}),
              (std::vector<int>{0x11, 0x22, 0x33, 90}));
    EXPECT_EQ(all.Data(2, 0), 0x7F);

    // A failing read is passed back; the default flag sets the default record back unchanged.
    card.hw.zoneGetStatus[0] = -5;
    EXPECT_EQ(card.ctl.SetIllumZones(0, 0, list, 2, false, 90), -5);
    card.hw.zoneGetStatus[0] = 0;
    card.hw.zonesDefault[0]->SetData(0, 0, 0x5A);
    // With the default flag the list is ignored, and the driver's default record, marked here with
    // 0x5A, is set with flag 1.
    ASSERT_EQ(card.ctl.SetIllumZones(0, 0, nullptr, 0, true, 100), 0);
    EXPECT_EQ(card.hw.zoneSets.back().second->Flags(), 1u);
    EXPECT_EQ(card.hw.zoneSets.back().second->Data(0, 0), 0x5A);
}

TEST(LightingDriverZones, BreathRecord)
{
    Card card(10);
    ASSERT_EQ(card.ctl.SetIllumBreath(0, 0x00C845, 0, 2800, 255), 0);
    const ZoneRecord& r = *card.hw.zoneSets.back().second;
    EXPECT_EQ(r.ZoneCount(), 1u);
    EXPECT_EQ(r.Type(0), kZoneRgb);
    EXPECT_EQ(r.Mode(0), kZonePiecewiseLinear);
    // Bytes are compared from zone 0's offset onward, through the timing bytes where 2800 appears
    // as F0 0A and 255 as FF 00.
    const size_t base = ZoneRecord::ZoneOffset(0);
    const std::vector<uint8_t> want = {1, 0, 0, 0, 1, 0, 0, 0,        // type RGB, piecewise linear
                                       0x45, 0xC8, 0x00, 100, 0, 0, 0, 0,   // A, then black B at 0
                                       2, 0, 0, 0, 1, 0,              // repeat, one group
                                       0xF0, 0x0A, 0xFF, 0x00, 100, 0, 100, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(r.bytes + base, r.bytes + base + want.size()), want);
}

TEST(LightingControllerTable, RefreshIdentifiesEveryGpu)
{
    FakeHardware hw;
    hw.gpuCount = 3;
    hw.AddCurrentController(0, 2506);
    hw.subsystemId[0] = 0xF2961569;
    hw.AddLegacyController(1, "2.0", true);
    Controller ctl(hw);
    // Before the first refresh every GPU reads as kNoController.
    EXPECT_EQ(ctl.Code(0), kNoController);   // no controller before the first refresh
    ctl.RefreshTable();
    EXPECT_EQ(ctl.Code(0), 2506);
    // The subsystem value read at refresh is kept in the entry.
    EXPECT_EQ(ctl.Entry(0).pciSubsystemId, 0xF2961569u);
    // Legacy version "2.0" identifies as code 1. GPU 2, with nothing, and index 200, past the GPU
    // count, both read as -1.
    EXPECT_EQ(ctl.Code(1), 1);
    EXPECT_EQ(ctl.Code(2), -1);
    EXPECT_EQ(ctl.Code(200), -1);
    EXPECT_TRUE(ctl.HasCapability(0, Capability::SpreadAndDual));
}

} // namespace
} // namespace lighting
