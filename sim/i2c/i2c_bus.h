// The devices on one virtual GPU's I2C bus: the current lighting controller
// (0x92), its update loader (0xB2) and the legacy lighting controller (0x10).
//
// Their whole state lives in a per-GPU block of the shared machine state (a
// memory-mapped file), so it must be plain data: no pointers, no heap. The
// machine layer owns the block and the lock around every call; this module
// owns what is inside it. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vgpu::i2c {

// Size of the per-GPU block that the machine state reserves.
constexpr size_t kStateBytes = 512 * 1024;

// One register transfer as the driver's extended I2C calls carry it.
struct Transfer {
    bool write;
    uint8_t port;              // the driver's port id (our devices sit on port 1)
    uint8_t address;           // device address byte: 7-bit address << 1 (0x92, 0xB2, 0x10)
    const uint8_t* reg;        // register address bytes, as they go to the bus
    size_t regLength;
    uint8_t* data;             // read: filled; write: sent
    size_t dataLength;
};

// Status of a transfer, as the driver reports it: 0 success, otherwise the
// driver's generic error (no device answered, or the device refused).
constexpr int kOk = 0;
constexpr int kNoAck = -1;

// Empties the bus: no devices.
void Reset(void* block);

// Scenario and control-tool keys of the bus devices, relative to the GPU
// (e.g. "led.kind"). Returns false for an unknown key or a bad value.
bool ApplyKey(void* block, const char* key, const char* value);

// Emits every key of the bus devices with its current value.
using EmitKey = void (*)(void* context, const char* key, const char* value);
void Dump(const void* block, EmitKey emit, void* context);

// Carries one transfer; nowMs is the machine's simulated time.
int Carry(void* block, const Transfer& transfer, uint64_t nowMs);

// Copies bytes of the current controller's flash (main array 0x0000-0x7FFF,
// information page 0x1FF00000-0x1FF003FF). False when there is no current
// controller or the range leaves the flash.
bool ReadFlash(const void* block, uint32_t address, uint8_t* out, size_t length);

} // namespace vgpu::i2c
