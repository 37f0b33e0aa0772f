// One register transfer on a GPU's I2C bus through the driver. No lock and
// no state: callers on several threads serialise themselves. devAddress is
// the 7-bit address shifted left by one. 1 on success, 0 on failure.
#pragma once

#include <cstdint>

int I2CReadNvAPI(int gpu, uint8_t* data, uint8_t devAddress, uint32_t regAddress, uint8_t regAddrSize,
                 uint8_t dataSize, uint8_t port);
int I2CWriteNvAPI(int gpu, const uint8_t* data, uint8_t devAddress, uint32_t regAddress, uint8_t regAddrSize,
                  uint8_t dataSize, uint8_t port);
