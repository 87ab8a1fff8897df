#pragma once

// The screens of the rewards that bring players back, on their own root under the economy's popups
// and the wallet: the fortune wheel, the free rewards popup and the daily calendar.

#include "engine/core/Engine.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class FortuneWheelManager;
class FreeRewardsPopup;
class DailyRewardsPopup;

struct RewardScreens {
    engine::Node* root = nullptr;
    FortuneWheelManager* wheel = nullptr;
    FreeRewardsPopup* freeRewards = nullptr;
    DailyRewardsPopup* daily = nullptr;
};

RewardScreens BuildRewardScreens(engine::Engine& engine, const EconomyContext& context);

}  // namespace ludo
