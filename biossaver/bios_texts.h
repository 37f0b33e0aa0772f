// The two texts the saver reads from nvflash's output: the BIOS part number
// in the saved image and the flash-chip code in the log. Both are looked for
// in the first kScanLength bytes only. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tessaro {

constexpr size_t kScanLength = 4096;

// The text after "BIOS-P/N@" up to the next zero byte, at most 20 characters,
// or nothing when the image does not hold the marker or the number is empty
// (an empty one would propose the file name ".rom").
std::optional<std::string> FindPartNumber(const uint8_t* data, size_t length);

// The text between "EEPROM ID (" and the next ")" when that ")" lies within
// 29 characters of the start of the match. Nothing when the marker is
// missing, the ")" is not there (a cut or garbled log names no chip) or the
// code between them is empty.
std::optional<std::string> FindChipCode(const uint8_t* data, size_t length);

} // namespace tessaro
