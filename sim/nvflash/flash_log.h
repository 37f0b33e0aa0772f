// The log the nvflash stand-in writes. The BIOS saver reads one thing from
// it: "EEPROM ID (" + the flash-chip code + ")". Portable.
#pragma once

#include <cstdint>
#include <string>

namespace nvflash {

// Log of a BIOS read from card `index`.
std::string SavedLog(int index, const std::string& eeprom, uint32_t sizeBytes,
                     const std::string& imageName);

// Log of a request for a card the machine does not have (`cardCount` cards).
std::string NoCardLog(int index, int cardCount);

// Log of any other failure, with its reason.
std::string ErrorLog(const std::string& reason);

} // namespace nvflash
