// The lighting modes on a recorded card: what each apply, the tick, the
// automatic-sync watch and the resets put on the bus, in order.
#include "fake_hardware.h"
#include "fake_store.h"
#include "lighting_modes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace lighting {
namespace {

using test::FakeHardware;
using test::FakePage;
using test::FakeStore;
using Trace = std::vector<std::string>;

// Sleeps are recorded rather than taken, so tests can check the delays the modes ask for without
// waiting. Each Panel clears the list.
std::vector<int> g_sleeps;
void RecordSleep(int ms) { g_sleeps.push_back(ms); }

// Members are built in declaration order, and each initializer uses earlier ones: ctl needs hw,
// and modes needs ctl and store. Reordering these fields would hand modes unbuilt objects.
struct Panel {
    FakeHardware hw;
    FakeStore store;
    Controller ctl{hw};
    LightingModes modes{ctl, store, RecordSleep};
    FakePage page;

    // Codes of 1000 and up add a current controller, and 0 to 2 a legacy one at version "2.1". Any
    // other code, such as -1, adds no controller, though the GPU still counts.
    explicit Panel(std::vector<int> codes = {2506})
    {
        g_sleeps.clear();
        hw.gpuCount = int(codes.size());
        for (int gpu = 0; gpu < int(codes.size()); ++gpu) {
            const int code = codes[gpu];
            if (code >= 1000)
                hw.AddCurrentController(gpu, code);
            else if (code >= 0 && code <= 2)
                hw.AddLegacyController(gpu, "2.1", true);
            // Both addresses are marked present on every GPU, so writes are logged even where no
            // controller was added.
            hw.present.insert({gpu, 0x92});
            hw.present.insert({gpu, 0x10});
            // Only code 2506 gets a nonzero subsystem value here.
            ctl.SetEntry(gpu, {code, 0x2204, code == 2506 ? 0xF2961569u : 0u});
        }
        // The page and the modes point at each other: page presses reach the modes, and the modes
        // select buttons on the page.
        page.modes = &modes;
        modes.SetPage(&page);
    }
    // The page's mode button checked, then an apply; the trace of it.
    Trace Apply(int mode)
    {
        // The apply takes its mode from the page's checked button, so that must be set first.
        // Clearing the log leaves only this apply's transfers.
        page.checked = mode;
        hw.log.clear();
        modes.ApplyLedMode();
        return hw.Writes();
    }
};

// These are the two writes a stop puts on the bus, and they open several traces below.
const Trace kStop = {"W 92 E0: 00", "W 92 60: 00"};
// a is taken by value, so the caller's trace is left unchanged.
Trace Join(Trace a, const Trace& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LightingApplyLedMode, EveryModeOnAnAutoSyncController)
{
    // Breath is a stop followed by 22 single-byte writes to registers 0x60 through 0x75, one per
    // byte of the block below.
    Trace breath = kStop;
    const uint8_t block[22] = {0x22, 1, 0xFF, 0, 0xFF, 0, 100, 0, 100, 0, 0, 0, 0x45, 0xC8, 0, 100, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 22; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "W 92 %02X: %02X", 0x60 + i, block[i]);
        breath.push_back(line);
    }
    struct Case {
        int mode;
        Trace writes;
    } cases[] = {
        {0, {"W 92 E0: 00", "W 92 60: 01", "W 92 6C: 00 FF 00 64"}},
        {1, {"W 92 E0: 00", "W 92 60: 01", "W 92 6C: 45 C8 00 64"}},
        {2, {"W 92 E0: 00", "W 92 60: 01", "W 92 6C: FF 00 00 64"}},
        {3, {"W 10 03: 00 00 00 FD"}},
        {4, breath},
        {5, {"W 92 E0: 01 00 04 1E"}},
        {6, {"W 92 E0: 02 00 04 00 45 C8 00 64 05"}},
        {7, {"W 92 E0: 80"}},
        {8, {}},
        {9, {"W 92 E0: 00", "W 92 60: 01", "W 92 6C: 00 00 00 64"}},
        {10, Join(kStop, {"W 92 B0: 05 05 05 05 F8 C8 00 00 00 C6 F8 C8 00 00 00 C6", "W 92 E0: 05 00 18"})},
        {11, {"W 92 6C: F0 F0 F0 64 00 00 00 64", "W 92 E0: 06 00 63"}},
        {12, {"W 92 E0: 07 00 04 AA"}},
        {13, {"W 92 E0: 02 00 04 09 F0 F0 F0 64 05"}},
        {14, Join(kStop, {"W 92 B0: 04 0C 04 00 C8 00 45 45 00 C8 C8 00 45 00 00 00", "W 92 E0: 05 04 04"})},
        {15, {}},
        {16, Join(kStop, {"W 92 E0: C0"})},
    };
    // A new Panel per case keeps the mode from an earlier apply from suppressing or adding a stop.
    for (const Case& c : cases) {
        Panel p;
        EXPECT_EQ(p.Apply(c.mode), c.writes) << "mode " << c.mode;
        // Each apply stores the pressed mode as decimal text, and the modes are idle again once it
        // returns.
        EXPECT_EQ(p.store.Get(0, "LedCtrlMode"), std::to_string(c.mode));
        EXPECT_FALSE(p.modes.Busy());
    }
}

// Besides its bus writes, breath hands GPU 0's driver a zone record whose first zone runs
// piecewise linear.
TEST(LightingApplyLedMode, BreathAlsoSetsTheDriverBreathRecord)
{
    Panel p;
    p.Apply(kModeBreath);
    ASSERT_EQ(p.hw.zoneSets.size(), 1u);
    EXPECT_EQ(p.hw.zoneSets[0].second->Mode(0), kZonePiecewiseLinear);
}

// The first colour-blocking apply stops the old effect and sleeps 100 ms. Repeating it sends only
// the table and the command, two writes, with no further sleep. After a switch to cycle, dual
// colour starts with a stop again.
TEST(LightingApplyLedMode, StopsOnlyWhenTheModeChangesTo10_14_16)
{
    Panel p;
    p.Apply(kModeColorBlocking);
    EXPECT_EQ(g_sleeps, std::vector<int>{100});
    const Trace again = p.Apply(kModeColorBlocking);
    EXPECT_EQ(again.size(), 2u) << "no stop for the same mode";
    EXPECT_EQ(g_sleeps.size(), 1u);
    p.Apply(kModeCycle);
    EXPECT_EQ(p.Apply(kModeDualColor).front(), "W 92 E0: 00");
}

TEST(LightingApplyLedMode, ColorBlockingFlowByte)
{
    struct Case {
        int code;
        uint32_t flow, direction;
        const char* command;
    } cases[] = {
        {2506, 0, 1, "W 92 E0: 05 03 0B"}, {2506, 0, 0, "W 92 E0: 05 02 0B"}, {2003, 0, 0, "W 92 E0: 05 03 0B"},
        {1802, 0, 0, "W 92 E0: 05 02 0B"}, {2506, 1, 1, "W 92 E0: 05 01 0B"}, {2003, 1, 0, "W 92 E0: 05 00 0B"},
    };
    for (const Case& c : cases) {
        Panel p({c.code});
        // The values go to the store, and LoadLedSettings copies them into the modes' settings.
        // Without that load the apply would use load defaults.
        p.store.Set(0, "LedCtrlColorBlockingFlow", c.flow);
        p.store.Set(0, "LedCtrlColorBlockingDirectiion", c.direction);
        p.store.Set(0, "LedCtrlColorBlockingSpeed", 11);
        p.modes.LoadLedSettings();
        // Speed 11 shows as 0B in the last byte. The middle byte depends on code, flow and
        // direction as tabled, and 2003 differs from 2506 for the same inputs.
        EXPECT_EQ(p.Apply(kModeColorBlocking).back(), c.command) << c.code << " " << c.flow << c.direction;
    }
}

TEST(LightingApplyLedMode, KindsWithoutEffectEngine)
{
    Panel single({1001});
    single.store.Set(0, "LedCtrlColor", 0x123456);
    single.modes.LoadLedSettings();
    // Code 1001 has no effect engine, so there is no stop. Its colour bytes are the green byte
    // 0x34 of 0x123456, repeated.
    EXPECT_EQ(single.Apply(kModeStill), (Trace{"W 92 60: 01", "W 92 6C: 34 34 34 64"}));

    Panel legacy({2});
    legacy.store.Set(0, "LedCtrlColor", 0x00FF80);
    legacy.store.Set(0, "LedCtrlbrightnessPct", 50);
    legacy.modes.LoadLedSettings();
    // At 50 percent, 0x80 becomes 0x40 and 0xFF becomes 0x80 (127.5 rounded up). The bytes go
    // lowest first and end in FF.
    EXPECT_EQ(legacy.Apply(kModeStill), (Trace{"W 10 03: 40 80 00 FF"}));

    Panel none({-1});   // no controller: mode 9 whatever is checked
    none.Apply(kModeCycle);
    // Without a controller the store still records the checked mode, while the modes' own settings
    // hold 9.
    EXPECT_EQ(none.store.Get(0, "LedCtrlMode"), "5");
    EXPECT_EQ(none.modes.Settings()[kLedMode], 9u);
}

// A full apply on four GPUs of different kinds, each driven by its own stored keys.
TEST(LightingApplyAllGpus, FullFormOnSeveralGpus)
{
    Panel p({2506, 1000, 2, 2506});
    p.store.Set(0, "LedCtrlMode", 5);
    p.store.Set(0, "LedCtrlAutoARGB", 0);
    p.store.Set(1, "LedCtrlMode", 1);      // no LedCtrlColor: black here
    p.store.Set(2, "LedCtrlMode", 3);
    p.store.Set(2, "LedCtrlNVColor", 4);
    // GPU 3 has no stored mode: only the sync inhibit.
    p.hw.Registers(0, 0x92)[0xEF] = 0x01;
    p.hw.Registers(3, 0x92)[0xEF] = 0x83;
    p.hw.log.clear();
    p.modes.ApplyAllGpus(true);
    // GPU 0 is unprefixed and the others carry "gN". GPU 0's mode 5 sends the cycle command, then
    // AutoARGB 0 reads the status and sets bit 7 (01 to 81). GPU 1 gets black, and GPU 2's legacy
    // write reflects NV colour 4. GPU 3 only clears bit 7 (83 to 03).
    EXPECT_EQ(p.hw.Trace(), (Trace{
                                "W 92 E0: 01 00 04 1E",
                                "R 92 EF: 01", "W 92 EF: 81",          // LedCtrlAutoARGB 0: sync off
                                "g1 W 92 60: 01", "g1 W 92 6C: 00 00 00 64",
                                "g2 W 10 03: 00 00 00 FB",
                                "g3 R 92 EF: 83", "g3 W 92 EF: 03",    // missing key: load default 1
                            }));
}

// The tick sends colours only for temperature (0) and rainbow (2). GPU 2 runs its effect itself,
// and GPU 3 has no controller.
TEST(LightingApplyAllGpus, TickSendsOnlyColourRegistersOfModes0And2)
{
    Panel p({2506, 1000, 2506, -1});
    p.store.Set(0, "LedCtrlMode", 0);
    p.hw.temperature[0] = 85;                    // band C
    p.store.Set(1, "LedCtrlMode", 2);
    p.store.Set(1, "LedCtrlRainbowBright", 60);
    p.store.Set(2, "LedCtrlMode", 5);            // the controller runs it: nothing
    p.store.Set(3, "LedCtrlMode", 0);            // no controller: nothing
    p.modes.SetRainbowPosition(1525);
    p.store.Set(0, "LedCtrlRainbowSpeed", 6);
    p.modes.LoadLedSettings();
    p.hw.log.clear();
    p.modes.ApplyAllGpus(false);
    // At 85 degrees GPU 0 takes band C's default 0xFF0040FF, written lowest byte first as FF 40 00
    // with brightness 0x64. GPU 1 shows rainbow at brightness 60, which is 0x3C.
    EXPECT_EQ(p.hw.Trace(), (Trace{"W 92 6C: FF 40 00 64", "g1 W 92 6C: FF 00 05 3C"}));
    EXPECT_EQ(p.modes.RainbowPosition(), 0);     // 1525 + 10 wraps to 0, not 5
    // The second tick advances the rainbow but reads no status. Only every third tick polls the
    // sync register, as the last read in the trace shows.
    p.modes.ApplyAllGpus(false);
    p.hw.log.clear();
    p.hw.Registers(0, 0x92)[0xEF] = 0x00;
    p.modes.ApplyAllGpus(false);                 // the third call reads the sync status
    EXPECT_EQ(p.hw.Trace(), (Trace{"W 92 6C: FF 40 00 64", "g1 W 92 6C: FF 0A 00 3C", "R 92 EF: 00"}));
}

// Rows 0 to 63 are separate. Every GPU index from 64 up shares one row, so a write for one such
// GPU shows for all of them.
TEST(LightingApplyAllGpus, GpusPastTheSixtyFourRowsShareAScratchRow)
{
    Panel p;
    EXPECT_EQ(&p.modes.Row(64), &p.modes.Row(127));
    EXPECT_NE(&p.modes.Row(63), &p.modes.Row(64));
    p.modes.Row(100).colour[0] = 0x01020304;
    p.modes.Row(100).threshold[0] = 90;
    // After that row's first band colour and threshold are set, GPU 100 reads back that colour.
    EXPECT_EQ(p.modes.GpuTemperatureColour(100), 0x01020304u);   // no controller: plain band colour
}

// The tick rereads thresholds from the store. At 60 degrees the colour is band B's until threshold
// A is set to 70; then it is band A's, with no reload in between.
TEST(LightingApplyAllGpus, TickPicksUpANewThresholdWithoutNotice)
{
    Panel p({2506});
    p.store.Set(0, "LedCtrlMode", 0);
    p.hw.temperature[0] = 60;
    p.modes.ApplyAllGpus(false);
    EXPECT_EQ(p.hw.Writes().back(), "W 92 6C: 00 00 FF 64");   // band B
    p.store.Set(0, "LedCtrlGpuTemperatureA", 70);
    p.modes.ApplyAllGpus(false);
    EXPECT_EQ(p.hw.Writes().back(), "W 92 6C: 00 FF 00 64");
}

std::atomic<bool> g_sleeping{false};
std::atomic<bool> g_release{false};
// Marks that the worker has reached its sleep, then spins until the test releases it, freezing the
// save midway.
void HoldingSleep(int)
{
    g_sleeping = true;
    while (!g_release)
        std::this_thread::yield();
}

TEST(LightingApplyAllGpus, TickLeavesAGpuAloneWhileItSaves)
{
    Panel p({2506, 2506});
    p.store.Set(0, "LedCtrlMode", 0);
    p.store.Set(1, "LedCtrlMode", 0);
    // The saver sleeps through HoldingSleep, and the modes are told of it so the tick can skip a
    // saving GPU.
    FlashSaver saver(p.hw, nullptr, HoldingSleep);
    p.modes.SetFlashSaver(&saver);
    g_sleeping = false;
    g_release = false;
    // Starting a save returns true at once, and while it runs a second save is refused.
    ASSERT_TRUE(saver.SaveToFlash(1, nullptr));
    EXPECT_FALSE(saver.SaveToFlash(0, nullptr)) << "one save at a time";
    // The tick must run only once the worker is inside its sleep, or GPU 1 might not yet count as
    // saving.
    while (!g_sleeping)   // the worker has written its first byte and waits
        std::this_thread::yield();
    p.hw.log.clear();
    p.modes.ApplyAllGpus(false);
    // Only GPU 0 is written while GPU 1 saves. After Wait returns 0, both are written again.
    EXPECT_EQ(p.hw.Trace(), (Trace{"W 92 6C: 00 FF 00 64"}));
    g_release = true;
    EXPECT_EQ(saver.Wait(), 0);
    p.hw.log.clear();
    p.modes.ApplyAllGpus(false);
    EXPECT_EQ(p.hw.Trace(), (Trace{"W 92 6C: 00 FF 00 64", "g1 W 92 6C: 00 FF 00 64"}));
}

// The tick reads each GPU's mode once; everything that can write a mode
// (a press's save, a full apply after a profile wrote the store, a reset)
// makes it read again, and tells the tick's owner.
TEST(LightingKeptModes, TickReadsTheModeOnceUntilAWriterForgetsIt)
{
    // Still and cycle send no tick colours, so the counts below are mode reads alone.
    Panel p({2506, 2506});
    p.store.Set(0, "LedCtrlMode", kModeStill);
    p.store.Set(1, "LedCtrlMode", kModeCycle);
    int told = 0;
    p.modes.SetModesForgottenListener([&told] { ++told; });
    // Counts the store reads that act makes.
    auto modeReads = [&p](auto&& act) {
        const int before = p.store.reads;
        act();
        return p.store.reads - before;
    };
    // The first tick reads one mode per GPU, two in all, and the next six ticks read none.
    EXPECT_EQ(modeReads([&] { p.modes.ApplyAllGpus(false); }), 2);
    EXPECT_EQ(modeReads([&] { for (int i = 0; i < 6; ++i) p.modes.ApplyAllGpus(false); }), 0);
    EXPECT_FALSE(p.modes.PanelRunsColours());
    EXPECT_EQ(told, 0);

    struct Writer { const char* name; std::function<void(Panel&)> write; };
    const Writer writers[] = {
        {"press", [](Panel& q) { q.Apply(kModeRainbow); }},
        {"profile", [](Panel& q) { q.store.Set(0, "LedCtrlMode", kModeRainbow); q.modes.ApplyAllGpus(true); }},
        {"reset", [](Panel& q) { q.store.Set(0, "LedCtrlMode", kModeRainbow); q.modes.ResetLedSettings(false); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // Each writer starts from still, forgotten and unread, so the checks below see only what
        // that writer causes.
        p.store.Set(0, "LedCtrlMode", kModeStill);
        p.modes.ForgetStoredModes();
        ASSERT_FALSE(p.modes.PanelRunsColours());
        told = 0;
        w.write(p);
        // Each writer must notify the listener at least once.
        EXPECT_GE(told, 1);
        // A reset stores the card's default mode (cycle on this controller).
        const bool rainbow = p.store.Get(0, "LedCtrlMode") == std::to_string(kModeRainbow);
        EXPECT_EQ(p.modes.PanelRunsColours(), rainbow);
        p.hw.log.clear();
        p.modes.ApplyAllGpus(false);
        // A tick sends bytes only when GPU 0 ends on rainbow, the one case in which
        // PanelRunsColours is true.
        EXPECT_EQ(p.hw.Writes().empty(), !rainbow);
    }
}

// A read that found no mode is not kept, so a mode stored later by anyone is seen without
// ForgetStoredModes.
TEST(LightingKeptModes, AFailedReadIsNotKept)
{
    Panel p;
    p.modes.ApplyAllGpus(false);   // no mode stored: nothing sent, nothing kept
    EXPECT_FALSE(p.modes.PanelRunsColours());
    p.store.Set(0, "LedCtrlMode", kModeGpuTemperature);   // a writer outside the modes
    EXPECT_TRUE(p.modes.PanelRunsColours());
    p.hw.log.clear();
    p.modes.ApplyAllGpus(false);
    EXPECT_FALSE(p.hw.Writes().empty());
}

// GPU 0 is held at still, so the result depends only on GPU 1's code and mode.
TEST(LightingKeptModes, PanelRunsColoursOnlyForTemperatureAndRainbowOnAController)
{
    struct Case { int code; int mode; bool runs; };
    const Case cases[] = {
        {2506, kModeGpuTemperature, true}, {2506, kModeRainbow, true},
        {2506, kModeStill, false},          {2506, kModeCycle, false},
        {2506, kModeOff, false},            {-1, kModeGpuTemperature, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " mode " << c.mode);
        Panel p({2506, c.code});
        p.store.Set(0, "LedCtrlMode", kModeStill);
        p.store.Set(1, "LedCtrlMode", uint32_t(c.mode));
        EXPECT_EQ(p.modes.PanelRunsColours(), c.runs);
    }
}

// The slow tick does three ticks' work: the same bytes, the sync poll once.
TEST(LightingKeptModes, StaticTickIsThreeTicksAtOnce)
{
    // Each run builds a fresh panel. Two slow ticks are compared with six fast ones, for both bus
    // traffic and rainbow position.
    auto run = [](bool slow) {
        Panel p({2506, 1000});
        p.store.Set(0, "LedCtrlMode", kModeStill);
        p.store.Set(1, "LedCtrlMode", kModeCycle);
        p.store.Set(0, "LedCtrlRainbowSpeed", 6);
        p.modes.LoadLedSettings();
        p.hw.Registers(0, 0x92)[0xEF] = 0x00;
        p.hw.log.clear();
        for (int i = 0; i < 2; ++i) {
            if (slow) p.modes.ApplyAllGpusStatic();
            else for (int t = 0; t < 3; ++t) p.modes.ApplyAllGpus(false);
        }
        return std::make_pair(p.hw.Trace(), p.modes.RainbowPosition());
    };
    const auto fast = run(false);
    // Still and cycle send no colours. GPU 0 reads the sync status once per three ticks, and GPU
    // 1, code 1000, is never polled.
    EXPECT_EQ(fast.first, (Trace{"R 92 EF: 00", "R 92 EF: 00"}));
    EXPECT_EQ(run(true), fast);
}

TEST(LightingAutoSync, WatchStates)
{
    Panel p;
    // A reference into the fake's register, so each assignment below changes what the next poll
    // reads.
    auto& status = p.hw.Registers(0, 0x92)[0xEF];
    p.page.checked = kModeStill;
    // Status 3 with nothing remembered and Still checked: Still remembered, ARGB Sync pressed.
    status = 3;
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.modes.RememberedButton(), kModeStill);
    EXPECT_EQ(p.page.presses, std::vector<int>{kModeArgbSync});
    // Pressing ARGB Sync stores mode 7.
    EXPECT_EQ(p.store.Get(0, "LedCtrlMode"), "7");
    // Still 3 while ARGB Sync is checked: nothing new.
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.page.presses.size(), 1u);
    // Status 0: Still pressed again, then forgotten.
    status = 0;
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.page.presses, (std::vector<int>{kModeArgbSync, kModeStill}));
    EXPECT_EQ(p.modes.RememberedButton(), kNoButton);
    // 129 remembers, 131 presses it again.
    p.page.checked = kModeWave;
    status = 129;
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.modes.RememberedButton(), kModeWave);
    status = 131;
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.page.presses.back(), kModeWave);
    // 1 remembers and presses ARGB Sync while LedCtrlAutoARGB is 1.
    status = 1;
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.modes.RememberedButton(), kModeWave);
    EXPECT_EQ(p.page.presses.back(), kModeArgbSync);
    // Other values, and a failed read, change nothing.
    const size_t presses = p.page.presses.size();
    status = 2;
    p.modes.AutoSyncPoll();
    // Reads of the status register now fail, so the status 0 below, which would otherwise press
    // the remembered button, goes unseen.
    p.hw.failIf = [](const test::Transfer& t) { return !t.write && t.reg == 0xEF; };
    status = 0;
    p.modes.AutoSyncPoll();
    EXPECT_EQ(p.page.presses.size(), presses);
    EXPECT_EQ(p.modes.RememberedButton(), kModeWave);
}

TEST(LightingAutoSync, LeavingASyncTheWatchStartedTurnsAutoOff)
{
    Panel p;
    p.hw.Registers(0, 0x92)[0xEF] = 3;
    p.page.checked = kModeStill;
    p.modes.LoadLedSettings();
    p.modes.AutoSyncPoll();                       // remembers Still, presses ARGB Sync
    ASSERT_EQ(p.store.Get(0, "LedCtrlAutoARGB"), "1");
    p.hw.log.clear();
    // Changing away from the sync that the watch pressed sets LedCtrlAutoARGB to 0.
    p.page.PressModeButton(kModeCycle);           // the user picks another mode
    EXPECT_EQ(p.store.Get(0, "LedCtrlAutoARGB"), "0");
    // The press sets the inhibit from the new value: bit 7 set.
    const Trace t = p.hw.Trace();
    // With status 3, setting bit 7 gives 83.
    EXPECT_NE(std::find(t.begin(), t.end(), "W 92 EF: 83"), t.end());
}

TEST(LightingResets, ResetWithHardwareFlag)
{
    // GPU 2 uses code 10, which has driver zones and no bus controller, and its entry is set again
    // with a subsystem value.
    Panel p({2506, 1000, 10});
    p.hw.SetZones(2, {{kZoneRgbw, kZoneManual}, {kZoneSingleColour, kZoneManual}});
    p.ctl.SetEntry(2, {10, 0, 0x123410DE});
    p.store.Set(0, "LedCtrlBreathSpeed", 77);
    p.store.Set(0, "LedCtrlRainbowSpeed", 3);
    p.store.Set(0, "LedCtrlGpuTemperatureA", 20);
    // The ARGB Sync button reads as pressed, which a reset stores as "1".
    p.page.argbSync = true;
    p.modes.LoadLedSettings();
    p.hw.log.clear();
    p.modes.ResetLedSettings(true);
    // The reset selects GPU 0's default mode, cycle on this controller, and stores it.
    EXPECT_EQ(p.page.selections, std::vector<int>{kModeCycle});
    EXPECT_EQ(p.store.Get(0, "LedCtrlMode"), "5");
    EXPECT_EQ(p.store.Get(0, "LedCtrlBreathSpeed"), "2800");
    EXPECT_EQ(p.store.Get(0, "LedCtrlRainbowSpeed"), "3");   // unchanged
    // Temperature threshold A resets from 20 to 50.
    EXPECT_EQ(p.store.Get(0, "LedCtrlGpuTemperatureA"), "50");
    EXPECT_EQ(p.store.Get(0, "LedCtrlARGBSync"), "1");       // the button's state
    EXPECT_EQ(p.store.Get(0, "LedCtrlNVColor"), "0");
    // NV colour is stored as 0 but loads as 2, since a value masking to 0 reads as 2.
    EXPECT_EQ(p.modes.Settings()[kLedNVColor], 2u);          // shown as 2
    // The hardware pass repeats GPU 0's cycle command and gives GPU 1 its static colour. GPU 2
    // gets a driver zone record instead of bus writes.
    EXPECT_EQ(p.hw.Writes(), (Trace{"W 92 E0: 01 00 04 1E",     // the apply
                                    "W 92 E0: 01 00 04 1E",     // hardware: GPU 0 cycle
                                    "g1 W 92 60: 01", "g1 W 92 6C: 00 FF 00 64"}));
    ASSERT_FALSE(p.hw.zoneSets.empty());
    EXPECT_EQ(p.hw.zoneSets.back().first, 2);
    EXPECT_EQ(p.hw.zoneSets.back().second->Flags(), 1u);     // the driver's own default lighting

    // Without the hardware flag, code 1000 selects GPU temperature, and the only traffic is that
    // mode's static colour.
    Panel soft({1000});
    soft.modes.ResetLedSettings(false);
    EXPECT_EQ(soft.page.selections, std::vector<int>{kModeGpuTemperature});
    EXPECT_EQ(soft.hw.Writes(), (Trace{"W 92 60: 01", "W 92 6C: 00 FF 00 64"}));
}

TEST(LightingResets, EndSessionProfileDefaultAndExit)
{
    Panel p({1000, 1001, 2506, -1});
    // Code 1000 gets 0x00C845 at brightness 100, and code 1001 its green byte C8 three times. The
    // 2506 and the controllerless GPU get nothing.
    p.modes.EndSessionColours();
    EXPECT_EQ(p.hw.Writes(), (Trace{"W 92 60: 01", "W 92 6C: 45 C8 00 64", "g1 W 92 60: 01",
                                    "g1 W 92 6C: C8 C8 C8 64"}));
    // Codes 1000 and 1200 default to mode 0, codes 2506 and 1202 to 5, and no controller to 9.
    EXPECT_EQ(p.modes.ProfileDefaultMode(0), 0);
    EXPECT_EQ(p.modes.ProfileDefaultMode(2), 5);
    EXPECT_EQ(p.modes.ProfileDefaultMode(3), 9);
    Panel q({1200, 1202});
    EXPECT_EQ(q.modes.ProfileDefaultMode(0), 0);
    EXPECT_EQ(q.modes.ProfileDefaultMode(1), 5);

    p.hw.log.clear();
    p.hw.Registers(2, 0x92)[0xEF] = 0x83;
    // Only GPU 2, the 2506, has bit 7 cleared, by a read and then a write (83 to 03).
    p.modes.ReleaseSyncInhibit();
    EXPECT_EQ(p.hw.Trace(), (Trace{"g2 R 92 EF: 83", "g2 W 92 EF: 03"}));
}

// Replays recorded frames, one per ReadFrame. It copies at most length bytes and returns -1 once
// the frames run out.
class RecordedFrames : public LightFrameSource {
public:
    int lamps = 36;
    std::vector<std::vector<uint8_t>> frames;
    int reads = 0;
    int Lamps() const override { return lamps; }
    long ReadFrame(uint8_t* buffer, size_t length) override
    {
        if (reads >= int(frames.size()))
            return -1;
        const auto& f = frames[reads++];
        const size_t n = std::min(length, f.size());
        std::copy(f.begin(), f.begin() + long(n), buffer);
        return long(n);
    }
};

TEST(LightingDynamicLight, TickReadsOneFrameForEveryGpuInMode16)
{
    // GPUs 0 and 2 run mode 16, while GPU 1 runs cycle and takes no frame data.
    Panel p({2506, 2506, 2506});
    p.store.Set(0, "LedCtrlMode", 16);
    p.store.Set(1, "LedCtrlMode", 5);
    p.store.Set(2, "LedCtrlMode", 16);
    RecordedFrames source;
    // Four bytes per lamp, 36 lamps.
    std::vector<uint8_t> frame(36 * 4, 0);
    frame[0] = 200, frame[3] = 255;            // lamp 0 full red
    frame[4 * 35 + 2] = 255, frame[4 * 35 + 3] = 128;   // lamp 35 half blue
    source.frames = {frame};
    // One frame is read per tick and shared by every mode-16 GPU.
    EXPECT_TRUE(p.modes.DynamicLightTick(source));
    EXPECT_EQ(source.reads, 1);
    const Trace t = p.hw.Writes();
    // Each mode-16 GPU gets three header-and-data pairs, six writes, twelve in all. The headers
    // carry offsets 00, 0C and 18, twelve lamps each, covering all 36.
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0], "W 92 F2: 04 0E 00 0C 80");
    // The data starts with 0x24, which is 36, then lamp 0: 200 with fourth byte 255 stays C8.
    EXPECT_EQ(t[1].substr(0, 20), "W 92 F3: 24 C8 00 00");
    EXPECT_EQ(t[2], "W 92 F2: 04 0E 0C 0C 80");
    EXPECT_EQ(t[4], "W 92 F2: 04 0E 18 0C 80");
    // Lamp 35 closes the last block: blue 255 with fourth byte 128 ends as 80, matching 255 * 128
    // / 255 = 128.
    EXPECT_EQ(t[5].substr(t[5].size() - 9), " 00 00 80");
    EXPECT_EQ(t[6], "g2 W 92 F2: 04 0E 00 0C 80");
    // The next tick has no frame: nothing is sent.
    p.hw.log.clear();
    // With the frames used up, the tick returns false and sends nothing.
    EXPECT_FALSE(p.modes.DynamicLightTick(source));
    EXPECT_TRUE(p.hw.log.empty());
}

} // namespace
} // namespace lighting
