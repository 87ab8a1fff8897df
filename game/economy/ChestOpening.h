#pragma once

// Opening a chest into reward cards. Every card is drawn and granted the moment the opening starts,
// in one save with the chest leaving its slot: skin pieces are added to the lists, coins and gems
// are owed to the wallet under "<chest id>#<card>" and paid when their flights land (or at the next
// start, or when the opening closes). So a run killed at any moment leaves the chest either still
// in its slot or gone with every card granted; the animation only shows what was granted.

#include <optional>
#include <string>
#include <vector>

#include "game/account/Chest.h"
#include "game/account/PlayerData.h"
#include "game/core/config/RewardCards.h"
#include "game/match/Random.h"

namespace ludo {

class Config;
class Wallet;

struct CardReward {
    int templateIndex = 0;
    RewardCardKind kind = RewardCardKind::Coins;
    int skinId = -1;     // dice or pawn cards: the skin that gained
    int pieces = 0;      // dice or pawn cards
    int piecesBefore = 0;
    int amount = 0;      // coin or gem cards
    std::string owedId;  // coin or gem cards: the wallet entry the flight pays
};

struct ChestOpening {
    Chest chest;
    std::vector<CardReward> cards;  // in showing order; a free card, when there is one, is last
};

// The template indexes of a kind's cards from n templates: kind 0 templates 1 to n-1; kinds 1 to 6
// templates 0 to n-2 and one drawn from 2 to n-4; kinds 8 and above one more drawn; kind 7 as 1-6.
std::vector<int> CardSet(int kind, int templateCount, match::RandomSource& random);

// Opens the held chest with chest.mId: draws and grants every card (see above). nullopt when the
// chest is not held (already opened): nothing is granted twice. `fromSlot` false opens a chest
// that never took a slot (a purchase).
std::optional<ChestOpening> OpenChestNow(PlayerData& player, Wallet& wallet, const Config& config, const Chest& chest,
                                         match::RandomSource& random, bool fromSlot = true);

// The free card after its rewarded ad: a card from templates 1 to n-3 replaces it, granted at once
// (coins and gems owed under "<chest id>#free"). nullopt when the opening has no free card left.
std::optional<CardReward> RedeemFreeCard(PlayerData& player, Wallet& wallet, const Config& config,
                                         ChestOpening& opening, match::RandomSource& random);

}  // namespace ludo
