// Register transfers on the GPU's I2C bus through the driver's extended
// I2C calls. No lock, no state.
#include "i2c.h"

#include "driver_calls.h"
#include "i2c_record.h"

#include <cstdio>

using namespace gpurec;

namespace {

int Transfer(uint32_t id, int gpu, uint8_t* data, uint8_t devAddress, uint32_t regAddress, uint8_t regAddrSize,
             uint8_t dataSize, uint8_t port, const char* sig) {
    // The register address lives in one 32-bit word: a longer address size
    // would let the driver read past it.
    if (regAddrSize > sizeof(uint32_t))
        return 0;
    // An index without a GPU reaches the driver with an empty handle and
    // fails there.
    NvPhysicalGpuHandle h = GetGpuHandle(gpu);
    uint32_t regWord = regAddress;
    I2CInfo info = BuildI2CInfo(devAddress, &regWord, regAddrSize, data, dataSize, port);
    uint32_t exData = 1;
    const NvStatus status = NvApiCall(id, h, &info, &exData);
    if (status == kNvOk)
        return 1;
    char subject[96];
    std::snprintf(subject, sizeof subject, "GPU %d, device 0x%02X, register 0x%X, %u bytes, port %u", gpu,
                  devAddress, static_cast<unsigned>(regAddress), dataSize, port);
    CheckNvStatus(status, sig, "i2c", subject);
    return 0;
}

} // namespace

int I2CReadNvAPI(int gpu, uint8_t* data, uint8_t devAddress, uint32_t regAddress, uint8_t regAddrSize,
                 uint8_t dataSize, uint8_t port) {
    return Transfer(nvid::kI2CReadEx, gpu, data, devAddress, regAddress, regAddrSize, dataSize, port,
                    "int __cdecl I2CReadNvAPI(int,unsigned char *,unsigned char,unsigned int,unsigned char,"
                    "unsigned char,unsigned char)");
}

int I2CWriteNvAPI(int gpu, const uint8_t* data, uint8_t devAddress, uint32_t regAddress, uint8_t regAddrSize,
                  uint8_t dataSize, uint8_t port) {
    // The driver record has one data pointer for both directions; a write
    // only reads through it.
    return Transfer(nvid::kI2CWriteEx, gpu, const_cast<uint8_t*>(data), devAddress, regAddress, regAddrSize,
                    dataSize, port,
                    "int __cdecl I2CWriteNvAPI(int,unsigned char *,unsigned char,unsigned int,unsigned char,"
                    "unsigned char,unsigned char)");
}
