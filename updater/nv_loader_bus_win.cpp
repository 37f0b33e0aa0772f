#include "nv_loader_bus_win.h"

#include <windows.h>

#include "i2c.h"

namespace halvex {

bool NvLoaderBus::WriteRegister(uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length)
{
    return I2CWriteNvAPI(gpu_, data, device, reg, 1, length, kLightingPort) == 1;
}

bool NvLoaderBus::Write(uint8_t device, const uint8_t* data, uint8_t length)
{
    return I2CWriteNvAPI(gpu_, data, device, 0, 0, length, kLightingPort) == 1;
}

bool NvLoaderBus::Read(uint8_t device, uint8_t* data, uint8_t length)
{
    return I2CReadNvAPI(gpu_, data, device, 0, 0, length, kLightingPort) == 1;
}

void NvLoaderBus::Pause(int milliseconds)
{
    if (!gate_) {
        Sleep(static_cast<DWORD>(milliseconds));
        return;
    }
    // The enter loop waits up to 3 s after each write: a stop is noticed
    // within a slice, and the slices keep to the whole wait's end.
    constexpr ULONGLONG kSliceMs = 20;
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (ULONGLONG now = GetTickCount64(); now < end && !gate_->StopRequested(); now = GetTickCount64())
        Sleep(static_cast<DWORD>(end - now < kSliceMs ? end - now : kSliceMs));
}

} // namespace halvex
