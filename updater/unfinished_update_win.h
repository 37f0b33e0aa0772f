// Where the record of an upgrade under way is kept: the value "Unfinished"
// of HKEY_CURRENT_USER\Software\Dravenor\Halvex, as text.
#pragma once

#include "unfinished_update.h"

namespace halvex {

bool ReadUnfinished(UnfinishedUpdate* record);
bool WriteUnfinished(const UnfinishedUpdate& record);
void ClearUnfinished();

// The card's PCI device and subsystem IDs, as the record names a card.
bool ReadCardIds(int gpu, uint32_t* deviceId, uint32_t* subsystemId);

} // namespace halvex
