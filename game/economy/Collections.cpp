#include "game/economy/Collections.h"

#include <algorithm>

#include "game/core/config/Config.h"
#include "game/economy/Wallet.h"

namespace ludo {

namespace {

// The facts the screens need of one skin record, whichever kind.
struct SkinFacts {
    int id = 0;
    int piecesCount = 0;
    int pieces = 0;
    bool locked = true;
    int price = 0;
};

std::vector<SkinFacts> Facts(PlayerData& player, const Config& config, SkinKind kind) {
    std::vector<SkinFacts> out;
    if (kind == SkinKind::Dice) {
        for (const Dice& d : player.DicesList(config.customDices))
            out.push_back({d.id, d.mPiecesCount, d.mPieces, d.isLocked(), d.mPiecesPrice()});
    } else {
        for (const Pawn& p : player.PawnsList(config.customPawns))
            out.push_back({p.id, p.mPiecesCount, p.mPieces, p.isLocked(), p.mPiecesPrice()});
    }
    return out;
}

int EquippedId(const PlayerData& player, SkinKind kind) {
    return kind == SkinKind::Dice ? player.DiceIndex() : player.PawnIndex();
}

}  // namespace

std::vector<int> TabOrder(PlayerData& player, const Config& config, SkinKind kind, bool keepOrder) {
    const int inUse = EquippedId(player, kind);
    std::vector<int> owned, rest;
    for (const SkinFacts& s : Facts(player, config, kind)) (s.id == inUse || !s.locked ? owned : rest).push_back(s.id);
    if (!keepOrder)
        if (auto it = std::find(owned.begin(), owned.end(), inUse); it != owned.end())
            std::rotate(owned.begin(), it, it + 1);
    owned.insert(owned.end(), rest.begin(), rest.end());
    return owned;
}

std::vector<int> Tradeable(PlayerData& player, const Config& config, SkinKind kind) {
    std::vector<SkinFacts> facts = Facts(player, config, kind);
    std::erase_if(facts, [](const SkinFacts& s) { return s.piecesCount <= s.pieces; });
    std::stable_sort(facts.begin(), facts.end(),
                     [](const SkinFacts& a, const SkinFacts& b) { return a.piecesCount > b.piecesCount; });
    std::vector<int> ids;
    for (const SkinFacts& s : facts) ids.push_back(s.id);
    return ids;
}

bool Equip(PlayerData& player, const Config& config, SkinKind kind, int id) {
    if (id == EquippedId(player, kind)) return false;
    for (const SkinFacts& s : Facts(player, config, kind)) {
        if (s.id != id) continue;
        if (s.locked) return false;
        if (kind == SkinKind::Dice) player.SetDiceIndex(id);
        else player.SetPawnIndex(id);
        return true;
    }
    return false;
}

std::optional<SaleQuote> QuoteSale(PlayerData& player, const Config& config, SkinKind kind, int id) {
    for (const SkinFacts& s : Facts(player, config, kind)) {
        if (s.id != id) continue;
        if (s.pieces <= 0 || s.piecesCount <= s.pieces) return std::nullopt;
        SaleQuote quote;
        quote.count = s.piecesCount - s.pieces;
        quote.amount = quote.count * s.price;
        return quote;
    }
    return std::nullopt;
}

std::optional<Sale> SellExtraPieces(PlayerData& player, Wallet& wallet, const Config& config, SkinKind kind, int id,
                                    const engine::WallClock& clock) {
    auto quote = QuoteSale(player, config, kind, id);
    if (!quote) return std::nullopt;
    Sale sale;
    sale.quote = *quote;
    sale.owedId = std::string("SALE-") + (kind == SkinKind::Dice ? "DICE-" : "PAWN-") + std::to_string(id) + "-" +
                  std::to_string(clock.UtcTicks());
    PlayerData::SaveBatch together(player);
    if (!wallet.Owe(sale.owedId, Currency::Coins, quote->amount)) return std::nullopt;
    if (kind == SkinKind::Dice) {
        for (Dice& d : player.DicesList(config.customDices))
            if (d.id == id) d.mPiecesCount -= quote->count;
        player.UpdateDice();
    } else {
        for (Pawn& p : player.PawnsList(config.customPawns))
            if (p.id == id) p.mPiecesCount -= quote->count;
        player.UpdatePawn();
    }
    return sale;
}

}  // namespace ludo
