#include "game/economy/screens/RewardScreens.h"

#include "game/core/ui/CanvasManager.h"
#include "game/economy/screens/DailyRewardsPopup.h"
#include "game/economy/screens/FortuneWheelScreen.h"
#include "game/economy/screens/FreeRewardsPopup.h"

namespace ludo {

RewardScreens BuildRewardScreens(engine::Engine& engine, const EconomyContext& context) {
    RewardScreens screens;
    // Same order as the economy's popups, made first: drawn under them (a shortfall offer opens over
    // the wheel) and under the wallet the rewards fly to.
    screens.root = engine.CreateRoot("RewardScreens", 6)->Stretch();
    screens.wheel = BuildFortuneWheel(screens.root, context);
    screens.freeRewards = BuildFreeRewardsPopup(screens.root, context);
    screens.daily = BuildDailyRewardsPopup(screens.root, context);
    screens.root->AddComponent<CanvasManager>();
    return screens;
}

}  // namespace ludo
