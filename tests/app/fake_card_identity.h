// A table of cards for tests of the settings store: stands in for the GPU
// access layer's PCI identity read.
#pragma once

#include <cstdint>
#include <vector>

namespace fakecards {

struct Card {
    uint32_t deviceId;
    uint32_t subSystemId;
    bool readable = true;   // false: the identity read fails
};

// The machine's cards by GPU index; an index past the end fails to read.
void Set(std::vector<Card> cards);
// Identity reads answered so far (the store asks once per card and table).
int IdentityReads();
// Counts the tables set (the store's CardTableGeneration).
uint32_t& Generation();

} // namespace fakecards
