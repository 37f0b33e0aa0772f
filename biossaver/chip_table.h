// The flash chips nvflash names in its log, by the code it writes there
// ("EF,4014": JEDEC manufacturer, comma, device, upper-case hexadecimal).
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessaro {

struct FlashChip {
    const char* code;     // as the log writes it, e.g. "EF,4014"
    const char* capacity; // as the user reads it, e.g. "8Mb"
};

// The whole table, sorted by code.
extern const FlashChip kFlashChips[];
extern const size_t kFlashChipCount;

// The capacity text of a chip code, or nullptr for a code not in the table.
const char* FindChipCapacity(std::string_view code);

} // namespace tessaro
