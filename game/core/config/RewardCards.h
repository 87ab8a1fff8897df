#pragma once

// The reward-card templates a chest opening is built from (assets/data/reward_cards.json). Which
// templates a chest kind uses is fixed by index (game/economy/ChestOpening.h): kind 0 every template
// but the first, the other kinds every template but the last plus drawn ones; the last template is
// the free card.

#include <string>
#include <string_view>

namespace ludo {

enum class RewardCardKind { Coins = 0, Gems = 1, Dice = 2, Pawn = 3, Free = 4 };

struct RewardCardTemplate {
    RewardCardKind kind = RewardCardKind::Coins;
    std::string mName;  // shown on the card
};

// "coins", "gems", "dice", "pawn", "free".
std::string_view RewardCardKindName(RewardCardKind kind);

}  // namespace ludo
