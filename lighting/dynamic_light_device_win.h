// The Windows dynamic-lighting bridge device: an outside driver found by its
// device-interface class, asked once for a 2-byte HID feature report that
// tells its lamp count, then read one frame (lamps x 4 bytes) at a time.
#pragma once

#include "dynamic_light_frame.h"

namespace lighting {

class DynamicLightDevice : public LightFrameSource {
public:
    DynamicLightDevice() = default;
    ~DynamicLightDevice() override { CloseDynamicLightDevice(); }
    DynamicLightDevice(const DynamicLightDevice&) = delete;
    DynamicLightDevice& operator=(const DynamicLightDevice&) = delete;

    // Looks through the present interfaces of the class (at most 128) and
    // keeps the last one that answers with a known lamp count. True when one
    // was found; the others are closed at once.
    bool OpenDynamicLightDevice();
    void CloseDynamicLightDevice();
    bool IsOpen() const { return handle_ != nullptr; }

    int Lamps() const override { return lamps_; }
    long ReadFrame(unsigned char* buffer, size_t length) override;

private:
    void* handle_ = nullptr;   // HANDLE
    int lamps_ = 0;
};

} // namespace lighting
