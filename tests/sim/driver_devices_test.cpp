// I2C transfers through the extended calls, the driver-run lighting zones
// and the automatic overclock scan.
#include "driver_fixture.h"

#include <atomic>

namespace simtest {
namespace {

// Adds an I2C helper on top of the driver fixture; every transfer goes to the first GPU handle.
class Devices : public DriverTest {
protected:
    // An NV_I2C_INFO version 3 record built by offset.
    int32_t Transfer(bool write, uint8_t address, uint32_t reg, uint32_t regSize, uint8_t* data, uint32_t size,
                     uint8_t port = 1)
    {
        // Record(0x40, 3) gives a 64-byte record with word 0x30040. The device address goes in
        // byte 9.
        auto r = Record(0x40, 3);
        r[9] = address;
        // The register pointer is left null when regSize is zero, and the data pointer when size
        // is zero. The driver refuses a size without its pointer with -5, as the next test shows.
        Wr64(r.data(), 16, regSize ? reinterpret_cast<uintptr_t>(&reg) : 0);
        Wr32(r.data(), 24, regSize);
        Wr64(r.data(), 32, size ? reinterpret_cast<uintptr_t>(data) : 0);
        Wr32(r.data(), 40, size);
        Wr32(r.data(), 44, 0xFFFF);
        r[52] = port;
        // The word at 56 is 1 only for a nonzero port, so a port 0 transfer also clears it.
        Wr32(r.data(), 56, port ? 1 : 0);
        uint32_t flag = 1;
        using I2cFn = int32_t (*)(void*, void*, uint32_t*);
        // The write flag picks one of the two extended entry points; both take the same record and
        // flag pointer.
        return Fn<I2cFn>(write ? 0x283AC65A : 0x4D7B0709)(gpus_[0], r.data(), &flag);
    }
};

TEST_F(Devices, I2cReachesTheControllerAndIsLogged)
{
    Start();
    // Marks the log so that LogSinceMark returns only the I2C entries made from here on.
    vgpu::Mark();
    uint8_t id[16] = {};
    // Reads 16 bytes from register 0xF0 of the device at 0x92 on port 1.
    ASSERT_EQ(Transfer(false, 0x92, 0xF0, 1, id, 16), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(id + 6), 5), "MORXA");
    EXPECT_EQ(id[5] & 0x1F, 6);
    uint8_t stop = 0;
    ASSERT_EQ(Transfer(true, 0x92, 0xE0, 1, &stop, 1), 0);
    auto log = vgpu::LogSinceMark(vgpu::LogKind::kI2c);
    ASSERT_EQ(log.size(), 2u);
    // rfind from position 0 is a prefix check, so the data bytes and status at the end of the read
    // entry are not pinned.
    EXPECT_EQ(log[0].rfind("gpu=0 port=1 addr=0x92 read reg=F0 len=16 data=", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "gpu=0 port=1 addr=0x92 write reg=E0 len=1 data=00 status=0");

    // An address with no device, or port 0, must give a nonzero status.
    EXPECT_NE(Transfer(false, 0x50, 0x00, 1, id, 1), 0) << "no device at 0x50";
    EXPECT_NE(Transfer(false, 0x92, 0xF0, 1, id, 16, 0), 0) << "port 0 carries no device";
}

TEST_F(Devices, I2cFaultsAndBadRecords)
{
    Start();
    uint8_t b[16];
    // Every transfer to 0x92 then fails with -1; writing "0" at the next line clears the address
    // fault.
    Set("fault.i2c.address", "0x92");
    EXPECT_EQ(Transfer(false, 0x92, 0xF0, 1, b, 16), -1);
    Set("fault.i2c.address", "0");
    // With nth at 2, only the second transfer after this point fails.
    Set("fault.i2c.nth", "2");
    EXPECT_EQ(Transfer(false, 0x92, 0xF0, 1, b, 16), 0);
    EXPECT_EQ(Transfer(false, 0x92, 0xF0, 1, b, 16), -1);
    EXPECT_EQ(Transfer(false, 0x92, 0xF0, 1, b, 16), 0) << "the Nth fault fires once";
    // The counter reaches 4 from the four reads above, so faulted transfers are counted as well.
    EXPECT_EQ(Get("gpu0.i2c.transfers"), "4");

    // A size without its pointer is refused before reaching the bus.
    auto r = Record(0x40, 3);
    r[9] = 0x92;
    Wr32(r.data(), 40, 16);
    uint32_t flag = 1;
    EXPECT_EQ(Fn<int32_t (*)(void*, void*, uint32_t*)>(0x4D7B0709)(gpus_[0], r.data(), &flag), -5);
}

TEST_F(Devices, DriverZonesGetSetAndRestore)
{
    Start("zones");
    // 6476 bytes is 0x194C, which gives word 0x1194C. The word at 4 set to 1 asks for the default
    // zone values. The zone count is at 8, and zone entries start at 76 with a stride of 200
    // bytes. Each entry has a type word at +0, a control mode at +4 and data from +8.
    auto def = Record(6476, 1);
    Wr32(def.data(), 4, 1);
    ASSERT_EQ(Call(0x3DBF5764, def), 0);
    ASSERT_EQ(Rd32(def.data(), 8), 2u);
    EXPECT_EQ(Rd32(def.data(), 76), 3u) << "RGBW";
    EXPECT_EQ(Rd32(def.data(), 76 + 4), 0u) << "manual";
    EXPECT_EQ(Rd32(def.data(), 76 + 200), 4u) << "single colour";

    auto set = def;
    // Clearing the word at 4 makes the set apply the given values rather than the defaults.
    Wr32(set.data(), 4, 0);
    const uint8_t rgbw[5] = {0xFF, 0x10, 0x20, 0x30, 80};
    std::memcpy(set.data() + 76 + 8, rgbw, 5);
    // Zone 1 is single colour, so only its first data byte is written.
    set[76 + 200 + 8] = 40;
    ASSERT_EQ(Call(0x197D065E, set), 0);
    auto cur = Record(6476, 1);
    ASSERT_EQ(Call(0x3DBF5764, cur), 0);
    EXPECT_EQ(std::memcmp(cur.data() + 76 + 8, rgbw, 5), 0);
    EXPECT_EQ(cur[76 + 200 + 8], 40);
    // The machine shows zone data as hex, so the 40 written above reads back as "28".
    EXPECT_EQ(Get("gpu0.zone1.data").substr(0, 2), "28");

    auto wrong = set;
    // The type word of zone 1 is changed to 1, which does not match the card's zone 1 and must be
    // refused.
    Wr32(wrong.data(), 76 + 200, 1);
    EXPECT_EQ(Call(0x197D065E, wrong), -5) << "zone 1 is not an RGB zone";
    // A count of 3 exceeds the two zones this card reports.
    Wr32(wrong.data(), 8, 3);
    EXPECT_EQ(Call(0x197D065E, wrong), -5) << "more zones than the card has";

    // Sending the default record, with the word at 4 still 1, restores the driver's own lighting.
    // After that, zone 0's first data byte reads back as 0x76.
    ASSERT_EQ(Call(0x197D065E, def), 0) << "the default values restore the driver's lighting";
    ASSERT_EQ(Call(0x3DBF5764, cur), 0);
    EXPECT_EQ(cur[76 + 8], 0x76);

    // A current card answers the call with no zones; an old card lacks it.
    Start();
    ASSERT_EQ(Call(0x3DBF5764, cur), 0);
    EXPECT_EQ(Rd32(cur.data(), 8), 0u);
    Start("legacy");
    EXPECT_EQ(Call(0x3DBF5764, cur), -104);
}

// Atomics are used because the driver may call OnScan on another thread while the test polls these
// values.
std::atomic<int> lastKind{-1}, lastProgress{-1}, gain{0}, memoryGain{0}, progressEvents{0};

// Reads the event kind at byte 72. Kind 0 carries the progress percent at byte 80, and kind 1
// carries the memory gain at 96 and the gain at 100. lastKind is stored last, so a poller that
// sees kind 1 also sees both gains.
void OnScan(void* event)
{
    const uint8_t* e = static_cast<const uint8_t*>(event);
    int kind = RdS32(e, 72);
    if (kind == 0) {
        lastProgress = e[80];
        ++progressEvents;
    } else if (kind == 1) {
        memoryGain = RdS32(e, 96);
        gain = RdS32(e, 100);
    }
    lastKind = kind;
}

TEST_F(Devices, ScanReportsProgressAndLeavesTheScannedCurve)
{
    Start();
    // A 200 ms scan finishes well inside the polling window of 500 waits of 10 ms.
    Set("scan.ms", "200");
    // The callback pointer goes at offset 80 of a 152-byte version 1 record.
    auto reg = Record(152, 1);
    Wr64(reg.data(), 80, reinterpret_cast<uintptr_t>(&OnScan));
    ASSERT_EQ(Call(0x1CB41116, reg), 0);
    // The same 68-byte record starts the scan through 0xBC4AEE25 and stops it through 0xC28B73DE.
    auto control = Record(68, 1);
    ASSERT_EQ(Call(0xBC4AEE25, control), 0);
    // A second start while the first scan runs must be refused.
    EXPECT_NE(Call(0xBC4AEE25, control), 0) << "one scan at a time";
    for (int i = 0; i < 500 && lastKind != 1; ++i) Sleep(10);
    ASSERT_EQ(lastKind, 1);
    EXPECT_EQ(lastProgress, 100);
    EXPECT_GT(progressEvents, 1);
    EXPECT_GT(gain, 0);
    EXPECT_EQ(memoryGain, 600);
    // A stop after the scan has ended still answers 0.
    EXPECT_EQ(Call(0xC28B73DE, control), 0);

    // The VF points status: base, voltage and scanned frequency per point.
    auto points = Record(6188, 1);
    ASSERT_EQ(Call(0x507B4B59, points), 0);
    // The word is written by hand because Record would OR 88844 (0x15B0C), whose bit 16 is set,
    // into the version bits.
    std::vector<uint8_t> status(88844, 0);
    Wr32(status.data(), 0, 0x35B0C);   // 88 844 bytes: the size overflows into the version bits
    std::memcpy(status.data() + 4, points.data() + 4, 32);
    ASSERT_EQ(Call(0x21537AD4, status), 0);
    // Point entries start with the base frequency at 116 and the voltage at 120, in kHz and µV.
    // The stride is 348 bytes, so point 126 has its base at 116 + 348 × 126. Point 0's scanned
    // frequency, at 156, is its base plus the offset the scan left in the machine.
    EXPECT_EQ(Rd32(status.data(), 116), 1200000u);
    EXPECT_EQ(Rd32(status.data(), 120), 700000u);
    EXPECT_EQ(Rd32(status.data(), 116 + 348 * 126), 2850000u);
    int32_t offset0 = std::stoi(Get("gpu0.vf.p0.offset_khz"));
    EXPECT_GT(offset0, 0);
    EXPECT_EQ(RdS32(status.data(), 156), 1200000 + offset0);
    EXPECT_EQ(Get("gpu0.scan.last_gain_mhz"), std::to_string(gain.load()));
}

TEST_F(Devices, StoppedScanEndsWithoutGains)
{
    Start();
    // At 60000 ms the scan cannot end by itself while the test runs, so only the stop can end it.
    Set("scan.ms", "60000");
    Set("gpu0.scan.running", "1");   // left so by a scanner process that has ended
    lastKind = -1;
    auto reg = Record(152, 1);
    Wr64(reg.data(), 80, reinterpret_cast<uintptr_t>(&OnScan));
    ASSERT_EQ(Call(0x1CB41116, reg), 0);
    auto control = Record(68, 1);
    ASSERT_EQ(Call(0xBC4AEE25, control), 0);
    // The start succeeds despite the stale flag.
    EXPECT_EQ(Get("gpu0.scan.running"), "1");
    ASSERT_EQ(Call(0xC28B73DE, control), 0);
    // The stop must end with a kind 2 event, a cleared running flag and a zero offset on point 0,
    // so no gain is applied.
    for (int i = 0; i < 500 && lastKind != 2; ++i) Sleep(10);
    EXPECT_EQ(lastKind, 2);
    EXPECT_EQ(Get("gpu0.scan.running"), "0");
    EXPECT_EQ(Get("gpu0.vf.p0.offset_khz"), "0");
}

TEST_F(Devices, ScanHooksDelayOrWithholdTheFinalCallback)
{
    Start();
    Set("scan.ms", "100");
    // With a final delay of 1500 ms, the result arrives well after 100 % is reported. The check at
    // 500 ms therefore must still see kind 0.
    Set("scan.final_delay_ms", "1500");
    lastKind = -1;
    lastProgress = -1;
    auto reg = Record(152, 1);
    Wr64(reg.data(), 80, reinterpret_cast<uintptr_t>(&OnScan));
    ASSERT_EQ(Call(0x1CB41116, reg), 0);
    auto control = Record(68, 1);
    ASSERT_EQ(Call(0xBC4AEE25, control), 0);
    for (int i = 0; i < 500 && lastProgress != 100; ++i) Sleep(10);
    ASSERT_EQ(lastProgress, 100);
    Sleep(500);
    EXPECT_EQ(lastKind, 0) << "100 % is reported well before the result";
    for (int i = 0; i < 500 && lastKind != 1; ++i) Sleep(10);
    EXPECT_EQ(lastKind, 1);

    // A driver that never sends its final callback, even after a stop.
    Set("scan.ms", "60000");
    Set("scan.final_callback", "0");
    lastKind = -1;
    ASSERT_EQ(Call(0xBC4AEE25, control), 0);
    ASSERT_EQ(Call(0xC28B73DE, control), 0);
    for (int i = 0; i < 200 && Get("gpu0.scan.running") != "0"; ++i) Sleep(10);
    EXPECT_EQ(Get("gpu0.scan.running"), "0");
    Sleep(300);
    EXPECT_NE(lastKind, 2);
    EXPECT_NE(lastKind, 1);
}

} // namespace
} // namespace simtest
