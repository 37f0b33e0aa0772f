#include "i2c_record.h"

#include "record_query.h"

namespace gpurec {

I2CInfo BuildI2CInfo(uint8_t devAddress, const uint32_t* regAddressWord, uint8_t regAddrSize, uint8_t* data,
                     uint8_t dataSize, uint8_t port) {
    I2CInfo info;
    ZeroRecord(&info);
    info.version = kI2CInfoV3;
    info.displayMask = 0;
    info.isDdcPort = 0;
    info.devAddress = devAddress;
    // The driver reads the register bytes from memory: the word is kept
    // little-endian on every platform this runs on.
    info.regAddress = regAddrSize ? reinterpret_cast<const uint8_t*>(regAddressWord) : nullptr;
    info.regAddrSize = regAddrSize;
    info.data = dataSize ? data : nullptr;
    info.dataSize = dataSize;
    info.speed = 0xFFFF;
    info.speedKhz = 0;
    info.portId = port;
    info.isPortIdSet = port != 0 ? 1u : 0u;
    return info;
}

} // namespace gpurec
