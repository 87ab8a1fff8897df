// From the login screen through the menu's offline entry and the offline popup to the winner popup
// of a whole match, and back to the menu, for each mode: the real screens, driven by taps.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "tests/wayin/WayInScenes.h"
#include "engine/core/Log.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/Events.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "game/menus/MenuScene.h"

namespace ludo {
namespace {

// Paths in the scene's object tree, by which the bot finds what to tap or read. The last two are
// also prefixes: the test adds the child it needs, such as /Play or /Frame/Winner.
constexpr const char* kOfflineButton = "LoginCanvas/LoginOptions/LoginPanel/PlayOffline";
constexpr const char* kMenuOffline = "MenuCanvas/MainMenu/Home/PlayOffline";
constexpr const char* kFrame = "MenuPopups/OfflineConfig/Frame";
constexpr const char* kWinner = "GameCanvas/GameOverPopupHolder/GameOverPopup";

struct EndToEnd : ::testing::Test {
    testing::AppStateReset reset;  // after the engine
    engine::Engine engine;
    engine::Automation bot{engine};

    EndToEnd() {
        testing::RegisterWayInScenes(engine);
        MatchSceneOptions match;
        match.seed = 2024;
        RegisterMatchScene(engine, match);
        bot.frameTime = 0.05;
    }

    // Plays the local seat by taps on the dice and on highlighted pawns until the winner shows.
    bool PlayMatch(double limitSeconds) {
        const double end = engine.time().time + limitSeconds;
        while (!bot.IsActive(kWinner) && engine.time().time < end) {
            auto* gui = GameGUIController::Instance();
            bool tapped = false;
            if (gui) {
                PlayerController* me = gui->mPlayers[0];
                if (bot.IsActive("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup"))
                    tapped = bot.Tap("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup/Frame/Watch").ok();
                else if (me->mDice->clickable() && !me->mDice->rolling)
                    tapped = bot.Tap("GameCanvas/Seat0/Dice").ok();
                for (int i = 0; i < 4 && !tapped; ++i)
                    if (me->mPawns[static_cast<std::size_t>(i)]->button->interactable)
                        tapped = bot.Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(i)).ok();
            }
            if (!tapped) bot.StepFrames(2);
        }
        return bot.IsActive(kWinner);
    }
};

TEST_F(EndToEnd, LoginMenuOfflinePopupWholeMatchWinnerAndBackForEachMode) {
    engine.scenes().LoadScene(kStartupSceneIndex);
    bot.StepSeconds(4.3);
    ASSERT_TRUE(bot.Tap(kOfflineButton).ok());
    struct Case {
        const char* mode;
        const char* players;
        int seats;
    };
    for (const Case c : {Case{"Classic", "Two", 2}, Case{"Quick", "Four", 4}, Case{"Master", "Three", 3}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.players);
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMenuSceneName; }, 5.0));
        bot.StepSeconds(0.5);
        { auto t = bot.Tap(kMenuOffline); ASSERT_TRUE(t.ok()) << t.ToString(); }
        bot.StepSeconds(0.8);
        ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Mode/" + c.mode).ok());
        ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Players/" + c.players).ok());
        ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/Play").ok());
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMatchSceneName; }, 5.0));
        bot.StepFrames(2);
        ASSERT_NE(GameGUIController::Instance(), nullptr);
        EXPECT_EQ(static_cast<int>(GameManager::Instance().mActivePlayers.size()), c.seats);

        ASSERT_TRUE(PlayMatch(4000)) << "no winner after " << engine.time().time << " s";
        auto* gui = GameGUIController::Instance();
        const auto& order = gui->playersFinished();
        ASSERT_EQ(static_cast<int>(order.size()), c.seats);
        EXPECT_EQ(bot.ReadText(std::string(kWinner) + "/Frame/Winner"),
                  gui->mPlayers[static_cast<std::size_t>(order.front())]->mName + " wins this game!");

        bot.StepSeconds(1.0);  // the popup comes to rest
        ASSERT_TRUE(bot.Tap(std::string(kWinner) + "/Frame/Menu").ok());
    }
    ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMenuSceneName; }, 5.0));
}

}  // namespace
}  // namespace ludo
