// The driver's I2C transfer record (version 3), declared from its byte layout.
// It carries two pointers, so the layout is pinned for 64-bit builds. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nv_status.h"

namespace gpurec {

struct I2CInfo {
    uint32_t version;
    uint32_t displayMask;
    uint8_t isDdcPort;               // 0: the GPU's own bus
    uint8_t devAddress;              // 7-bit address shifted left by one
    uint8_t reserved10[6];
    const uint8_t* regAddress;       // null when regAddrSize is 0
    uint32_t regAddrSize;
    uint8_t reserved28[4];
    uint8_t* data;                   // null when dataSize is 0
    uint32_t dataSize;
    uint32_t speed;                  // unused; 0xFFFF
    uint32_t speedKhz;               // 0: the driver's default
    uint8_t portId;
    uint8_t reserved53[3];
    uint32_t isPortIdSet;
    uint8_t reserved60[4];
};
constexpr uint32_t kI2CInfoV3 = 0x30040;

static_assert(sizeof(void*) == 8, "the I2C record is laid out for 64-bit programs");
static_assert(sizeof(I2CInfo) == VersionWordSize(kI2CInfoV3), "i2c info size");
static_assert(offsetof(I2CInfo, displayMask) == 4 && offsetof(I2CInfo, isDdcPort) == 8 &&
              offsetof(I2CInfo, devAddress) == 9 && offsetof(I2CInfo, regAddress) == 16 &&
              offsetof(I2CInfo, regAddrSize) == 24 && offsetof(I2CInfo, data) == 32 &&
              offsetof(I2CInfo, dataSize) == 40 && offsetof(I2CInfo, speed) == 44 &&
              offsetof(I2CInfo, speedKhz) == 48 && offsetof(I2CInfo, portId) == 52 &&
              offsetof(I2CInfo, isPortIdSet) == 56, "i2c info fields");

} // namespace gpurec
