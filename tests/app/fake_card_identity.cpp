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
} // namespace

void Set(std::vector<Card> cards) { Table() = std::move(cards); }

} // namespace fakecards

int settings::ReadCardIdentity(int gpu, uint32_t& deviceId, uint32_t& subSystemId)
{
    const auto& cards = fakecards::Table();
    if (gpu < 0 || static_cast<size_t>(gpu) >= cards.size() || !cards[gpu].readable)
        return 1;
    deviceId = cards[gpu].deviceId;
    subSystemId = cards[gpu].subSystemId;
    return 0;
}
