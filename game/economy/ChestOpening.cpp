#include "game/economy/ChestOpening.h"

#include <algorithm>

#include "game/core/config/Config.h"
#include "game/economy/ChestTimers.h"
#include "game/economy/Wallet.h"

namespace ludo {

namespace {

// Draws the reward of one card and grants it: pieces to the lists, coins and gems owed.
CardReward Grant(PlayerData& player, Wallet& wallet, const Config& config, const Chest& chest, int templateIndex,
                 const std::string& owedId, match::RandomSource& random) {
    CardReward card;
    card.templateIndex = templateIndex;
    card.kind = config.mAllCards[static_cast<std::size_t>(templateIndex)].kind;
    switch (card.kind) {
        case RewardCardKind::Dice: {
            auto& dices = player.DicesList(config.customDices);
            auto inGroup = [kind = chest.mType](const Dice& d) {
                const int tier = ToInt(d.mType);
                switch (kind) {
                    case 0: return tier <= 1;
                    case 1: return tier == 2 || tier == 3;
                    case 2: return tier == 4 || tier == 5;
                    case 3:
                    case 4: return tier == 7;
                    default: return true;
                }
            };
            std::vector<Dice*> group;
            for (Dice& d : dices)
                if (inGroup(d)) group.push_back(&d);
            if (group.empty())  // a catalogue without that tier: any dice rather than no reward
                for (Dice& d : dices) group.push_back(&d);
            if (group.empty()) break;
            Dice* dice = group[static_cast<std::size_t>(random.Range(0, static_cast<int>(group.size())))];
            const int bound = chest.mPieces / 2;
            card.pieces = bound > 4 ? random.Range(4, bound) : 4;
            card.skinId = dice->id;
            card.piecesBefore = dice->mPiecesCount;
            dice->mPiecesCount += card.pieces;
            player.UpdateDice();
            break;
        }
        case RewardCardKind::Pawn: {
            auto& pawns = player.PawnsList(config.customPawns);
            if (pawns.empty()) break;
            const int id = random.Range(0, static_cast<int>(pawns.size()));
            auto it = std::find_if(pawns.begin(), pawns.end(), [id](const Pawn& p) { return p.id == id; });
            if (it == pawns.end()) it = pawns.begin();
            card.pieces = chest.mPieces > 3 ? random.Range(3, chest.mPieces) : 3;
            card.skinId = it->id;
            card.piecesBefore = it->mPiecesCount;
            it->mPiecesCount += card.pieces;
            player.UpdatePawn();
            break;
        }
        case RewardCardKind::Coins:
            card.amount = chest.mCoins > 50 ? random.Range(50, chest.mCoins) : 50;
            card.owedId = owedId;
            wallet.Owe(owedId, Currency::Coins, card.amount);
            break;
        case RewardCardKind::Gems:
            card.amount = chest.mGmes > 2 ? random.Range(2, chest.mGmes) : 2;
            card.owedId = owedId;
            wallet.Owe(owedId, Currency::Gems, card.amount);
            break;
        case RewardCardKind::Free:
            break;  // its reward waits for the ad
    }
    return card;
}

}  // namespace

std::vector<int> CardSet(int kind, int templateCount, match::RandomSource& random) {
    std::vector<int> set;
    const int n = templateCount;
    if (n <= 0) return set;
    if (kind == 0) {
        for (int i = 1; i < n; ++i) set.push_back(i);
        return set;
    }
    for (int i = 0; i <= n - 2; ++i) set.push_back(i);
    const int extra = kind >= 8 ? 2 : 1;
    for (int k = 0; k < extra; ++k) set.push_back(n - 3 > 2 ? random.Range(2, n - 3) : std::min(2, n - 1));
    return set;
}

std::optional<ChestOpening> OpenChestNow(PlayerData& player, Wallet& wallet, const Config& config, const Chest& chest,
                                         match::RandomSource& random, bool fromSlot) {
    ChestOpening opening;
    if (fromSlot) {
        auto held = HeldChest(player, chest.mId);
        if (!held) return std::nullopt;
        opening.chest = *held;
    } else {
        opening.chest = chest;
    }
    PlayerData::SaveBatch together(player);
    if (fromSlot) player.RemoveChest(opening.chest);
    const std::vector<int> set = CardSet(opening.chest.mType, static_cast<int>(config.mAllCards.size()), random);
    for (std::size_t i = 0; i < set.size(); ++i)
        opening.cards.push_back(Grant(player, wallet, config, opening.chest, set[i],
                                      opening.chest.mId + "#" + std::to_string(i), random));
    return opening;
}

std::optional<CardReward> RedeemFreeCard(PlayerData& player, Wallet& wallet, const Config& config,
                                         ChestOpening& opening, match::RandomSource& random) {
    if (opening.cards.empty() || opening.cards.back().kind != RewardCardKind::Free) return std::nullopt;
    const int n = static_cast<int>(config.mAllCards.size());
    const int templateIndex = n - 2 > 1 ? random.Range(1, n - 2) : 0;
    PlayerData::SaveBatch together(player);
    CardReward card = Grant(player, wallet, config, opening.chest, templateIndex, opening.chest.mId + "#free", random);
    opening.cards.back() = card;
    return card;
}

}  // namespace ludo
