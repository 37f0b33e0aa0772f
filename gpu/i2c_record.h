// Building the driver's I2C transfer record for one register transfer. Portable.
#pragma once

#include <cstdint>

#include "nv_records_i2c.h"

namespace gpurec {

// regAddressWord must outlive the transfer: the record points at it (its
// first regAddrSize little-endian bytes go to the bus).
I2CInfo BuildI2CInfo(uint8_t devAddress, const uint32_t* regAddressWord, uint8_t regAddrSize, uint8_t* data,
                     uint8_t dataSize, uint8_t port);

} // namespace gpurec
