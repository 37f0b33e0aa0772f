// Where the settings store learns a card's PCI identity. The panel takes it
// from the GPU access layer; tests of the store may link a table instead.
#pragma once

#include <cstdint>

namespace settings {

// The card's 32-bit PCI device ID and subsystem ID; 0 on success, 1 when the
// identity cannot be read (no such card, driver failure).
int ReadCardIdentity(int gpu, uint32_t& deviceId, uint32_t& subSystemId);

// Changes whenever the card table is rebuilt: an identity read before may no
// longer belong to the same index.
uint32_t CardTableGeneration();

} // namespace settings
