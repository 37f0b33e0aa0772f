// The texts of the results: the message that reports what nvflash found and
// asks whether to save, and the file name the save dialog proposes.
// Portable: no Windows headers.
#pragma once

#include <optional>
#include <string>

namespace tessaro {

// "BIOS No. : <part> \n", then the chip's size line (or its ID line for a
// code outside the table), then the question; missing facts give no line.
// When Windows refused the run the rights it needs (switching the adapters
// or starting nvflash), the message says so first.
std::string ResultMessage(const std::optional<std::string>& partNumber,
                          const std::optional<std::string>& chipCode,
                          bool rightsRefused = false);

// What the message says first when the rights were refused.
extern const char kRightsRefusedText[];

// "<part>.rom", or "VGABIOS.rom" without a part number. Characters that no
// file name may hold become '_', so an odd part number never turns the
// proposal into a path or makes the dialog refuse it.
std::string ProposedFileName(const std::optional<std::string>& partNumber);

} // namespace tessaro
