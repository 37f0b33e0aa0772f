// The record of an upgrade under way: which image goes to which card. It is
// written before the first erase and cleared after a good end (or a stop
// before the erase), so a run that was killed or lost its power leaves it
// behind, and the next start can offer to finish that card's upgrade.
// Portable: the record as one line of text ("G0 I2 C2484_10DE_F2961569" is
// GPU index 0, image 2, the card's PCI device and subsystem IDs).
#pragma once

#include <cstdint>
#include <string>

namespace halvex {

struct UnfinishedUpdate {
    int gpu = 0;             // 0-based GPU index
    int image = 0;           // 1 or 2
    uint32_t deviceId = 0;   // the card's PCI IDs: the record names this card
    uint32_t subsystemId = 0;
};

std::wstring FormatUnfinished(const UnfinishedUpdate& record);
// False for anything that is not a whole record (the record is then ignored).
bool ParseUnfinished(const std::wstring& text, UnfinishedUpdate* record);

} // namespace halvex
