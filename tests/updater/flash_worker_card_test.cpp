// FlashWorker through the driver on the virtual card: what reached the bus,
// what the flash holds afterwards, and the messages the dialog receives.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "firmware_images.h"
#include "flash_worker_win.h"
#include "gpu_table.h"
#include "i2c_bus.h"
#include "identify.h"
#include "nv_lighting_hardware_win.h"
#include "sim/state/vgpu_state.h"
#include "virtual_card.h"

namespace halvex {
namespace {

namespace vcard = lighting::vcard;

// A message-only window that keeps what the worker posts.
class MessageSink {
public:
    MessageSink()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HalvexTestSink";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~MessageSink() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

    // Pumps until the worker has ended and its messages are in.
    void CollectUntilDone(const FlashWorker& worker)
    {
        for (;;) {
            const bool ended = !worker.Running();
            MSG msg;
            while (PeekMessageW(&msg, hwnd_, kWorkerMessage, kWorkerMessage, PM_REMOVE)) {
                const int kind = HIWORD(msg.lParam), value = LOWORD(msg.lParam);
                if (kind == kKindStatus) statuses.push_back(value);
                if (kind == kKindProgress) progress.push_back(value);
                if (kind == kKindJob) jobs.push_back(value);
            }
            if (ended) return;
            Sleep(20);
        }
    }

    std::vector<int> statuses, progress, jobs;

private:
    HWND hwnd_ = nullptr;
};

std::vector<uint8_t> FlashOf(int gpu, const FirmwareImage& image)
{
    std::vector<uint8_t> bytes(image.length);
    vgpu::MachineLock lock;
    EXPECT_TRUE(lock.ok());
    if (lock.ok()) {
        EXPECT_TRUE(vgpu::i2c::ReadFlash(lock.i2cBlock(gpu), image.flashStart, bytes.data(), bytes.size()));
    }
    return bytes;
}

class FlashWorkerOnCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcard::Gpus(2);
        vcard::CurrentCard(0, 250, 6);
        vcard::CurrentCard(1, 240, 6);   // code 2406: the card to upgrade
        ASSERT_EQ(vcard::Bind(), 2u);
        lighting::NvLightingHardware hardware;
        // The updater reads only the variant's two low bits: variant 6 gives 2402.
        ASSERT_EQ(lighting::IdentifyForUpdate(hardware, 1), 2402);
    }
    void TearDown() override { vcard::Set("fault.i2c.nth", "0"); }

    MessageSink Run(bool force = false)
    {
        MessageSink sink;
        FlashJob job;
        job.dialog = sink.Handle();
        job.gpu = 1;
        job.plan.image = FirmwareImageNumber(2);
        job.plan.force = force;
        job.plan.enterDelay = ShortEnterDelayMs;
        FlashWorker worker;
        EXPECT_TRUE(worker.Start(job));
        EXPECT_FALSE(worker.Start(job));   // one run at a time
        sink.CollectUntilDone(worker);
        worker.Join();
        return sink;
    }
};

TEST_F(FlashWorkerOnCard, UpgradesTheSelectedCardThroughTheDriver)
{
    const std::string otherFlash = vcard::Get("gpu0.loader.flash.crc");
    vcard::Mark();
    const auto started = std::chrono::steady_clock::now();
    MessageSink sink = Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(sink.statuses, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sink.progress, (std::vector<int>{0, 2, 4, 52, 98, 99}));
    EXPECT_EQ(sink.jobs, std::vector<int>{0});
    const FirmwareImage& image = *FirmwareImageNumber(2);
    EXPECT_EQ(FlashOf(1, image), std::vector<uint8_t>(image.data, image.data + image.length));
    EXPECT_EQ(vcard::Get("gpu1.led.code"), "2506");
    EXPECT_EQ(vcard::Get("gpu0.led.code"), "2506");   // the other card untouched
    EXPECT_EQ(vcard::Get("gpu0.loader.flash.crc"), otherFlash);

    // Port 1 of GPU 1 only; the enter sequence, then the loader's first packets.
    const std::vector<std::string> t = vcard::Transfers();
    ASSERT_GT(t.size(), 20u);
    EXPECT_EQ(t[0], "g1 W 92 FB: 4C");
    EXPECT_EQ(t[7], "g1 W 92 FB: 78");
    EXPECT_EQ(t[8], "g1 W 92 : 01 81 FE 7E FAIL");   // in the loader already: 0x92 is silent
    EXPECT_EQ(t[9], "g1 W B2 : 01 81 FE 7E");
    EXPECT_EQ(t[10], "g1 R B2 : 01 5A FE A5");
    EXPECT_EQ(t[11], "g1 W B2 : 03 81 FC 7E 0C 00 9D 9E 00 10 00 00 FF 7F 00 00");   // erase 0x1000-0x7FFF
    std::printf("full update of image 2 through the driver: %.1f s, %zu transfers\n", seconds, t.size());
}

TEST_F(FlashWorkerOnCard, ALostChecksumWriteIsAFailureEvenWithForce)
{
    // The loader would still answer "accepted" from the checksum command:
    // the lost CRC write must not pass for a checked checksum.
    // Transfers: enter 11, erase 6, head 4, program 2 + 106 x 2, verify
    // 2 + 106 x 2, head verify 4, checksum command 2: the CRC is number 456.
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "force" : "plain");
        vcard::Set("gpu1.led.model", 240);   // a fresh 2406 again
        vcard::Set("fault.i2c.nth", 456);
        vcard::Mark();
        MessageSink sink = Run(force);
        const std::vector<std::string> t = vcard::Transfers();
        ASSERT_GE(t.size(), 456u);
        EXPECT_EQ(t[455], "g1 W B2 : 80 1A FAIL");   // the body CRC of image 2, lost
        EXPECT_TRUE(sink.jobs.empty());
        ASSERT_FALSE(sink.statuses.empty());
        EXPECT_EQ(sink.statuses.back(), 11);
    }
}

} // namespace
} // namespace halvex
