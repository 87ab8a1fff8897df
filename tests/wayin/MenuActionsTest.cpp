// The main menu's controls open what they stand for, through the real menu scene: the settings,
// the own profile and its name editor, the ad removal; the online look shows the game services'
// buttons; a locked avatar is bought with gems through the profile, or the gem offer opens.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "tests/wayin/WayInScenes.h"

namespace ludo {
namespace {

constexpr const char* kMenu = "MenuCanvas/MainMenu";
constexpr const char* kProfile = "ShellCanvas/PlayerProfile";

struct MenuActions : ::testing::Test {
    testing::AppStateReset reset;  // after the engine
    engine::Engine engine;
    engine::Automation bot{engine};

    MenuActions() { testing::RegisterWayInScenes(engine); }
    void ToMenu(bool online) {
        engine.scenes().LoadScene(kStartupSceneIndex);
        bot.frameTime = 0.1;
        bot.StepSeconds(4.3);
        ASSERT_TRUE(bot.Tap("LoginCanvas/LoginOptions/LoginPanel/PlayOffline").ok());
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMenuSceneName; }, 3.0));
        bot.StepSeconds(0.3);
        if (!online) return;
        GameManager::Instance().OfflineMode = false;
        Events::RequestUpdateUI.Call();
        bot.StepFrames(2);
    }
    void TapAndSettle(const std::string& path) {
        ASSERT_TRUE(bot.Tap(path).ok()) << path << ": " << bot.Tap(path).ToString();
        bot.StepSeconds(1);
    }
};

TEST_F(MenuActions, EveryControlOpensItsScreen) {
    struct Case {
        const char* control;
        const char* opens;
    };
    const Case cases[] = {
        {"Settings", "ShellCanvas/SettingsScreen"},
        {"PlayerCard", kProfile},
        {"Home/RemoveAds", "ShopPopups/RemoveAds"},
    };
    for (const Case& c : cases) {
        ToMenu(true);
        SCOPED_TRACE(c.control);
        TapAndSettle(std::string(kMenu) + "/" + c.control);
        EXPECT_TRUE(bot.IsActive(c.opens));
    }
    ToMenu(true);
    TapAndSettle(std::string(kMenu) + "/PlayerCard");
    TapAndSettle(std::string(kProfile) + "/Frame/EditName");
    EXPECT_TRUE(bot.IsActive("ShellCanvas/EditProfile"));
}

TEST_F(MenuActions, TheGameServicesButtonsShowOnlyOnline) {
    ToMenu(false);
    EXPECT_TRUE(bot.IsActive(std::string(kMenu) + "/Settings")) << "settings are there offline too";
    EXPECT_FALSE(bot.Find(std::string(kMenu) + "/PlayerCard")->GetComponent<engine::Button>()->interactable)
        << "the profile is the account's";
    EXPECT_FALSE(bot.IsActive(std::string(kMenu) + "/Home/Achievements"));
    EXPECT_FALSE(bot.IsActive(std::string(kMenu) + "/Home/Leaderboard"));
    ToMenu(true);
    EXPECT_TRUE(bot.IsActive(std::string(kMenu) + "/Home/Achievements"));
    EXPECT_TRUE(bot.IsActive(std::string(kMenu) + "/Home/Leaderboard"));
    GameManager::Instance().PlayerData.UpdateOrAddUserData("REMOVE_ADS", "TRUE");
    Events::RequestUpdateUI.Call();
    bot.StepFrames(1);
    EXPECT_FALSE(bot.IsActive(std::string(kMenu) + "/Home/RemoveAds")) << "bought: the button goes";
}

TEST_F(MenuActions, ALockedAvatarIsBoughtWithGemsOrOffersThem) {
    ToMenu(true);
    PlayerData& player = GameManager::Instance().PlayerData;
    player.SetGems(10);
    TapAndSettle(std::string(kMenu) + "/PlayerCard");
    const std::string card = std::string(kProfile) + "/Frame/Avatars/Avatar_5";
    ASSERT_TRUE(bot.IsActive(card + "/Lock"));
    TapAndSettle(card);
    ASSERT_TRUE(bot.IsActive(std::string(kProfile) + "/Locked"));
    EXPECT_EQ(bot.ReadText(std::string(kProfile) + "/Locked/Frame/Unlock/Price"), "20");
    TapAndSettle(std::string(kProfile) + "/Locked/Frame/Unlock");
    EXPECT_TRUE(bot.IsActive("EconomyPopups/Shortfall")) << "10 gems do not cover 20: the gem offer";
    EXPECT_EQ(player.Gems(), 10);
    ASSERT_TRUE(bot.Tap("EconomyPopups/Shortfall/Frame/Later").ok());
    bot.StepSeconds(1);

    player.SetGems(25);
    TapAndSettle(std::string(kProfile) + "/Locked/Frame/Unlock");
    EXPECT_EQ(player.Gems(), 5);
    EXPECT_FALSE(bot.IsActive(std::string(kProfile) + "/Locked"));
    EXPECT_FALSE(bot.IsActive(card + "/Lock"));
    EXPECT_FALSE(bot.IsActive(card + "/Selected")) << "bought, not yet in use";
    TapAndSettle(card);
    EXPECT_EQ(player.AvatarIndex(), 5);
    EXPECT_TRUE(bot.IsActive(card + "/Selected"));
    EXPECT_EQ(bot.Find(std::string(kMenu) + "/PlayerCard/Avatar")->GetComponent<engine::Image>()->sprite,
              "art/avatars/avatar_06.svg")
        << "the menu's picture follows at once";
}

}  // namespace
}  // namespace ludo
