/*
 * Builds the result text from two optional facts and a flag, and turns a part number into the
 * proposed file name. A missing fact adds no line, so with neither fact the message is only the
 * question.
 */
#include "result_message.h"

#include "chip_table.h"

#include <cstring>

namespace tessaro {

const char kRightsRefusedText[] =
    "Windows refused Tessaro the administrator rights it needs to switch the "
    "display adapters and run nvflash, so the VGA BIOS could not be read.\n"
    "Start Tessaro again with \"Run as administrator\".\n\n";

std::string ResultMessage(const std::optional<std::string>& partNumber,
                          const std::optional<std::string>& chipCode, bool rightsRefused)
{
    std::string first, second;
    if (partNumber)
        first = "BIOS No. : " + *partNumber + " \n";
    if (chipCode) {
        // A null capacity means the code is not in the table, so the raw code is shown as an ID
        // instead of a size.
        if (const char* capacity = FindChipCapacity(*chipCode))
            second = std::string("EEPROM Size : ") + capacity + "\n";
        else
            second = "EEPROM ID : " + *chipCode + " \n";
    }
    std::string message = rightsRefused ? kRightsRefusedText : "";
    message += first;
    // The blank separator line goes in only when both lines exist, so a single fact leaves no
    // stray empty line.
    if (!first.empty() && !second.empty())
        message += "\n";
    message += second;
    message += "\n** Save VGA BIOS to file ? **";
    return message;
}

std::string ProposedFileName(const std::optional<std::string>& partNumber)
{
    if (!partNumber || partNumber->empty())
        return "VGABIOS.rom";
    std::string name = *partNumber;
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, DEL and the characters Windows forbids in names become '_'. For
        // example, "A/B:1" gives "A_B_1.rom".
        if (u < 0x20 || u == 0x7F || std::strchr("<>:\"/\\|?*", c))
            c = '_';
    }
    return name + ".rom";
}

} // namespace tessaro
