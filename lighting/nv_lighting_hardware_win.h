// LightingHardware over the GPU access layer: the I2C wrappers on port 1
// with a one-byte register address, the driver's illumination-zone calls
// through the binding, and the GPU table's readings.
#pragma once

#include "lighting_hardware.h"

namespace lighting {

class NvLightingHardware : public LightingHardware {
public:
    bool I2CRead(int gpu, uint8_t device, uint8_t reg, uint8_t* data, uint8_t length) override;
    bool I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override;
    int GetZoneControl(int gpu, ZoneRecord& record) override;
    int SetZoneControl(int gpu, ZoneRecord& record) override;
    int GpuCount() override;
    bool ReadTemperature(int gpu, int& celsius) override;
    bool ReadPciIds(int gpu, uint32_t& deviceId, uint32_t& subsystemId) override;
    bool IsWindows11OrLater() override;
};

} // namespace lighting
