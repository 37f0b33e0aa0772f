/*
 * Implements the lighting hardware interface by forwarding each call to the GPU access layer. I2C
 * reads and writes go out on port 1 with one-byte register addresses, zone-control reads and
 * writes go through the driver binding by function id, and GPU count, temperature and PCI ids come
 * from the GPU table's readers. The I2C and PCI wrappers count as succeeding only when they return
 * 1.
 */
#include "nv_lighting_hardware_win.h"

#include "zone_record.h"

#include "gpu_info.h"
#include "gpu_table.h"
#include "i2c.h"
#include "nvapi_binding.h"

namespace lighting {

namespace {

constexpr uint8_t kPort = 1;
constexpr uint8_t kRegisterAddressSize = 1;

// ClientIllumZonesGetControl / SetControl: (GPU handle, zone control record).
int ZoneCall(uint32_t id, int gpu, ZoneRecord& record, const char* signature)
{
    NvPhysicalGpuHandle handle = GetGpuHandle(gpu);
    if (!handle)
        return gpurec::kNvError;   // no GPU at this index: do not hand the driver a null handle
    // The record's raw bytes go to the driver as its control block. The status is handed to
    // CheckNvStatus with the call's name and then returned unchanged.
    const gpurec::NvStatus status = NvApiCall(id, handle, static_cast<void*>(record.bytes));
    CheckNvStatus(status, signature);
    return status;
}

} // namespace

bool NvLightingHardware::I2CRead(int gpu, uint8_t device, uint8_t reg, uint8_t* data, uint8_t length)
{
    return I2CReadNvAPI(gpu, data, device, reg, kRegisterAddressSize, length, kPort) == 1;
}

bool NvLightingHardware::I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length)
{
    return I2CWriteNvAPI(gpu, data, device, reg, kRegisterAddressSize, length, kPort) == 1;
}

int NvLightingHardware::GetZoneControl(int gpu, ZoneRecord& record)
{
    return ZoneCall(nvid::kClientIllumZonesGetControl, gpu, record, "GetIllumZones");
}

int NvLightingHardware::SetZoneControl(int gpu, ZoneRecord& record)
{
    return ZoneCall(nvid::kClientIllumZonesSetControl, gpu, record, "SetIllumZones");
}

int NvLightingHardware::GpuCount() { return int(GetGpuCount()); }

bool NvLightingHardware::ReadTemperature(int gpu, int& celsius)
{
    // This method reports success whatever the wrapper returns; celsius holds the wrapper's
    // reading as given.
    celsius = ReadTemperatureNvAPI(gpu, 0, 0);
    return true;
}

bool NvLightingHardware::ReadPciIds(int gpu, uint32_t& deviceId, uint32_t& subsystemId)
{
    // The wrapper also fills a revision and an extended device id, which are taken here and then
    // dropped.
    uint32_t revision = 0, extDevice = 0;
    return GetPCIIdentifiersNvAPI(gpu, &deviceId, &subsystemId, &revision, &extDevice) == 1;
}

// The global qualifier reaches the free function of the same name rather than this member.
bool NvLightingHardware::IsWindows11OrLater() { return ::IsWindows11OrLater(); }

} // namespace lighting
