// Golden I2C traces on the virtual card: identification of every kind, the
// bytes of each mode per controller kind, the tick on several GPUs, the sync
// register, driver zones, dynamic-light segments and the save to flash.
#include "virtual_card.h"

#include "controller.h"
#include "dynamic_light_device_win.h"
#include "fake_store.h"
#include "identify.h"
#include "lighting_modes.h"
#include "nv_lighting_hardware_win.h"
#include "save_notice_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace lighting {
namespace {

using namespace vcard;
using Trace = std::vector<std::string>;

// The lighting as the panel holds it, on the virtual card.
struct Lighting {
    // Members initialise in declaration order, so hw and store exist before ctl and modes are
    // built from them.
    NvLightingHardware hw;
    Controller ctl{hw};
    test::FakeStore store;
    LightingModes modes{ctl, store, [](int) {}};
    test::FakePage page;

    Lighting()
    {
        // Until RefreshTable runs, no GPU has a controller and an apply reaches no device; each
        // test calls Bind before building Lighting, so the table sees the card it described.
        ctl.RefreshTable();
        // The page and modes point at each other, so the checked mode reaches LightingModes and
        // its presses are recorded on the page.
        page.modes = &modes;
        modes.SetPage(&page);
    }
    // What the page does: load the stored keys, check a mode button, apply.
    Trace Apply(int mode)
    {
        // Loading first picks up store values a test set after construction; Mark comes after the
        // load, so the returned writes are only those of ApplyLedMode.
        modes.LoadLedSettings();
        page.checked = mode;
        Mark();
        modes.ApplyLedMode();
        return Writes();
    }
};

TEST(LightingVirtualCardIdentify, EveryKind)
{
    // Current cards give model×10+variant; legacy version text "2.1", "2.0" asleep and " 1." give
    // 2, 1 and 0; unknown text and no lighting both give -1.
    struct Case {
        const char* what;
        std::function<void()> card;
        int code;
    } cases[] = {
        {"current 2506", [] { CurrentCard(0, 250, 6); }, 2506},
        {"current 2000", [] { CurrentCard(0, 200, 0); }, 2000},
        {"current 1001", [] { CurrentCard(0, 100, 1); }, 1001},
        {"legacy 2.1", [] { LegacyCard(0, "2.1", true); }, 2},
        {"legacy 2.0 asleep", [] { LegacyCard(0, "2.0", false); }, 1},
        {"legacy 1", [] { LegacyCard(0, " 1.", true); }, 0},
        {"legacy unknown text", [] { LegacyCard(0, "3.0", true); }, -1},
        {"driver zones", [] { ZonesCard(0); }, 10},
        {"nothing", [] { NoLighting(0); }, -1},
    };
    // Each case describes GPU 0 again and rebinds with a fresh NvLightingHardware, so nothing
    // carries over from the previous card.
    for (const Case& c : cases) {
        Gpus(1);
        c.card();
        ASSERT_EQ(Bind(), 1u);
        NvLightingHardware hw;
        EXPECT_EQ(IdentifyController(hw, 0), c.code) << c.what;
    }
}

TEST(LightingVirtualCardIdentify, LegacyWakeUpTrace)
{
    Gpus(1);
    LegacyCard(0, "2.1", false);
    ASSERT_EQ(Bind(), 1u);
    NvLightingHardware hw;
    Mark();
    EXPECT_EQ(IdentifyController(hw, 0), 2);
    const Trace t = Transfers();
    // The count is fixed at 35, so an added or dropped transfer fails here before the indexed
    // checks below compare shifted entries.
    ASSERT_EQ(t.size(), 35u);
    EXPECT_EQ(t[0], "R 10 00: 00");
    EXPECT_EQ(Trace(t.begin() + 16, t.begin() + 19),
              (Trace{"W 10 00: 5A A5 0F F0", "W 10 04: 3C C3 96 4D", "W 10 08: 4F 52 58 41"}));
    EXPECT_EQ(Trace(t.begin() + 26, t.begin() + 31),
              (Trace{"R 10 07: 4D", "R 10 08: 4F", "R 10 09: 52", "R 10 0A: 58", "R 10 0B: 41"}));
    EXPECT_EQ(t[32], "R 10 0D: 2E");
}

TEST(LightingVirtualCardIdentify, ForUpdate)
{
    Gpus(1);
    CurrentCard(0, 250, 6);
    ASSERT_EQ(Bind(), 1u);
    NvLightingHardware hw;
    Mark();
    // On the same 2506 card, identification for update returns 2502 and takes 16 transfers.
    EXPECT_EQ(IdentifyForUpdate(hw, 0), 2502);
    EXPECT_EQ(Transfers().size(), 16u);
}

TEST(LightingVirtualCardModes, DualColourAndBlockingPerKind)
{
    struct Case {
        int model, variant, mode;
        uint32_t flow, direction;
        const char* command;
    } cases[] = {
        {200, 0, kModeDualColor, 0, 0, "W 92 E0: 05 03 04"},
        {250, 6, kModeDualColor, 0, 0, "W 92 E0: 05 04 04"},
        {250, 6, kModeColorBlocking, 0, 1, "W 92 E0: 05 03 0B"},
        {250, 6, kModeColorBlocking, 0, 0, "W 92 E0: 05 02 0B"},
        {200, 3, kModeColorBlocking, 0, 0, "W 92 E0: 05 03 0B"},
        {250, 6, kModeColorBlocking, 1, 1, "W 92 E0: 05 01 0B"},
        {250, 6, kModeColorBlocking, 1, 0, "W 92 E0: 05 00 0B"},
    };
    // The command is the last write and the table at B0 the one before it; for 2506 the middle
    // command byte follows 2×(1−flow)+direction, so flow 1 with direction 0 gives 00, while dual
    // colour gives 03 on 2000 and 04 on 2506.
    for (const Case& c : cases) {
        Gpus(1);
        CurrentCard(0, c.model, c.variant);
        ASSERT_EQ(Bind(), 1u);
        Lighting l;
        l.store.Set(0, "LedCtrlColorBlockingFlow", c.flow);
        l.store.Set(0, "LedCtrlColorBlockingDirectiion", c.direction);
        l.store.Set(0, "LedCtrlColorBlockingSpeed", 11);
        const Trace t = l.Apply(c.mode);
        ASSERT_FALSE(t.empty());
        // The failure message prints the kind as model×10+variant, e.g. 2506.
        EXPECT_EQ(t.back(), c.command) << c.model * 10 + c.variant << " mode " << c.mode;
        const std::string table = c.mode == kModeDualColor
                                      ? "W 92 B0: 04 0C 04 00 C8 00 45 45 00 C8 C8 00 45 00 00 00"
                                      : "W 92 B0: 05 05 05 05 F8 C8 00 00 00 C6 F8 C8 00 00 00 C6";
        EXPECT_EQ(t[t.size() - 2], table);
    }
}

TEST(LightingVirtualCardModes, EffectsReachTheController)
{
    Gpus(1);
    CurrentCard(0, 250, 6);
    ASSERT_EQ(Bind(), 1u);
    Lighting l;
    // Each Apply returns only its own writes; the card's effect key then holds the same bytes as
    // the E0 write, run together.
    EXPECT_EQ(l.Apply(kModeCycle), (Trace{"W 92 E0: 01 00 04 1E"}));
    EXPECT_EQ(Get("gpu0.led.effect"), "0100041E");
    EXPECT_EQ(l.Apply(kModeStrobe), (Trace{"W 92 E0: 02 00 04 00 45 C8 00 64 05"}));
    EXPECT_EQ(l.Apply(kModeTwinkle), (Trace{"W 92 6C: F0 F0 F0 64 00 00 00 64", "W 92 E0: 06 00 63"}));
    EXPECT_EQ(l.Apply(kModeWave), (Trace{"W 92 E0: 07 00 04 AA"}));
    EXPECT_EQ(l.Apply(kModeWingSpread), (Trace{"W 92 E0: 02 00 04 09 F0 F0 F0 64 05"}));
    EXPECT_EQ(l.Apply(kModeArgbSync), (Trace{"W 92 E0: 80"}));
    EXPECT_EQ(l.Apply(kModeDynamicLight), (Trace{"W 92 E0: 00", "W 92 60: 00", "W 92 E0: C0"}));
    EXPECT_EQ(l.Apply(kModeStill), (Trace{"W 92 E0: 00", "W 92 60: 01", "W 92 6C: 45 C8 00 64"}));
    // The colour key is in decimal: 69,200,0,100 is the 45 C8 00 64 that Still wrote at 6C.
    EXPECT_EQ(Get("gpu0.led.colour.a"), "69,200,0,100");
    const Trace breath = l.Apply(kModeBreath);
    // Breath makes 24 writes; only two of their positions and the card's stored breath block are
    // checked.
    ASSERT_EQ(breath.size(), 24u);
    EXPECT_EQ(breath[2], "W 92 60: 22");
    EXPECT_EQ(breath[23], "W 92 75: 00");
    EXPECT_EQ(Get("gpu0.led.breath"), "2201FF00FF0064006400000045C80064000000000000");
}

TEST(LightingVirtualCardModes, LegacyAndSingleColour)
{
    Gpus(2);
    LegacyCard(0, "2.1", true);
    CurrentCard(1, 100, 1);
    ASSERT_EQ(Bind(), 2u);
    Lighting l;
    l.store.Set(0, "LedCtrlColor", 0x00FF80);   // red 0x80, green 0xFF, blue 0
    l.store.Set(0, "LedCtrlbrightnessPct", 50);
    // At 50% brightness, red 0x80 becomes 0x40 and green 0xFF becomes 0x80, so half of 255 lands
    // on 128; the card reads the legacy colour back as 64,128,0.
    EXPECT_EQ(l.Apply(kModeStill), (Trace{"W 10 03: 40 80 00 FF"}));
    EXPECT_EQ(Get("gpu0.legacy.colour"), "64,128,0");
    EXPECT_EQ(l.Apply(kModeNvControl), (Trace{"W 10 03: 00 00 00 FD"}));

    // After switching to GPU 1, only its writes appear, each with the g1 prefix; the 1001
    // controller gets 0x34, the green byte of 0x123456, in all three places.
    l.modes.SetCurrentGpu(1);
    l.store.Set(1, "LedCtrlColor", 0x123456);
    EXPECT_EQ(l.Apply(kModeStill), (Trace{"g1 W 92 60: 01", "g1 W 92 6C: 34 34 34 64"}));
}

TEST(LightingVirtualCardModes, DriverZonesStillColour)
{
    Gpus(1);
    ZonesCard(0);
    ASSERT_EQ(Bind(), 1u);
    Lighting l;
    ASSERT_EQ(l.ctl.Code(0), 10);
    // The colour's bytes reach zone 0 low byte first (0x00332211 gives 11 22 33), and the logo
    // value 40 reaches zone 1 as 0x28.
    l.store.Set(0, "LedCtrlColor", 0x00332211);
    l.store.Set(0, "LedCtrlNVLogo", 40);
    // On a zones card, Still makes no I2C transfer at all, only a single SetIllumZones call.
    EXPECT_TRUE(l.Apply(kModeStill).empty());
    const Trace sets = ZoneSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find("zone0=type3/mode0/11 22 33 00 64"), std::string::npos) << sets[0];
    EXPECT_NE(sets[0].find("zone1=type4/mode0/28"), std::string::npos) << sets[0];
    // A band colour without a white byte reaches the RGBW zone with white = its largest channel.
    l.store.Set(0, "LedCtrlGpuTempColorA", 0x000040FF);
    // Marking again leaves ZoneSets with only this apply's call.
    Mark();
    l.Apply(kModeGpuTemperature);
    ASSERT_EQ(ZoneSets().size(), 1u);
    EXPECT_NE(ZoneSets()[0].find("zone0=type3/mode0/FF 40 00 FF 64"), std::string::npos) << ZoneSets()[0];
    l.store.Set(0, "LedCtrlGpuTempColorA", 0x120040FF);   // its own white byte is kept
    Mark();
    l.Apply(kModeGpuTemperature);
    EXPECT_NE(ZoneSets()[0].find("zone0=type3/mode0/FF 40 00 12 64"), std::string::npos) << ZoneSets()[0];
    // The reset with the hardware flag hands the driver its own default lighting back.
    Mark();
    l.modes.ResetLedSettings(true);
    const Trace reset = ZoneSets();
    ASSERT_FALSE(reset.empty());
    EXPECT_NE(reset.back().find("SetIllumZones defaults"), std::string::npos) << reset.back();
}

TEST(LightingVirtualCardTick, FullTickOnSeveralGpus)
{
    Gpus(4);
    CurrentCard(0, 250, 6);
    CurrentCard(1, 100, 0);
    CurrentCard(2, 250, 6);
    NoLighting(3);
    // At 85.0 degrees, gpu0 with stored mode 0 writes FF 40 00 64 on each tick, which the card
    // reads back as 255,64,0,100.
    Set("gpu0.temp", "85.0");
    ASSERT_EQ(Bind(), 4u);
    Lighting l;
    // Neither gpu2, with mode 11, nor gpu3, with no lighting, adds anything to the expected
    // traces; gpu1's brightness 60 shows as its last byte, 0x3C.
    l.store.Set(0, "LedCtrlMode", 0);
    l.store.Set(1, "LedCtrlMode", 2);
    l.store.Set(1, "LedCtrlRainbowBright", 60);
    l.store.Set(2, "LedCtrlMode", 11);
    l.store.Set(3, "LedCtrlMode", 0);
    // Starting from position 1525, gpu1's colour goes from FF 00 05 on the first tick to FF 0A 00
    // on the third.
    l.modes.SetRainbowPosition(1525);
    Mark();
    l.modes.ApplyAllGpus(false);
    EXPECT_EQ(Transfers(), (Trace{"W 92 6C: FF 40 00 64", "g1 W 92 6C: FF 00 05 3C"}));
    // The second tick runs unmarked, so the next trace holds the third tick alone.
    l.modes.ApplyAllGpus(false);
    Mark();
    l.modes.ApplyAllGpus(false);   // every third tick reads the sync status
    EXPECT_EQ(Transfers(), (Trace{"W 92 6C: FF 40 00 64", "g1 W 92 6C: FF 0A 00 3C", "R 92 EF: 00"}));
    EXPECT_EQ(Get("gpu0.led.colour.a"), "255,64,0,100");
}

TEST(LightingVirtualCardSync, StatusAndInhibit)
{
    Gpus(1);
    CurrentCard(0, 250, 6);
    Set("gpu0.led.sync.state", 3);
    ASSERT_EQ(Bind(), 1u);
    Lighting l;
    EXPECT_EQ(l.ctl.ReadSyncStatus(0), 3);
    // Called with false, the card's inhibit key reads 1 and the status gains 128, so 3 becomes
    // 131.
    l.ctl.SetSyncInhibit(0, false);
    EXPECT_EQ(Get("gpu0.led.sync.inhibit"), "1");
    EXPECT_EQ(l.ctl.ReadSyncStatus(0), 131);
    // The watch: status 3 with Still checked presses ARGB Sync; 0 presses Still again.
    l.modes.SetCurrentGpu(0);
    l.ctl.SetSyncInhibit(0, true);
    l.page.checked = kModeStill;
    // The poll acts on the current GPU set above and on the page's checked mode; the press also
    // reaches the controller, whose effect key then reads 80, like the ARGB Sync write.
    l.modes.AutoSyncPoll();
    EXPECT_EQ(l.page.presses, std::vector<int>{kModeArgbSync});
    EXPECT_EQ(Get("gpu0.led.effect"), "80");
    Set("gpu0.led.sync.state", 0);
    l.modes.AutoSyncPoll();
    EXPECT_EQ(l.page.presses, (std::vector<int>{kModeArgbSync, kModeStill}));
    // The panel's exit: sync on for every GPU.
    l.ctl.SetSyncInhibit(0, false);
    // After the release, the card's inhibit key reads 0 again.
    l.modes.ReleaseSyncInhibit();
    EXPECT_EQ(Get("gpu0.led.sync.inhibit"), "0");
}

TEST(LightingDynamicLightDevice, AbsentUnderWine)
{
    // No bridge driver here: the bridge stays off and reads nothing.
    DynamicLightDevice device;
    // Opening fails, so Lamps stays 0, ReadFrame returns -1 and the frame read reports false.
    EXPECT_FALSE(device.OpenDynamicLightDevice());
    EXPECT_EQ(device.Lamps(), 0);
    uint8_t buffer[4];
    EXPECT_EQ(device.ReadFrame(buffer, sizeof buffer), -1);
    LightFrame frame;
    EXPECT_FALSE(ReadDynamicLightFrame(device, frame));
}

TEST(LightingVirtualCardDynamicLight, SegmentsReachTheLamps)
{
    Gpus(1);
    CurrentCard(0, 250, 6);
    ASSERT_EQ(Bind(), 1u);
    Lighting l;
    std::vector<uint8_t> raw;
    // Each lamp gives four raw bytes (lamp, 2×lamp, 255, 255), 100 bytes for 25 lamps.
    for (int lamp = 0; lamp < 25; ++lamp)
        raw.insert(raw.end(), {uint8_t(lamp), uint8_t(2 * lamp), 255, 255});
    LightFrame frame;
    ASSERT_TRUE(ConvertLightFrame(raw.data(), long(raw.size()), 25, frame));
    Mark();
    ASSERT_TRUE(SendDynamicLightFrame(l.hw, 0, frame));
    const Trace t = Writes();
    // Of the six writes, those at 0, 2 and 4 are F2 writes starting at 00, 0C and 18 with counts
    // 0C, 0C and 01 (12+12+1 = 25 lamps); the last is F3 and carries lamp 24 as 18 30 FF.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], "W 92 F2: 04 0E 00 0C 80");
    EXPECT_EQ(t[2], "W 92 F2: 04 0E 0C 0C 80");
    EXPECT_EQ(t[4], "W 92 F2: 04 0E 18 01 80");
    EXPECT_EQ(t[5], "W 92 F3: 03 18 30 FF");
    // The lamps key holds six hex digits per lamp: lamp 0 is 0000FF, lamp 1 is 0102FF, and lamp 24
    // at offset 144 is 1830FF; the fourth raw byte does not appear.
    const std::string lamps = Get("gpu0.led.lamps");
    EXPECT_EQ(lamps.substr(0, 12), "0000FF0102FF");
    EXPECT_EQ(lamps.substr(24 * 6, 6), "1830FF");
}

// The worker's notice, recorded (a real window would need the desktop).
std::atomic<int> g_notices{0};
// The callback only stores its argument and counts calls, so the test can check that it got the
// window pointer passed to SaveToFlash.
void* g_noticeWindow = nullptr;
void RecordNotice(void* window)
{
    g_noticeWindow = window;
    ++g_notices;
}

TEST(LightingVirtualCardSave, EightWritesThenBusyEnd)
{
    Gpus(1);
    CurrentCard(0, 250, 6);
    ASSERT_EQ(Bind(), 1u);
    Lighting l;
    // The cycle effect is applied first so the flash has a running effect to hold.
    l.Apply(kModeCycle);
    int window = 0;
    g_notices = 0;
    FlashSaver saver(l.hw, RecordNotice, [](int) {});
    Mark();
    ASSERT_TRUE(saver.SaveToFlash(0, &window));
    EXPECT_EQ(saver.Wait(), 0);
    // The save is eight single-byte writes to FB, after which the card counts one save.
    EXPECT_EQ(Transfers(), (Trace{"W 92 FB: 53", "W 92 FB: 41", "W 92 FB: 56", "W 92 FB: 45", "W 92 FB: C3",
                                  "W 92 FB: 3C", "W 92 FB: 96", "W 92 FB: 69"}));
    EXPECT_EQ(Get("gpu0.led.saves"), "1");
    // The controller's flash now holds the running cycle effect (length 4, bytes).
    EXPECT_EQ(Get("gpu0.led.saved").substr(2 * 38, 10), "040100041E");
    EXPECT_EQ(g_notices, 1);
    EXPECT_EQ(g_noticeWindow, &window);

    // The fifth write fails: the worker ends and still ends the busy period.
    Set("fault.i2c.nth", 5);
    Mark();
    ASSERT_TRUE(saver.SaveToFlash(0, &window));
    // Wait returns 1 after the failing fifth write, and only five transfers are logged; the notice
    // still arrives (two in all), and the save count stays 1.
    EXPECT_EQ(saver.Wait(), 1);
    EXPECT_EQ(Transfers().size(), 5u);
    EXPECT_EQ(g_notices, 2);
    EXPECT_EQ(Get("gpu0.led.saves"), "1");
}

TEST(LightingSaveNotice, MessageAndWords)
{
    // A null window posts to this thread's own queue: the message as the main window gets it.
    PostSaveDone(nullptr);
    MSG msg;
    // PM_REMOVE takes the message off the queue, so it does not stay there for later tests on this
    // thread.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, kSaveDoneMessage, kSaveDoneMessage, PM_REMOVE));
    EXPECT_EQ(msg.message, 2050u);
    EXPECT_EQ(msg.wParam, WPARAM(0x00010000));
    EXPECT_EQ(msg.lParam, LPARAM(0x00020000));
}

} // namespace
} // namespace lighting
