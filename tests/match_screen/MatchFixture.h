#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/Achievements.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/Events.h"
#include "game/match/Random.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "game/match/screen/UpdatePlayerTimer.h"
#include "tests/match_screen/OfflineMatch.h"

namespace ludo::testing {

struct MatchFixture : ::testing::Test {
    // Declared before the engine, so that it runs after the engine and its scenes are gone: their
    // components still use the central state while they are destroyed.
    struct StateReset {
        ~StateReset() {
            TweenControl::Reset();
            Events::ClearAll();
            StartupHooks::Reset();
            Achievements::Reset();
            GameManager::ResetInstance();
        }
    } stateReset;
    engine::Engine engine;
    engine::Automation bot{engine};

    // What the screen reported for achievements and the leaderboard, in order.
    std::vector<AchievementReport> reported;
    int Reported(const std::string& name) const {
        int n = 0;
        for (const auto& r : reported) n += r.name == name;
        return n;
    }

    MatchFixture() {
        Events::ClearAll();
        StartupHooks::Reset();
        Achievements::Get().increment = [this](const std::string& name, double progress) { reported.push_back({name, progress}); };
        Achievements::Get().score = [this](const std::string& name, std::int64_t score) {
            reported.push_back({name, static_cast<double>(score)});
        };
        GameManager::ResetInstance();
        engine::Log::SetQuiet(true);
        bot.frameTime = 1.0 / 20.0;
        StartupSceneOptions startup;
        startup.seed = 3;
        startup.clock = std::make_shared<engine::FixedWallClock>(638000000000000000LL);
        RegisterStartupScene(engine, startup);
        MatchSceneOptions match;
        match.seed = 0;  // each test seeds the match itself
        RegisterMatchScene(engine, match);
        engine.scenes().LoadScene(kStartupSceneIndex);
        engine.Step(0.016);
        engine.Step(0.016);
    }

    // Loads the match scene for an offline match with a fixed seed.
    void StartMatch(GameMode mode, int players, std::uint64_t seed) {
        SetUpOfflineMatch(mode, players, seed);
        engine.scenes().Register({kMatchSceneIndex, kMatchSceneName,
                                  [seed](engine::Engine& e) {
                                      MatchSceneOptions o;
                                      o.seed = seed;
                                      BuildMatchScene(e, o);
                                  },
                                  {}});
        engine.scenes().LoadScene(kMatchSceneName);
        engine.Step(0.016);
        engine.Step(0.016);
        ASSERT_NE(gui(), nullptr);
        auto forcing = std::make_shared<ForcingRandom>(seed * 7919 + 1);
        forcing_ = forcing.get();
        // Only draws after the board preparation use it; the board turn came from the seed.
        rules()->random = forcing;
    }

    // Puts the screen into a position (docs/position-format.md, ShowPosition).
    void Show(const char* json) {
        ASSERT_EQ(ShowPosition(json).ToString(), "ok");
    }
    // Rolls `value` for the local player by a tap on the dice, and waits for the roll to end (the
    // pawns it lets move are marked by then).
    void RollMine(int value) {
        forcing().nextDice.push_back(value);
        ASSERT_TRUE(bot.Tap("GameCanvas/Seat0/Dice").ok());
        ASSERT_TRUE(bot.StepUntil([&] { return !seat(0)->mDice->rolling; }, 2));
    }

    GameGUIController* gui() const { return GameGUIController::Instance(); }
    LudoGameController* rules() const { return LudoGameController::Instance(); }
    PlayerController* seat(int i) const { return gui()->mPlayers[static_cast<std::size_t>(i)]; }
    ForcingRandom& forcing() { return *forcing_; }
    bool WinnerShown() const { return bot.IsActive("GameCanvas/GameOverPopupHolder/GameOverPopup"); }

    // One decision of the local player, by a tap: the dice when it may roll, else a highlighted pawn.
    // Returns true when it tapped something.
    bool TapForLocalPlayer() {
        if (bot.IsActive("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup")) {
            return bot.Tap("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup/Frame/Watch").ok();
        }
        if (seat(0)->mDice->clickable() && !seat(0)->mDice->rolling) return bot.Tap("GameCanvas/Seat0/Dice").ok();
        for (int i = 0; i < 4; ++i) {
            if (seat(0)->mPawns[static_cast<std::size_t>(i)]->button->interactable &&
                bot.Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(i)).ok())
                return true;
        }
        return false;
    }

    // Plays the local seat by taps until the winner popup shows; returns the taps made.
    int PlayToTheEnd(double limitSeconds) {
        int taps = 0;
        const double end = engine.time().time + limitSeconds;
        while (!WinnerShown() && engine.time().time < end) {
            if (TapForLocalPlayer()) ++taps;
            else bot.StepFrames(2);
        }
        return taps;
    }

private:
    ForcingRandom* forcing_ = nullptr;
};

}  // namespace ludo::testing
