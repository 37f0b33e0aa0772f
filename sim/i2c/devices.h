// The three bus devices. Each answers the transfers addressed to it: writes
// arrive as the byte stream on the wire, reads name their register address
// bytes (none: continue at the device's register pointer). Returns kOk or
// kNoAck as the driver would report the transfer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus_state.h"
#include "byte_stream.h"

namespace vgpu::i2c {

// Current lighting controller, 0x92.
void SetUpCurrent(BusState& bus);                   // factory state, model 250 variant 6
void InstallFactoryFirmware(BusState& bus, uint16_t model);
void PowerCycleCurrent(BusState& bus);              // boots the firmware in flash, if any
int WriteCurrent(BusState& bus, const ByteStream& bytes);
int ReadCurrent(BusState& bus, const uint8_t* reg, size_t regLength, uint8_t* data, size_t length);
// The saved-lighting record in the information page; false when none.
bool ReadSavedLighting(const BusState& bus, uint8_t* record, size_t* length);
constexpr size_t kSavedLightingLength = 52;

// Update loader, 0xB2 (answers only while the controller runs it).
void ResetLoader(BusState& bus);
bool ApplicationValid(const BusState& bus, uint16_t* version);
int WriteLoader(BusState& bus, const ByteStream& bytes);
int ReadLoader(BusState& bus, uint8_t* data, size_t length);
uint8_t* FlashByte(BusState& bus, uint32_t address);   // null outside the flash
const uint8_t* FlashByte(const BusState& bus, uint32_t address);

// Legacy lighting controller, 0x10.
void SetUpLegacy(BusState& bus);                    // version "2.1", asleep
int WriteLegacy(BusState& bus, const ByteStream& bytes);
int ReadLegacy(BusState& bus, const uint8_t* reg, size_t regLength, uint8_t* data, size_t length);

} // namespace vgpu::i2c
