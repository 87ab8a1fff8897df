// The way into an offline match, driven through the real screens: splash, login choice, main menu,
// offline set-up, and the hand-over to the match scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Automation.h"
#include "tests/wayin/HandOver.h"
#include "tests/wayin/WayInScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/StoredKeys.h"
#include "game/account/login/LoginOptions.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/config/Config.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/match/Bots.h"
#include "game/menus/MenuScene.h"
#include "game/online/setup/OfflineMatchSetup.h"

namespace ludo {
namespace {

constexpr const char* kOfflineButton = "LoginCanvas/LoginOptions/LoginPanel/PlayOffline";
constexpr const char* kMenuOffline = "MenuCanvas/MainMenu/Home/PlayOffline";
constexpr const char* kPopup = "MenuPopups/OfflineConfig";
constexpr const char* kFrame = "MenuPopups/OfflineConfig/Frame";

struct WayInFixture : ::testing::Test {
    engine::Engine engine;
    engine::Automation bot{engine};

    WayInFixture() {
        testing::RegisterWayInScenes(engine);
        // Stands in for the match scene: the hand-over only has to reach it.
        engine.scenes().Register({2, kGameSceneName, [](engine::Engine& e) { e.CreateRoot("MatchStandIn"); }, {}});
    }
    ~WayInFixture() override { testing::ResetAppState(); }
    engine::RecordingPlatform& platform() { return dynamic_cast<engine::RecordingPlatform&>(engine.platform()); }

    void Start() {
        engine.scenes().LoadScene(kStartupSceneIndex);
        bot.frameTime = 0.1;  // large steps keep the run short; every wait is longer than a frame
        bot.StepSeconds(4.3);
    }
    void ToMenu() {
        Start();
        ASSERT_TRUE(bot.Tap(kOfflineButton).ok());
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMenuSceneName; }, 3.0));
        bot.StepSeconds(0.3);
    }
    void OpenPopup() {
        ToMenu();
        ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
        bot.StepSeconds(0.8);
        ASSERT_TRUE(bot.IsActive(kPopup));
    }
};

TEST_F(WayInFixture, AfterTheSplashTheLoginChoiceShowsAndOfflineLeadsToTheMenu) {
    engine.scenes().LoadScene(kStartupSceneIndex);
    bot.frameTime = 0.1;
    bot.StepSeconds(3.5);
    EXPECT_FALSE(bot.IsActive("LoginCanvas/LoginOptions"));
    bot.StepSeconds(0.8);
    ASSERT_TRUE(bot.IsActive("LoginCanvas/LoginOptions/LoginPanel"));
    EXPECT_FALSE(bot.IsActive("LoginCanvas/LoginOptions/LoadingPanel"));
    EXPECT_FALSE(bot.IsActive("LoginCanvas/LoginOptions/NetworkErrorPanel"));

    ASSERT_TRUE(bot.Tap(kOfflineButton).ok());
    EXPECT_TRUE(GameManager::Instance().OfflineMode);
    ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeIndex() == kMenuSceneIndex; }, 3.0));
    bot.StepSeconds(0.2);
    EXPECT_EQ(engine.scenes().activeName(), "MenuScene");
    EXPECT_EQ(bot.ReadText("MenuCanvas/MainMenu/PlayerCard/PlayerName"), "Player_1");
    EXPECT_TRUE(bot.IsActive(kMenuOffline));
    EXPECT_FALSE(bot.IsActive("MenuCanvas/MainMenu/UILoader"));
}

TEST_F(WayInFixture, AccountButtonsNeedAServerAndOnlyShowTheirNote) {
    Start();
    for (const char* name : {"Guest", "Facebook", "Google", "Email", "Apple"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(bot.Tap(std::string("LoginCanvas/LoginOptions/LoginPanel/Accounts/") + name).ok());
        bot.StepSeconds(0.4);
        EXPECT_EQ(bot.ReadText("PopupCanvas/Toast/Message"), LoginOptions::kServerNote);
        EXPECT_TRUE(bot.IsActive("LoginCanvas/LoginOptions/LoginPanel"));
        EXPECT_FALSE(bot.IsActive("LoginCanvas/LoginOptions/LoadingPanel"));
        EXPECT_FALSE(GameManager::Instance().OfflineMode);
        EXPECT_EQ(engine.settings().GetString("LOGIN_TYPE", "NONE"), "NONE");
        EXPECT_EQ(engine.scenes().activeIndex(), kStartupSceneIndex);
    }
}

TEST_F(WayInFixture, BackOnTheLoginScreenQuits) {
    Start();
    bot.PressBack();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(WayInFixture, WithoutNetworkTheScreenRetriesAndStillOffersOfflinePlay) {
    platform().reachable = false;
    Start();
    EXPECT_TRUE(bot.IsActive("LoginCanvas/LoginOptions/NetworkErrorPanel"));
    EXPECT_FALSE(bot.IsActive("LoginCanvas/LoginOptions/LoginPanel"));
    platform().reachable = true;
    bot.StepFrames(2);
    EXPECT_FALSE(bot.IsActive("LoginCanvas/LoginOptions/NetworkErrorPanel"));
    EXPECT_TRUE(bot.IsActive("LoginCanvas/LoginOptions/LoginPanel"));

    platform().reachable = false;
    engine.scenes().LoadScene(kStartupSceneIndex);
    bot.StepSeconds(4.3);
    ASSERT_TRUE(bot.Tap("LoginCanvas/LoginOptions/NetworkErrorPanel/PlayOffline").ok());
    EXPECT_TRUE(bot.StepUntil([&] { return engine.scenes().activeIndex() == kMenuSceneIndex; }, 3.0));
}

TEST_F(WayInFixture, MenuBackKeyAsksBeforeLeaving) {
    ToMenu();
    bot.PressBack();
    bot.StepSeconds(0.7);
    EXPECT_TRUE(bot.IsActive("PopupCanvas/ExitPopup"));
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(WayInFixture, OfflinePopupOpensWithItsDefaultsAndClosesAgain) {
    OpenPopup();
    EXPECT_EQ(bot.ReadText(std::string(kFrame) + "/Header/Title"), "PLAY OFFLINE");
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Mode/Classic/On"));
    EXPECT_FALSE(bot.IsActive(std::string(kFrame) + "/Mode/Quick/On"));
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Players/Two/On"));
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Opponents/Computer/On"));
    // Tapping the chosen mode again keeps it chosen.
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Mode/Classic").ok());
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Mode/Classic/On"));
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Mode/Master").ok());
    EXPECT_FALSE(bot.IsActive(std::string(kFrame) + "/Mode/Classic/On"));
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Mode/Master/On"));

    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Close").ok());
    bot.StepSeconds(0.8);
    EXPECT_FALSE(bot.IsActive(kPopup));
    EXPECT_EQ(engine.scenes().activeIndex(), kMenuSceneIndex);
    // Open again: the listeners were removed on hiding and come back on showing.
    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.8);
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Mode/Quick").ok());
    EXPECT_FALSE(bot.IsActive(std::string(kFrame) + "/Mode/Master/On"));
}

TEST_F(WayInFixture, TheComputersLevelIsKeptInTheSettingsAndHandedOver) {
    OpenPopup();
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Level/Normal/On")) << "normal until chosen otherwise";
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Level/Hard").ok());
    EXPECT_FALSE(bot.IsActive(std::string(kFrame) + "/Level/Normal/On"));
    EXPECT_EQ(engine.settings().GetInt(StoredKeys::COMPUTER_LEVEL_KEY, 0), 1);
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Close").ok());
    bot.StepSeconds(0.8);
    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.8);
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Level/Hard/On")) << "read back from the settings";
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Play").ok());
    EXPECT_TRUE(GameManager::Instance().HardComputer);
}

TEST_F(WayInFixture, EveryModeAndSeatCountHandsOverToTheMatchScene) {
    struct Case {
        const char* mode;
        GameMode expected;
        const char* players;
        int seats;
        const char* opponents;
    };
    const Case cases[] = {
        {"Classic", GameMode::Classic, "Two", 2, "Computer"}, {"Quick", GameMode::Quick, "Three", 3, "Local"},
        {"Master", GameMode::Master, "Four", 4, "Computer"},  {"Quick", GameMode::Quick, "Four", 4, "Local"},
        {"Master", GameMode::Master, "Two", 2, "Local"},
    };
    // One state for the whole run, as in a session that plays match after match: the menu lets a
    // new start load the match scene again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.players + " " + c.opponents);
        OpenPopup();
        if (HasFatalFailure()) return;
        for (std::string group : {std::string("Mode/") + c.mode, std::string("Players/") + c.players,
                                  std::string("Opponents/") + c.opponents})
            ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/" + group).ok()) << group;
        ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Play").ok());
        const GameManager& state = GameManager::Instance();
        EXPECT_TRUE(state.gameSceneStarted);
        testing::ExpectHandOver(state, c.expected, c.seats, *StaticDataController::Instance()->mConfig);
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kGameSceneName; }, 3.0));
        EXPECT_NE(engine.Find("MatchStandIn"), nullptr);
    }
}

}  // namespace
}  // namespace ludo
