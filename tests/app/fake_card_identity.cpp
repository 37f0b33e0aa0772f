/*
 * Replaces settings::ReadCardIdentity and settings::CardTableGeneration with a process-wide card
 * table that tests fill through Set. Set swaps in the whole table and bumps the generation. Every
 * identity read is counted, including failed ones.
 */
#include "fake_card_identity.h"

#include "card_identity.h"

#include <utility>

namespace fakecards {
namespace {
std::vector<Card>& Table()
{
    static std::vector<Card> cards;
    return cards;
}
int g_identityReads = 0;
} // namespace

int IdentityReads() { return g_identityReads; }

uint32_t& Generation()
{
    static uint32_t generation = 0;   // a new table: the store opens its keys again
    return generation;
}

void Set(std::vector<Card> cards)
{
    Table() = std::move(cards);
    ++Generation();
}

} // namespace fakecards

int settings::ReadCardIdentity(int gpu, uint32_t& deviceId, uint32_t& subSystemId)
{
    ++fakecards::g_identityReads;
    const auto& cards = fakecards::Table();
    // A negative index, an index past the end or an unreadable card returns 1 and leaves both
    // outputs untouched; success returns 0.
    if (gpu < 0 || static_cast<size_t>(gpu) >= cards.size() || !cards[gpu].readable)
        return 1;
    deviceId = cards[gpu].deviceId;
    subSystemId = cards[gpu].subSystemId;
    return 0;
}

uint32_t settings::CardTableGeneration() { return fakecards::Generation(); }
