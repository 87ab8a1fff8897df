#pragma once

// The catalogues of the rewards that bring a player back: the fortune wheel's sectors and the price
// of a bought spin (assets/data/wheel.json), the free rewards' amounts and the ad ladder's period
// (assets/data/free_rewards.json), and the days of the daily calendar (assets/data/daily_rewards.json).

#include <string>
#include <vector>

#include "game/core/config/RewardCards.h"
#include "game/core/state/Picture.h"

namespace ludo {

// One sector of the wheel, in wheel order. A sector pays coins or gems.
struct FortuneWheelSector {
    std::string RewardValue = "100";  // the text on the wheel
    int Probability = 100;            // weight; 0 is never drawn
    RewardCardKind reward = RewardCardKind::Coins;
    int amount = 100;
};

struct FortuneWheelCatalogue {
    int TurnCost = 300;  // coins for one bought spin
    std::vector<FortuneWheelSector> Sectors;
};

// One day of the daily calendar: an amount of coins, the unit shown beside it and its picture.
struct DailyRewardDay {
    int amount = 0;
    std::string unit = "Coins";
    Picture picture;
};

struct FreeRewardsCatalogue {
    // Entry 0: the free gift; entries 1 to 5: the ad ladder's steps.
    std::vector<int> mRewards = {200, 250, 300, 400, 500, 1000};
};

}  // namespace ludo
