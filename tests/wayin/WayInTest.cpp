// The way into an offline match, driven through the real screens: splash, login choice, main menu,
// offline set-up, and the hand-over to the match scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Automation.h"
#include "engine/core/Components.h"
#include "tests/wayin/WayInScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/login/LoginOptions.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/config/Config.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/startup/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/match/Bots.h"
#include "game/menus/MenuScene.h"
#include "game/online/OfflineMatchSetup.h"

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
        ASSERT_FALSE(bot.Tap(kOfflineButton).has_value());
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMenuSceneName; }, 3.0));
        bot.StepSeconds(0.3);
    }
    void OpenPopup() {
        ToMenu();
        ASSERT_FALSE(bot.Tap(kMenuOffline).has_value());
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

    ASSERT_FALSE(bot.Tap(kOfflineButton).has_value());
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
        ASSERT_FALSE(bot.Tap(std::string("LoginCanvas/LoginOptions/LoginPanel/Accounts/") + name).has_value());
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

TEST_F(WayInFixture, TheQuitButtonQuitsAndAppleShowsOnlyWhereItsSignInExists) {
    Start();
    EXPECT_FALSE(bot.Exists("LoginCanvas/LoginOptions/LoginPanel/Accounts/Apple"));
    EXPECT_TRUE(bot.IsActive("LoginCanvas/LoginOptions/LoginPanel/Accounts/Email"));
    ASSERT_FALSE(bot.Tap("LoginCanvas/LoginOptions/LoginPanel/Quit").has_value());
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
    ASSERT_FALSE(bot.Tap("LoginCanvas/LoginOptions/NetworkErrorPanel/PlayOffline").has_value());
    EXPECT_TRUE(bot.StepUntil([&] { return engine.scenes().activeIndex() == kMenuSceneIndex; }, 3.0));
}

TEST_F(WayInFixture, MenuBackKeyAsksBeforeLeaving) {
    ToMenu();
    bot.PressBack();
    bot.StepSeconds(0.7);
    EXPECT_TRUE(bot.IsActive("PopupCanvas/ExitPopup"));
    EXPECT_FALSE(engine.quitRequested());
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
        ASSERT_FALSE(bot.Tap(tabs + name).has_value());
        EXPECT_FALSE(bot.IsActive(tabs + name + "/On"));
    }
    // A locked button does nothing; the computer match still opens its set-up.
    ASSERT_FALSE(bot.Tap(home + "TwoPlayers").has_value());
    bot.StepSeconds(0.5);
    EXPECT_FALSE(bot.IsActive(kPopup));
    ASSERT_FALSE(bot.Tap(kMenuOffline).has_value());
    bot.StepSeconds(0.8);
    EXPECT_TRUE(bot.IsActive(kPopup));
}

TEST_F(WayInFixture, TheSoundButtonMutesEverySoundAndRemembersIt) {
    ToMenu();
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine.audio());
    ASSERT_NE(audio, nullptr);
    const std::string sound = "MenuCanvas/MainMenu/Sound";
    EXPECT_EQ(bot.Find(sound + "/Icon")->GetComponent<engine::Image>()->sprite, "art/ui/icon_sound_on.svg");
    ASSERT_FALSE(bot.Tap(sound).has_value());
    EXPECT_EQ(engine.settings().GetFloat("SOUND_VOLUME", 1.0f), 0.0f);
    EXPECT_EQ(bot.Find(sound + "/Icon")->GetComponent<engine::Image>()->sprite, "art/ui/icon_sound_off.svg");
    const auto* store = dynamic_cast<engine::MemorySettingsStore*>(&engine.settings());
    ASSERT_NE(store, nullptr);
    EXPECT_GT(store->SaveCount(), 0);
    // Every later sound plays at volume 0: a button's click, a popup's.
    const std::size_t before = audio->played.size();
    ASSERT_FALSE(bot.Tap(kMenuOffline).has_value());
    bot.StepSeconds(0.8);
    ASSERT_GT(audio->played.size(), before);
    for (std::size_t i = before; i < audio->played.size(); ++i) EXPECT_EQ(audio->played[i].volume, 0.0f) << audio->played[i].clip;
    // A new menu shows the stored state; a second tap turns sound back on.
    ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/Close").has_value());
    engine.scenes().LoadScene(kMenuSceneIndex);
    bot.StepSeconds(0.3);
    EXPECT_EQ(bot.Find(sound + "/Icon")->GetComponent<engine::Image>()->sprite, "art/ui/icon_sound_off.svg");
    ASSERT_FALSE(bot.Tap(sound).has_value());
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
    ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/Mode/Classic").has_value());
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Mode/Classic/On"));
    ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/Mode/Master").has_value());
    EXPECT_FALSE(bot.IsActive(std::string(kFrame) + "/Mode/Classic/On"));
    EXPECT_TRUE(bot.IsActive(std::string(kFrame) + "/Mode/Master/On"));

    ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/Close").has_value());
    bot.StepSeconds(0.8);
    EXPECT_FALSE(bot.IsActive(kPopup));
    EXPECT_EQ(engine.scenes().activeIndex(), kMenuSceneIndex);
    // Open again: the listeners were removed on hiding and come back on showing.
    ASSERT_FALSE(bot.Tap(kMenuOffline).has_value());
    bot.StepSeconds(0.8);
    ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/Mode/Quick").has_value());
    EXPECT_FALSE(bot.IsActive(std::string(kFrame) + "/Mode/Master/On"));
}

TEST_F(WayInFixture, TheSpeedChoiceIsKeptInTheSettings) {
    OpenPopup();
    const std::string speed = std::string(kFrame) + "/Speed/";
    EXPECT_TRUE(bot.IsActive(speed + "Normal/On"));
    EXPECT_FALSE(bot.IsActive(speed + "Fast/On"));
    ASSERT_FALSE(bot.Tap(speed + "Fast").has_value());
    EXPECT_EQ(engine.settings().GetInt("OFFLINE_SPEED", -1), 1);
    EXPECT_FALSE(bot.IsActive(speed + "Normal/On"));
    // A new menu's popup shows the stored choice.
    engine.scenes().LoadScene(kMenuSceneIndex);
    bot.StepSeconds(0.3);
    ASSERT_FALSE(bot.Tap(kMenuOffline).has_value());
    bot.StepSeconds(0.8);
    EXPECT_TRUE(bot.IsActive(speed + "Fast/On"));
    ASSERT_FALSE(bot.Tap(speed + "Normal").has_value());
    EXPECT_EQ(engine.settings().GetInt("OFFLINE_SPEED", -1), 0);
}

void ExpectHandOver(const GameManager& state, GameMode mode, int seats, const Config& config,
                    const std::string& firstPlayer = "Player_1") {
    EXPECT_TRUE(state.OfflineMode);
    EXPECT_EQ(state.Mode, mode);
    EXPECT_EQ(state.RequiredPlayers, seats);
    EXPECT_EQ(state.ReadyPlayersCount, seats);
    EXPECT_EQ(state.mPlayersCount, seats);
    EXPECT_TRUE(state.RoomOwner);
    EXPECT_EQ(state.firstPlayerInGame, firstPlayer);
    EXPECT_EQ(state.GameScene, "GameScene");
    ASSERT_EQ(state.botDiceValues.size(), 100u);
    ASSERT_EQ(state.botDelays.size(), 100u);
    for (int v : state.botDiceValues) EXPECT_TRUE(v >= 1 && v <= 6) << v;
    auto range = match::BotDelayRange(state.PlayerTime);
    for (float d : state.botDelays) EXPECT_TRUE(d >= range.low && d <= range.high) << d;
    ASSERT_EQ(static_cast<int>(state.mOpponents.size()), seats - 1);
    std::set<std::string> names;
    for (int n = 1; n < seats; ++n) {
        const Opponent& o = state.mOpponents[n - 1];
        EXPECT_EQ(o.mId, "_BOT_" + std::to_string(n));
        EXPECT_TRUE(o.isBot());
        auto value = [&o](const char* key) {
            auto it = o.data.find(key);
            return it == o.data.end() ? -1 : ParseDecimalInt(it->second.Value).value_or(-1);
        };
        const std::string name = o.data.at("PLAYER_NAME").Value;
        EXPECT_EQ(name.rfind("Guest_", 0), 0u) << name;
        int number = std::stoi(name.substr(6));
        EXPECT_TRUE(number >= 100000 && number < 999999) << name;
        names.insert(name);
        int avatar = value("AVATAR_INDEX"), frame = value("AVATAR_FRAME_INDEX");
        EXPECT_TRUE(avatar >= 0 && avatar <= static_cast<int>(config.botAvatars.size()) - 2) << avatar;
        EXPECT_TRUE(frame >= 0 && frame <= static_cast<int>(config.customAvatarFrames.size()) - 2) << frame;
        EXPECT_TRUE(value("PLAYER_LEVEL") >= 1 && value("PLAYER_LEVEL") <= 9);
        EXPECT_TRUE(value("PLAYER_DICE") >= 0 && value("PLAYER_DICE") <= 5);
        EXPECT_TRUE(value("PLAYER_PAWN") >= 0 && value("PLAYER_PAWN") <= 4);
        ASSERT_TRUE(o.mAvatar && o.mFrame);
        EXPECT_EQ(*o.mAvatar, config.RandomAvatar(avatar));
        EXPECT_EQ(*o.mFrame, config.GetFrame(frame));
    }
    EXPECT_EQ(static_cast<int>(names.size()), seats - 1);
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
            ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/" + group).has_value()) << group;
        ASSERT_FALSE(bot.Tap(std::string(kFrame) + "/Play").has_value());
        const GameManager& state = GameManager::Instance();
        EXPECT_TRUE(state.gameSceneStarted);
        ExpectHandOver(state, c.expected, c.seats, *StaticDataController::Instance()->mConfig);
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kGameSceneName; }, 3.0));
        EXPECT_NE(engine.Find("MatchStandIn"), nullptr);
    }
}

TEST(OfflineMatchSetup, ApplyClampsSeatsKeepsTheAccountIdAndReplacesTheLastMatch) {
    GameManager::ResetInstance();
    std::string error;
    auto config = Config::Load("assets/data", &error);
    ASSERT_TRUE(config) << error;
    GameManager& state = GameManager::Instance();
    state.mOpponents.push_back({});
    state.botDelays = {9.0f};
    match::SeededRandom random(3);
    OfflineMatchSetup::Apply(state, *config, GameMode::Quick, 7, random, "ABC123");
    ExpectHandOver(state, GameMode::Quick, 4, *config, "ABC123");

    // The same seed seats the same opponents with the same script.
    GameManager::ResetInstance();
    match::SeededRandom a(11), b(11);
    OfflineMatchSetup::Apply(GameManager::Instance(), *config, GameMode::Classic, 3, a);
    auto first = GameManager::Instance().mOpponents[1].data.at("PLAYER_NAME").Value;
    auto delays = GameManager::Instance().botDelays;
    OfflineMatchSetup::Apply(GameManager::Instance(), *config, GameMode::Classic, 3, b);
    EXPECT_EQ(GameManager::Instance().mOpponents[1].data.at("PLAYER_NAME").Value, first);
    EXPECT_EQ(GameManager::Instance().botDelays, delays);
    GameManager::ResetInstance();
}

}  // namespace
}  // namespace ludo
