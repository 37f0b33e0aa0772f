// The bytes of one write as the device sees them on the wire: the register
// address bytes followed by the data bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vgpu::i2c {

struct ByteStream {
    const uint8_t* head;
    size_t headLength;
    const uint8_t* tail;
    size_t tailLength;

    size_t Length() const { return headLength + tailLength; }
    uint8_t At(size_t i) const { return i < headLength ? head[i] : tail[i - headLength]; }
};

} // namespace vgpu::i2c
