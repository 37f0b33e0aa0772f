// The scan's driver records byte by byte, and what the callback reads.
#include "scan_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the scan records byte by byte against scanrec: the control and callback-registration
// records may hold only their size and version word plus the callback address, the event reader
// must take each field from its fixed offset, and the VF status reader must find each point at a
// 348-byte stride. Put32 writes a value little-endian, so the expected bytes can be spelled out by
// hand.
void Put32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

TEST(ScanRecords, ControlAndRegistrationCarryOnlyTheirVersionAndCallback)
{
    uint8_t control[scanrec::kScanControlBytes];
    // Filled with 0xCC first, so any byte the builder does not zero shows up in the loop below.
    std::memset(control, 0xCC, sizeof control);
    scanrec::BuildScanControl(control);
    const uint8_t version[] = {0x44, 0x00, 0x01, 0x00};   // 68 bytes, version 1
    EXPECT_EQ(std::memcmp(control, version, 4), 0);
    for (size_t i = 4; i < sizeof control; ++i) ASSERT_EQ(control[i], 0) << "byte " << i;

    uint8_t registration[scanrec::kCallbackRegistrationBytes];
    std::memset(registration, 0xCC, sizeof registration);
    scanrec::BuildCallbackRegistration(registration, 0x1122334455667788ull);
    const uint8_t regVersion[] = {0x98, 0x00, 0x01, 0x00};   // 152 bytes, version 1
    EXPECT_EQ(std::memcmp(registration, regVersion, 4), 0);
    const uint8_t address[] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    // The callback address is stored little-endian at bytes 80 to 87; every other byte after the
    // version word must be zero.
    EXPECT_EQ(std::memcmp(registration + 80, address, 8), 0);
    for (size_t i = 4; i < sizeof registration; ++i)
        if (i < 80 || i >= 88) {
            ASSERT_EQ(registration[i], 0) << "byte " << i;
        }
}

TEST(ScanRecords, EventFieldsAtTheirOffsets)
{
    uint8_t event[128] = {};
    Put32(event + 72, 1);
    event[80] = 0x02;
    Put32(event + 96, 600);
    // uint32_t(-45) stores the two's-complement pattern, which the reader must return as a signed
    // -45.
    Put32(event + 100, uint32_t(-45));
    const scanrec::ScanEvent e = scanrec::ReadScanEvent(event);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.progressOrFlags, 0x02);
    EXPECT_EQ(e.memoryGainMHz, 600);
    EXPECT_EQ(e.graphicsGainMHz, -45);
}

TEST(ScanRecords, VfStatusPointsAt348ByteSteps)
{
    std::vector<uint8_t> record(scanrec::kVfStatusBytes, 0);
    for (int k : {0, 1, 126, 127}) {
        // Point k's base, voltage and scanned fields lie at 116, 120 and 156 plus 348 × k; for k =
        // 127 the last write ends at 156 + 44196 + 4 = 44356, so the record must be at least that
        // long.
        Put32(&record[116 + 348 * k], 1000000 + k);
        Put32(&record[120 + 348 * k], 700000 + k);
        Put32(&record[156 + 348 * k], 2000000 + k);
    }
    for (int k : {0, 1, 126, 127}) {
        const scanrec::VfStatusPoint p = scanrec::ReadVfStatusPoint(record.data(), k);
        EXPECT_EQ(p.baseKHz, 1000000 + k);
        EXPECT_EQ(p.voltageUV, 700000 + k);
        EXPECT_EQ(p.scannedKHz, 2000000 + k);
    }
    EXPECT_EQ(scanrec::kVfStatusVersions[0] & 0xFFFF, scanrec::kVfStatusBytes & 0xFFFF)
        << "the newest word carries the size's low 16 bits";
}

} // namespace
