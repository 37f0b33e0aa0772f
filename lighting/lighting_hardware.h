// What the lighting layer needs from a card: one I2C register transfer each
// way, the driver's illumination-zone record, the GPU's temperature and PCI
// identifiers. The panel implements it over the GPU access layer
// (nv_lighting_hardware_win.h); tests implement it with a recording fake, so
// every protocol byte can be checked without a driver. Portable.
#pragma once

#include <cstdint>

namespace lighting {

struct ZoneRecord;

class LightingHardware {
public:
    virtual ~LightingHardware() = default;

    // Register transfers on port 1 with a one-byte register address.
    // device is the 8-bit address form (0x92, 0x10). True on success.
    virtual bool I2CRead(int gpu, uint8_t device, uint8_t reg, uint8_t* data, uint8_t length) = 0;
    virtual bool I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) = 0;

    // The driver's client-illumination zone control record; record.Flags()
    // bit 0 asks for (or sets) the default values. Driver status, 0 = success.
    virtual int GetZoneControl(int gpu, ZoneRecord& record) = 0;
    virtual int SetZoneControl(int gpu, ZoneRecord& record) = 0;

    // Number of GPUs in the GPU table.
    virtual int GpuCount() = 0;
    // Sensor 0 in °C; false when it cannot be read.
    virtual bool ReadTemperature(int gpu, int& celsius) = 0;
    // PCI device ID and subsystem ID as the driver gives them.
    virtual bool ReadPciIds(int gpu, uint32_t& deviceId, uint32_t& subsystemId) = 0;
    virtual bool IsWindows11OrLater() = 0;
};

} // namespace lighting
