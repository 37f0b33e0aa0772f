/*
 * Checks the updater's CRC and firmware image format: Crc16Xmodem, BuildFirmwareImage, which lays
 * out a head descriptor and payload, and ParseFirmwareImage, which must read back what was built
 * and refuse an image with any altered or missing byte. BuildFirmwareImage returns an empty vector
 * for arguments that cannot give a valid image.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "crc16.h"
#include "firmware_image.h"

namespace vgpu::i2c {
namespace {

TEST(SimI2cFirmwareImage, CrcIsXmodem) {
    const char* digits = "123456789";
    // 0x31C3 is the standard CRC-16/XMODEM check value over the ASCII digits 1 to 9; passing the
    // CRC of the first four bytes as the third argument continues it over the other five.
    EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>(digits), 9), 0x31C3);
    // Continuing a running CRC equals one pass.
    const uint16_t part = Crc16Xmodem(reinterpret_cast<const uint8_t*>(digits), 4);
    EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>(digits) + 4, 5, part), 0x31C3);
}

TEST(SimI2cFirmwareImage, BuildsTheUpdatersTwoImagesAndReadsThemBack) {
    struct Case { uint8_t family; uint16_t version; uint32_t start; size_t length; };
    for (const Case c : {Case{1, 1800, 0x1C00, 0x2100}, Case{2, 2500, 0x1000, 0x3500}}) {
        const uint8_t payload[] = {1, 2, 3, 4, 5};
        const auto image = BuildFirmwareImage(c.family, c.version, c.start, c.length, payload, sizeof payload);
        ASSERT_EQ(image.size(), c.length);
        // The head's descriptor is what the updater's head block carries.
        const uint16_t bodyCrc = Crc16Xmodem(image.data() + 40, c.length - 40);
        EXPECT_EQ(image[0x20] | image[0x21] << 8, bodyCrc);
        EXPECT_EQ(image[0x22], 0x0C);
        EXPECT_EQ(image[0x23], 0x1A);
        EXPECT_EQ(image[0x24] | image[0x25] << 8 | image[0x26] << 16, static_cast<int>(c.length - 40));
        // The payload starts at 0x38 and the unused tail is filled with 0xFF.
        EXPECT_EQ(0, std::memcmp(image.data() + 0x38, payload, sizeof payload));
        EXPECT_EQ(image.back(), 0xFF);

        FirmwareInfo info{};
        ASSERT_TRUE(ParseFirmwareImage(image.data(), image.size(), &info));
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.family, c.family);
        EXPECT_EQ(info.loadAddress, c.start);
        EXPECT_EQ(info.length, c.length);
        EXPECT_EQ(info.bodyCrc, bodyCrc);
    }
}

TEST(SimI2cFirmwareImage, RefusesArgumentsThatMakeNoValidImage) {
    const uint8_t payload[64] = {};
    EXPECT_TRUE(BuildFirmwareImage(2, 999, 0x1000, 256, payload, 8).empty());
    EXPECT_TRUE(BuildFirmwareImage(1, 2500, 0x1000, 256, payload, 8).empty());     // family mismatch
    // With the payload at 0x38 = 56, 64 bytes of it need 120 bytes in all, so 100 is refused and
    // exactly 120 is accepted.
    EXPECT_TRUE(BuildFirmwareImage(2, 2500, 0x1000, 100, payload, 64).empty());    // payload does not fit
    EXPECT_TRUE(BuildFirmwareImage(2, 2500, 0x1000, 0x7001, payload, 8).empty());  // larger than the flash
    EXPECT_FALSE(BuildFirmwareImage(2, 2500, 0x1000, 56 + 64, payload, 64).empty());
}

TEST(SimI2cFirmwareImage, AnyDamageMakesTheImageUnbootable) {
    const uint8_t payload[] = {9, 8, 7};
    const auto good = BuildFirmwareImage(2, 2400, 0x1000, 512, payload, sizeof payload);
    struct Case { const char* what; size_t offset; uint8_t xorMask; };
    // Magic, version and image length sit at 0x28, 0x30 and 0x34, inside the CRC-covered body from
    // byte 40, so changing any of them or a body byte breaks the CRC; the stored CRC, marker and
    // body length in the head are refused when altered too.
    const Case cases[] = {
        {"body byte", 300, 0x01},      {"version (CRC covers it)", 0x30, 0x01},
        {"stored CRC", 0x20, 0x80},    {"marker", 0x22, 0xFF},
        {"body length", 0x24, 0x01},   {"magic", 0x28, 0x20},
        {"image length", 0x34, 0x04},
    };
    for (const Case& c : cases) {
        auto image = good;
        image[c.offset] ^= c.xorMask;
        EXPECT_FALSE(ParseFirmwareImage(image.data(), image.size(), nullptr)) << c.what;
    }
    // One byte short is enough to refuse the image, while the untouched image still parses.
    EXPECT_FALSE(ParseFirmwareImage(good.data(), good.size() - 1, nullptr)) << "truncated";
    EXPECT_TRUE(ParseFirmwareImage(good.data(), good.size(), nullptr));
}

} // namespace
} // namespace vgpu::i2c
