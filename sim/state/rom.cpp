#include "rom.h"

#include <cstring>

namespace vgpu {

std::vector<uint8_t> BuildRom(const Bios& bios)
{
    size_t size = bios.sizeBytes;
    std::vector<uint8_t> rom(size);
    // Pseudo-random fill seeded by the card's settings, so two cards differ
    // and the same card always gives the same image.
    uint32_t x = bios.seed ^ 0x9E3779B9u ^ uint32_t(size);
    for (const char* p = bios.partNumber; *p; ++p) x = (x ^ uint8_t(*p)) * 16777619u;
    if (x == 0) x = 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        rom[i] = uint8_t(x >> 24);
    }
    if (size >= 2) {
        rom[0] = 0x55;   // option-ROM signature
        rom[1] = 0xAA;
    }
    size_t length = strnlen(bios.partNumber, sizeof bios.partNumber);
    static const char kMarker[] = "BIOS-P/N@";
    size_t at = 0x180;
    if (length > 0 && at + sizeof kMarker + length <= std::min<size_t>(size, 4096)) {
        std::memcpy(&rom[at], kMarker, sizeof kMarker - 1);
        std::memcpy(&rom[at + sizeof kMarker - 1], bios.partNumber, length);
        rom[at + sizeof kMarker - 1 + length] = 0;
    } else if (size > at + 9) {
        // No marker may appear by chance in a ROM without a part number.
        for (size_t i = 0; i + 9 <= std::min<size_t>(size, 4096); ++i)
            if (std::memcmp(&rom[i], kMarker, 9) == 0) rom[i] ^= 0xFF;
    }
    return rom;
}

} // namespace vgpu
