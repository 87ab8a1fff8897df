#pragma once

// Dice and pawn skins: which are shown where, equipping, and selling the pieces beyond one copy.

#include <optional>
#include <string>
#include <vector>

#include "engine/time/WallClock.h"
#include "game/account/PlayerData.h"

namespace ludo {

class Config;
class Wallet;

enum class SkinKind { Dice = 0, Pawn = 1 };

// The dice or pawn tab's order: the owned ones (unlocked or in use) first, the one in use at their
// head unless keepOrder, then the rest, each part in list order. Ids only.
std::vector<int> TabOrder(PlayerData& player, const Config& config, SkinKind kind, bool keepOrder);
// The trade tab: skins with more pieces than one copy needs, most pieces first.
std::vector<int> Tradeable(PlayerData& player, const Config& config, SkinKind kind);

// Equips an unlocked skin that is not in use; false (nothing changes) otherwise.
bool Equip(PlayerData& player, const Config& config, SkinKind kind, int id);

struct SaleQuote {
    int count = 0;   // pieces beyond one copy
    int amount = 0;  // coins: count x piece price
};
std::optional<SaleQuote> QuoteSale(PlayerData& player, const Config& config, SkinKind kind, int id);

struct Sale {
    SaleQuote quote;
    std::string owedId;  // the coins wait in the wallet under it until their flight lands
};
// Sells every piece beyond one copy: the pieces go and the coins are owed, in one save. nullopt
// when there is nothing to sell.
std::optional<Sale> SellExtraPieces(PlayerData& player, Wallet& wallet, const Config& config, SkinKind kind, int id,
                                    const engine::WallClock& clock);

}  // namespace ludo
