// Save to flash on its worker: the eight single-byte writes, the waits, and
// the busy-end notice at its end, whether it worked, failed or was refused.
#include "fake_hardware.h"
#include "flash_save.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lighting {
namespace {

using test::FakeHardware;

// The saver's worker calls these callbacks, so each test resets them before starting a save.
std::atomic<int> g_notified{0};
void* g_window = nullptr;
void Notify(void* window)
{
    g_window = window;
    ++g_notified;
}
std::atomic<int> g_sleptMs{0};
// Replaces the real sleep by only adding up the requested milliseconds. Tests then run at once and
// can still check the waits.
void CountSleep(int ms) { g_sleptMs += ms; }

TEST(LightingFlashSave, EightWritesThenTheNotice)
{
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    hw.AddCurrentController(1, 2506);
    hw.gpuCount = 2;
    g_notified = 0;
    g_sleptMs = 0;
    int window = 0;
    FlashSaver saver(hw, Notify, CountSleep);
    // The save on GPU 1 should write eight single bytes to register FB, wait 220 ms after each,
    // then notify once with the window it was given.
    ASSERT_TRUE(saver.SaveToFlash(1, &window));
    EXPECT_EQ(saver.Wait(), 0);
    EXPECT_EQ(g_notified, 1);
    EXPECT_EQ(g_window, &window);
    EXPECT_EQ(g_sleptMs, 8 * 220);
    EXPECT_EQ(hw.Writes(), (std::vector<std::string>{"g1 W 92 FB: 53", "g1 W 92 FB: 41", "g1 W 92 FB: 56",
                                                     "g1 W 92 FB: 45", "g1 W 92 FB: C3", "g1 W 92 FB: 3C",
                                                     "g1 W 92 FB: 96", "g1 W 92 FB: 69"}));
    EXPECT_EQ(saver.SavingGpu(), -1);
}

TEST(LightingFlashSave, FailedFifthWriteStillEndsTheBusyPeriod)
{
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    // Index 4 fails the fifth write. Wait then returns 1, and four waits of 220 ms came before the
    // failure.
    hw.failAt = 4;
    g_notified = 0;
    g_sleptMs = 0;
    FlashSaver saver(hw, Notify, CountSleep);
    ASSERT_TRUE(saver.SaveToFlash(0, nullptr));
    EXPECT_EQ(saver.Wait(), 1);
    EXPECT_EQ(saver.LastResult(), 1) << "the page learns that nothing was stored";
    EXPECT_EQ(g_notified, 1) << "the panel waits for this notice to enable itself";
    EXPECT_EQ(hw.log.size(), 5u);
    EXPECT_EQ(g_sleptMs, 4 * 220);   // no wait after the failed write
    // A later save runs again.
    hw.failAt = -1;
    // Clearing the failure shows that a failed save leaves the saver able to run again.
    ASSERT_TRUE(saver.SaveToFlash(0, nullptr));
    EXPECT_EQ(saver.Wait(), 0);
    EXPECT_EQ(saver.LastResult(), 0);
    EXPECT_EQ(g_notified, 2);
}

std::atomic<bool> g_holding{false};
std::atomic<bool> g_letGo{false};
// Blocks in the first sleep until the test lets go, which keeps the save running after its first
// write. g_holding tells the test that the worker has reached that point.
void HoldFirstSleep(int)
{
    g_holding = true;
    while (!g_letGo) std::this_thread::yield();
}

TEST(LightingFlashSave, RefusedSecondSaveEndsItsBusyPeriodAtOnce)
{
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    hw.AddCurrentController(1, 2506);
    hw.gpuCount = 2;
    g_notified = 0;
    g_holding = false;
    g_letGo = false;
    int first = 0, second = 0;
    FlashSaver saver(hw, Notify, HoldFirstSleep);
    ASSERT_TRUE(saver.SaveToFlash(0, &first));
    while (!g_holding) std::this_thread::yield();
    EXPECT_EQ(saver.LastResult(), -1) << "no result while the save runs";
    // A second save while one runs is refused. Its notice comes at once, with its own window.
    EXPECT_FALSE(saver.SaveToFlash(1, &second));
    EXPECT_EQ(saver.LastResult(), -1) << "a refused save is not the running save's result";
    EXPECT_EQ(g_notified, 1);
    EXPECT_EQ(g_window, &second);
    g_letGo = true;
    // The held save then finishes normally, and its notice comes second, carrying the first
    // window.
    EXPECT_EQ(saver.Wait(), 0);
    EXPECT_EQ(g_notified, 2);
    EXPECT_EQ(g_window, &first);
}

TEST(LightingFlashSave, WaitForTellsWhetherTheSaveHasEnded)
{
    // The panel unloads the driver only when this answers true.
    FakeHardware hw;
    hw.AddCurrentController(0, 2506);
    g_notified = 0;
    g_holding = false;
    g_letGo = false;
    FlashSaver saver(hw, Notify, HoldFirstSleep);
    // With no save running, WaitFor answers true even with a zero timeout.
    EXPECT_TRUE(saver.WaitFor(0)) << "no save runs";
    ASSERT_TRUE(saver.SaveToFlash(0, nullptr));
    while (!g_holding) std::this_thread::yield();
    // A 30 ms timeout expires while the worker is held, so WaitFor returns false.
    EXPECT_FALSE(saver.WaitFor(30)) << "the save is held after its first write";
    EXPECT_EQ(hw.log.size(), 1u);
    g_letGo = true;
    EXPECT_TRUE(saver.WaitFor(10000));
    EXPECT_EQ(hw.log.size(), 8u) << "every byte was written before the wait ended";
    EXPECT_EQ(g_notified, 1);
    EXPECT_EQ(saver.LastResult(), 0);
}

} // namespace
} // namespace lighting
