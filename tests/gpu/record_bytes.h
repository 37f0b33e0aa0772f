// Reads a little-endian field of a record at a byte offset, as the driver
// sees it: tests check offsets, not our own member names.
#pragma once

#include <cstdint>
#include <cstring>

template <class Rec>
uint32_t U32At(const Rec& rec, size_t offset) {
    uint8_t b[4];
    std::memcpy(b, reinterpret_cast<const uint8_t*>(&rec) + offset, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

template <class Rec>
uint8_t U8At(const Rec& rec, size_t offset) {
    return reinterpret_cast<const uint8_t*>(&rec)[offset];
}

template <class Rec>
uint64_t U64At(const Rec& rec, size_t offset) {
    return uint64_t(U32At(rec, offset)) | uint64_t(U32At(rec, offset + 4)) << 32;
}

template <class Rec>
void PutU32(Rec* rec, size_t offset, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::memcpy(reinterpret_cast<uint8_t*>(rec) + offset, b, 4);
}

template <class Rec>
void PutU8(Rec* rec, size_t offset, uint8_t v) {
    reinterpret_cast<uint8_t*>(rec)[offset] = v;
}
