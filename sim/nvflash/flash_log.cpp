/*
 * Builds the text of the three possible log outcomes, each opening with the same banner and using
 * CRLF line ends; SavedLog puts the flash-chip code inside "EEPROM ID (...)", where the BIOS saver
 * looks for it.
 */
#include "flash_log.h"

namespace nvflash {

namespace {
const char kBanner[] = "Virtual card flash utility (stand-in for nvflash)\r\n\r\n";
}

std::string SavedLog(int index, const std::string& eeprom, uint32_t sizeBytes,
                     const std::string& imageName)
{
    return std::string(kBanner) + "Adapter index: " + std::to_string(index) + "\r\n" +
           "EEPROM ID (" + eeprom + ") : virtual flash chip\r\n" +
           "Reading adapter firmware image... " + std::to_string(sizeBytes) + " bytes\r\n" +
           "Firmware image saved to " + imageName + "\r\n";
}

std::string NoCardLog(int index, int cardCount)
{
    return std::string(kBanner) + "ERROR: No NVIDIA display adapter at index " +
           std::to_string(index) + " (" + std::to_string(cardCount) + " found)\r\n";
}

std::string ErrorLog(const std::string& reason)
{
    return std::string(kBanner) + "ERROR: " + reason + "\r\n";
}

} // namespace nvflash
