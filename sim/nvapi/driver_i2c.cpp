// The extended I2C calls: the transfer record handed to the GPU's bus.
#include <cstdio>
#include <string>

#include "driver.h"
#include "record_bytes.h"
#include "state_log.h"

namespace vgpu::nv {
namespace {

// Carries one extended I2C transfer. CarryI2c decodes the caller's record, whose register and data
// buffers arrive as 64-bit pointers, and copies up to four register bytes. It then either injects
// a failure or hands the transfer to the GPU's simulated bus. Each transfer that passes the
// argument checks is counted and logged with its bytes in hex; kMaxData bounds one transfer's
// data.
constexpr size_t kMaxData = 4096;

// Formats at most limit bytes as space-separated two-digit hex and appends a marker when more were
// given; six bytes with limit 4 give four pairs and the marker.
std::string Hex(const uint8_t* bytes, size_t length, size_t limit)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < length && i < limit; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    if (length > limit) out += " ...";
    return out;
}

} // namespace

int32_t CarryI2c(State& s, int gpu, uint8_t* r, bool write)
{
    if (AcceptVersion(r, {{3, 0x40}}, 3, nullptr)) return kIncompatibleVersion;
    bool ddc = r[8] != 0;
    uint8_t address = r[9];
    const uint8_t* regPtr = reinterpret_cast<const uint8_t*>(uintptr_t(Rd64(r, 16)));
    uint32_t regLength = Rd32(r, 24);
    uint8_t* data = reinterpret_cast<uint8_t*>(uintptr_t(Rd64(r, 32)));
    uint32_t dataLength = Rd32(r, 40);
    // The port byte at 52 counts only when word 56 is nonzero; otherwise port 0 is used.
    uint8_t port = Rd32(r, 56) ? r[52] : 0;
    if (regLength > 4 || (regLength && !regPtr) || dataLength > kMaxData || (dataLength && !data))
        return kInvalidArgument;

    uint8_t reg[4] = {};
    for (uint32_t i = 0; i < regLength; ++i) reg[i] = regPtr[i];
    Gpu& g = s.gpus[gpu];
    ++g.i2cTransfers;

    int status = i2c::kOk;
    const char* fault = "";
    // Injected faults are checked first, in order. i2cFailNth counts down and fails the transfer
    // on which it reaches zero, so 3 fails the third, and then stays 0 and off. A matching
    // i2cFailAddress fails each transfer to that address.
    if (s.i2cFailNth && --s.i2cFailNth == 0) {
        status = i2c::kNoAck;
        fault = " fault=nth";
    } else if (s.i2cFailAddress && s.i2cFailAddress == address) {
        status = i2c::kNoAck;
        fault = " fault=address";
    } else if (ddc) {
        status = i2c::kNoAck;   // no display lines on the virtual card
    } else {
        i2c::Transfer t{write, port, address, reg, regLength, data, dataLength};
        status = i2c::Carry(s.i2cBlocks[gpu], t, s.nowMs);
    }

    char head[96];
    std::snprintf(head, sizeof head, "gpu=%d port=%u addr=0x%02X %s reg=", gpu, unsigned(port),
                  unsigned(address), write ? "write" : "read");
    std::string line = head + Hex(reg, regLength, 4) + " len=" + std::to_string(dataLength);
    // Data bytes are logged for writes and for successful reads, at most 140 of them.
    if (status == i2c::kOk || write) line += " data=" + Hex(data, dataLength, 140);
    line += " status=" + std::to_string(status) + fault;
    AppendLog(s.i2cLog, s.nowMs, line);
    // Any bus status other than kOk becomes kError.
    return status == i2c::kOk ? kOk : kError;
}

} // namespace vgpu::nv
