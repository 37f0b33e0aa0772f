// The loader bus of one GPU over the driver's I2C wrappers, on port 1.
#pragma once

#include "flash_sequence.h"

namespace halvex {

class NvLoaderBus : public LoaderBus {
public:
    explicit NvLoaderBus(int gpu) : gpu_(gpu) {}
    bool WriteRegister(uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override;
    bool Write(uint8_t device, const uint8_t* data, uint8_t length) override;
    bool Read(uint8_t device, uint8_t* data, uint8_t length) override;
    void Pause(int milliseconds) override;

private:
    int gpu_;
};

} // namespace halvex
