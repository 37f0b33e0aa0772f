/*
 * Reads and writes the record's fields byte by byte in little-endian order, so the layout does not
 * depend on struct packing or host byte order.
 */
#include "zone_record.h"

#include <cstring>

namespace lighting {

void ZoneRecord::Reset(uint32_t flags)
{
    // Clearing all 6476 bytes first leaves no stale zone entries or counts behind.
    std::memset(bytes, 0, sizeof bytes);
    Set32(0, kVersionWord);
    Set32(4, flags);
}

uint32_t ZoneRecord::Get32(size_t at) const
{
    // For example, bytes 4C 19 01 00 give 0x1194C, the version word.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

void ZoneRecord::Set32(size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(v >> (8 * i));
}

void ZoneRecord::SetTypeAndMode(int zone, uint32_t type, uint32_t mode)
{
    Set32(ZoneOffset(zone), type);
    Set32(ZoneOffset(zone) + 4, mode);
}

void ZoneRecord::SetData16(int zone, size_t i, uint16_t v)
{
    // The low byte goes first, then the high byte.
    SetData(zone, i, uint8_t(v));
    SetData(zone, i + 1, uint8_t(v >> 8));
}

void ZoneRecord::SetData32(int zone, size_t i, uint32_t v)
{
    Set32(ZoneOffset(zone) + kZoneDataOffset + i, v);
}

} // namespace lighting
