// The way into an offline match, driven through the real screens: splash, login choice, main menu,
// offline set-up, and the hand-over to the match scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Automation.h"
#include "engine/core/RetryingSettingsStore.h"
#include "engine/core/Components.h"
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

// Scene paths, from the root node down to the one wanted. A renamed or moved node breaks them here
// rather than in each test.
constexpr const char* kOfflineButton = "LoginCanvas/LoginOptions/LoginPanel/PlayOffline";
constexpr const char* kMenuOffline = "MenuCanvas/MainMenu/Home/PlayOffline";
constexpr const char* kPopup = "MenuPopups/OfflineConfig";
constexpr const char* kFrame = "MenuPopups/OfflineConfig/Frame";

struct WayInFixture : ::testing::Test {
    testing::AppStateReset reset;  // after the engine
    engine::Engine engine;
    engine::Automation bot{engine};

    WayInFixture() {
        testing::RegisterWayInScenes(engine);
        // Stands in for the match scene: the hand-over only has to reach it.
        engine.scenes().Register({2, kGameSceneName, [](engine::Engine& e) { e.CreateRoot("MatchStandIn"); }, {}});
    }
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
    platform().appleSignIn = true;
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

// Quits at once, without a popup and without a frame in between, unlike the back key in the menu.
TEST_F(WayInFixture, BackOnTheLoginScreenQuits) {
    Start();
    bot.PressBack();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(WayInFixture, TheQuitButtonQuitsAndAppleShowsOnlyWhereItsSignInExists) {
    Start();
    EXPECT_FALSE(bot.Exists("LoginCanvas/LoginOptions/LoginPanel/Accounts/Apple"));
    EXPECT_TRUE(bot.IsActive("LoginCanvas/LoginOptions/LoginPanel/Accounts/Email"));
    ASSERT_TRUE(bot.Tap("LoginCanvas/LoginOptions/LoginPanel/Quit").ok());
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

// The back key opens the exit popup here and must not request the quit by itself.
TEST_F(WayInFixture, MenuBackKeyAsksBeforeLeaving) {
    ToMenu();
    bot.PressBack();
    bot.StepSeconds(0.7);
    EXPECT_TRUE(bot.IsActive("PopupCanvas/ExitPopup"));
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(WayInFixture, TheAgeIsAskedOnTheFirstMenuOnlyAndTheAdsWaitForIt) {
    // As the app registers its menu: with the age question.
    RegisterMenuScene(engine, {.seed = 42, .state = nullptr, .clock = testing::MenuClock(), .askAge = true});
    ToMenu();
    const std::string gate = "AdCanvas/AgeGate";
    ASSERT_TRUE(bot.IsActive(gate));
    EXPECT_FALSE(AdsManager::Instance()->IsInitialized) << "no ad before the age is known";
    ASSERT_TRUE(bot.Tap(gate + "/Frame/Answer8").ok());
    ASSERT_TRUE(bot.Tap(gate + "/Frame/Age18").ok());
    ASSERT_TRUE(bot.Tap(gate + "/Frame/Done").ok());
    bot.StepSeconds(1);
    EXPECT_FALSE(bot.IsActive(gate));
    EXPECT_EQ(engine.settings().GetInt("USERAGE", -1), 18);
    EXPECT_TRUE(AdsManager::Instance()->IsInitialized);
    // The menu again (after a match, a restart): the answer is kept and not asked for again.
    engine.scenes().LoadScene(kMenuSceneIndex);
    bot.StepSeconds(1);
    EXPECT_FALSE(bot.IsActive(gate));
}

TEST_F(WayInFixture, UnderACapOfOneOnlyTheFirstComputerMatchOfTheRunHasItsInterstitial) {
    engine.settings().SetInt("USERAGE", 30);  // the age question was answered on an earlier start
    ToMenu();
    const std::string ad = "AdCanvas/FullScreenAd";
    // The run's app-open ad comes first, and is closed after its time.
    ASSERT_TRUE(bot.IsActive(ad));
    EXPECT_FALSE(bot.Tap(ad + "/Frame/Close").ok()) << "no close before its time";
    bot.StepSeconds(5.2);
    ASSERT_TRUE(bot.Tap(ad + "/Frame/Close").ok());
    bot.StepSeconds(1.5);
    ASSERT_FALSE(bot.IsActive(ad));
    AdsManager::Instance()->InterstitialPerSession = 1;  // as the remote configuration says

    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.5);
    EXPECT_TRUE(bot.IsActive(ad)) << "the first interstitial of the run";
    EXPECT_FALSE(bot.IsActive(kPopup)) << "the set-up waits for the ad";
    bot.StepSeconds(5.2);
    ASSERT_TRUE(bot.Tap(ad + "/Frame/Close").ok());
    bot.StepSeconds(0.8);
    EXPECT_TRUE(bot.IsActive(kPopup)) << "closing the ad goes on to the set-up";
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Close").ok());
    bot.StepSeconds(0.8);

    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.8);
    EXPECT_FALSE(bot.IsActive(ad)) << "the second passes the cap";
    EXPECT_TRUE(bot.IsActive(kPopup));
    EXPECT_EQ(AdsManager::Instance()->interstitialShown, 1);
}

// Offline the home page shows what the online game will offer, locked; only the computer match and
// the Home tab work.
TEST_F(WayInFixture, OfflineTheMenuShowsItsOnlineEntriesAndTabsLocked) {
    ToMenu();
    const std::string home = "MenuCanvas/MainMenu/Home/Online/";
    for (const char* name : {"TwoPlayers", "FourPlayers", "PrivateRoom"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(bot.IsActive(home + name));
        EXPECT_TRUE(bot.IsActive(home + name + "/Lock"));
        EXPECT_FALSE(bot.Find(home + name)->GetComponent<engine::Button>()->interactable);
    }
    const std::string tabs = "MenuCanvas/MainMenu/Tabs/";
    EXPECT_TRUE(bot.IsActive(tabs + "Home/On"));
    EXPECT_FALSE(bot.Exists(tabs + "Home/Lock"));
    for (const char* name : {"Friends", "Equipments", "Shop"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(bot.IsActive(tabs + name + "/Lock"));
        EXPECT_FALSE(bot.Find(tabs + name)->GetComponent<engine::Toggle>()->interactable);
        ASSERT_TRUE(bot.Tap(tabs + name).ok());
        EXPECT_FALSE(bot.IsActive(tabs + name + "/On"));
    }
    // A locked button does nothing; the computer match still opens its set-up.
    ASSERT_TRUE(bot.Tap(home + "TwoPlayers").ok());
    bot.StepSeconds(0.5);
    EXPECT_FALSE(bot.IsActive(kPopup));
    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.8);
    EXPECT_TRUE(bot.IsActive(kPopup));
}

TEST_F(WayInFixture, TheSoundButtonMutesEverySoundAndRemembersIt) {
    ToMenu();
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine.audio());
    ASSERT_NE(audio, nullptr);
    const std::string sound = "MenuCanvas/MainMenu/Sound";
    EXPECT_EQ(bot.Find(sound + "/Icon")->GetComponent<engine::Image>()->sprite, "art/ui/icon_sound_on.svg");
    ASSERT_TRUE(bot.Tap(sound).ok());
    EXPECT_EQ(engine.settings().GetFloat("SOUND_VOLUME", 1.0f), 0.0f);
    EXPECT_EQ(bot.Find(sound + "/Icon")->GetComponent<engine::Image>()->sprite, "art/ui/icon_sound_off.svg");
    auto* retrying = dynamic_cast<engine::RetryingSettingsStore*>(&engine.settings());
    ASSERT_NE(retrying, nullptr);
    const auto* store = dynamic_cast<engine::MemorySettingsStore*>(&retrying->store());
    ASSERT_NE(store, nullptr);
    EXPECT_GT(store->SaveCount(), 0);
    // Every later sound is silent: a button's click, a popup's; a muted clip is not even started.
    const std::size_t before = audio->played.size();
    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.8);
    ASSERT_TRUE(bot.IsActive(kPopup));
    for (std::size_t i = before; i < audio->played.size(); ++i) ADD_FAILURE() << "played " << audio->played[i].clip;
    // A new menu shows the stored state; a second tap turns sound back on.
    ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Close").ok());
    engine.scenes().LoadScene(kMenuSceneIndex);
    bot.StepSeconds(0.3);
    EXPECT_EQ(bot.Find(sound + "/Icon")->GetComponent<engine::Image>()->sprite, "art/ui/icon_sound_off.svg");
    ASSERT_TRUE(bot.Tap(sound).ok());
    EXPECT_EQ(engine.settings().GetFloat("SOUND_VOLUME", 0.0f), 1.0f);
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

TEST_F(WayInFixture, TheSpeedChoiceIsKeptInTheSettings) {
    OpenPopup();
    const std::string speed = std::string(kFrame) + "/Speed/";
    EXPECT_TRUE(bot.IsActive(speed + "Normal/On"));
    EXPECT_FALSE(bot.IsActive(speed + "Fast/On"));
    ASSERT_TRUE(bot.Tap(speed + "Fast").ok());
    EXPECT_EQ(engine.settings().GetInt("OFFLINE_SPEED", -1), 1);
    EXPECT_FALSE(bot.IsActive(speed + "Normal/On"));
    // A new menu's popup shows the stored choice.
    engine.scenes().LoadScene(kMenuSceneIndex);
    bot.StepSeconds(0.3);
    ASSERT_TRUE(bot.Tap(kMenuOffline).ok());
    bot.StepSeconds(0.8);
    EXPECT_TRUE(bot.IsActive(speed + "Fast/On"));
    ASSERT_TRUE(bot.Tap(speed + "Normal").ok());
    EXPECT_EQ(engine.settings().GetInt("OFFLINE_SPEED", -1), 0);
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
        // LOCAL with the computer at every other seat hands over as COMPUTER does (people at
        // seats: pass_and_play_test).
        if (std::string(c.opponents) == "Local") {
            for (int n = 2; n <= c.seats; ++n) {
                ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Seats/Seat" + std::to_string(n) + "/Computer").ok()) << n;
            }
        }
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
