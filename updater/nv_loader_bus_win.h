// The loader bus of one GPU over the driver's I2C wrappers, on port 1.
#pragma once

#include "flash_sequence.h"

namespace halvex {

class NvLoaderBus : public LoaderBus {
public:
    // gate: its stop cuts the waits short (a stop comes only before the
    // erase, and the run then ends without writing the flash).
    explicit NvLoaderBus(int gpu, const EraseGate* gate = nullptr) : gpu_(gpu), gate_(gate) {}
    bool WriteRegister(uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override;
    bool Write(uint8_t device, const uint8_t* data, uint8_t length) override;
    bool Read(uint8_t device, uint8_t* data, uint8_t length) override;
    void Pause(int milliseconds) override;

private:
    int gpu_;
    const EraseGate* gate_;
};

} // namespace halvex
