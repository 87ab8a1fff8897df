// The badges of the menu's buttons: what each counts, and a badge shown only with a count.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/components/Text.h"
#include "game/account/PlayerData.h"
#include "game/menus/NotificationIndicator.h"
#include "tests/wayin/WayInScenes.h"

namespace ludo {
namespace {

TEST(Badges, EachCountsWhatWaitsBehindItsButton) {
    engine::MemorySettingsStore local;
    PlayerData player;
    player.AttachStores(&local);
    const std::int64_t now = 638000000000000000LL, hour = 3600LL * 10'000'000;
    auto count = [&](NotificationType type) { return BadgeCount(type, player, local, now, 3); };

    // A fresh device: the free coins wait three hours, one ad reward is there.
    EXPECT_EQ(count(NotificationType::FREE_REWARDS), 1);
    local.SetString(StoredKeys::NEXT_FREE_COINS_TIME_NAME, std::to_string(now - hour));
    EXPECT_EQ(count(NotificationType::FREE_REWARDS), 2);
    local.SetInt(StoredKeys::LAST_AD_REWARD, 5);
    EXPECT_EQ(count(NotificationType::FREE_REWARDS), 1);
    local.SetString(StoredKeys::NEXT_FREE_COINS_TIME_NAME, std::to_string(now + 25 * hour));
    EXPECT_EQ(count(NotificationType::FREE_REWARDS), 0) << "a clock a day away has not run out";

    player.SetSpins(2);
    EXPECT_EQ(count(NotificationType::SPIN_WHEEL), 2);
    EXPECT_EQ(count(NotificationType::CHESTS), 0);
    Chest chest;
    chest.mId = "CH-0-1";
    player.AddToChests(chest);
    EXPECT_EQ(count(NotificationType::CHESTS), 1);
    EXPECT_EQ(count(NotificationType::DAILY_REWARDS), 3);
    for (auto type : {NotificationType::HOME, NotificationType::SHOP, NotificationType::EQUIPMENT})
        EXPECT_EQ(count(type), 0);
    EXPECT_LT(count(NotificationType::FRIENDS), 0) << "the friends badge never shows";
    PlayerData::hooks() = {};
}

TEST(Badges, ABadgeShowsItsCountAndHidesWithoutOne) {
    engine::Engine engine;
    testing::ResetAppState();
    engine::Node* button = engine.CreateRoot("Button", 0);
    engine::Node* badge = button->AddChild("Badge");
    auto* text = badge->AddChild("Count")->AddComponent<engine::Text>();
    auto* indicator = button->AddComponent<NotificationIndicator>(NotificationType::SPIN_WHEEL, badge, text);
    engine.Step(0.016);
    EXPECT_FALSE(badge->activeSelf());
    GameManager::Instance().PlayerData.SetSpins(4);
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(text->text, "4");
    EXPECT_EQ(indicator->count, 4);
    GameManager::Instance().PlayerData.SetSpins(0);
    indicator->Refresh();
    EXPECT_FALSE(badge->activeSelf());
    PlayerData::hooks() = {};
    testing::ResetAppState();
}

}  // namespace
}  // namespace ludo
