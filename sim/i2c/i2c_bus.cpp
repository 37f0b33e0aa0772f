// Routes each transfer to the device at its address on port 1.
#include "i2c_bus.h"

#include <cstring>

#include "bus_state.h"
#include "devices.h"

namespace vgpu::i2c {

void Reset(void* block) { std::memset(block, 0, sizeof(BusState)); }

int Carry(void* block, const Transfer& t, uint64_t /*nowMs*/) {
    BusState& bus = StateOf(block);
    if (t.port != kLightingPort) return kNoAck;
    if ((t.regLength && !t.reg) || (t.dataLength && !t.data)) return kNoAck;
    const ByteStream bytes{t.reg, t.regLength, t.data, t.dataLength};

    if (bus.kind == LedKind::Legacy && t.address == kLegacyAddress)
        return t.write ? WriteLegacy(bus, bytes) : ReadLegacy(bus, t.reg, t.regLength, t.data, t.dataLength);
    if (bus.kind != LedKind::Current) return kNoAck;

    // A loader whose leave was accepted starts the firmware at the latest
    // when the bus moves on without reading the answer.
    if (bus.loader.leaving && !(t.address == kLoaderAddress && !t.write)) PowerCycleCurrent(bus);

    if (t.address == kCurrentAddress)
        return t.write ? WriteCurrent(bus, bytes) : ReadCurrent(bus, t.reg, t.regLength, t.data, t.dataLength);
    if (t.address == kLoaderAddress) {
        if (!bus.current.inLoader || bus.loader.silent) return kNoAck;
        if (t.write) return WriteLoader(bus, bytes);
        // A read with a register address puts those bytes on the wire first,
        // and the loader takes them for a (bad) packet.
        if (t.regLength) WriteLoader(bus, ByteStream{t.reg, t.regLength, nullptr, 0});
        return ReadLoader(bus, t.data, t.dataLength);
    }
    return kNoAck;
}

bool ReadFlash(const void* block, uint32_t address, uint8_t* out, size_t length) {
    const BusState& bus = StateOf(block);
    if (bus.kind != LedKind::Current) return false;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t* cell = FlashByte(bus, address + static_cast<uint32_t>(i));
        if (!cell) return false;
        out[i] = *cell;
    }
    return true;
}

} // namespace vgpu::i2c
