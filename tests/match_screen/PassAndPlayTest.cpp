// People sharing one device: the offline set-up with a person or the computer at each seat, a
// whole match played by the people's taps, and the saved match going on after the app was killed.
// The real screens and a real settings file, driven by taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "game/account/StoredKeys.h"
#include "game/core/state/GameManager.h"
#include "game/match/notation/SavedMatch.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "game/menus/MenuScene.h"
#include "game/online/setup/OfflineMatchSetup.h"
#include "tests/wayin/WayInScenes.h"

namespace ludo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOfflineButton = "LoginCanvas/LoginOptions/LoginPanel/PlayOffline";
constexpr const char* kMenuOffline = "MenuCanvas/MainMenu/Home/PlayOffline";
constexpr const char* kFrame = "MenuPopups/OfflineConfig/Frame";
constexpr const char* kContinue = "MenuPopups/OfflineContinue";
constexpr const char* kWinner = "GameCanvas/GameOverPopupHolder/GameOverPopup";
constexpr const char* kWatchOrLeave = "GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup";

struct PassAndPlay : ::testing::Test {
    fs::path dir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Automation> bot;
    std::string lastSave;
    int movesSaved = 0;  // how often the saved match changed: once per finished move or turn
    bool sawAnnasTurn = false;
    bool sawBensTurn = false;

    PassAndPlay() {
        dir = fs::temp_directory_path() /
              ("ludo-passplay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~PassAndPlay() override {
        Kill();
        fs::remove_all(dir);
    }

    // Starts the app on the settings file of `dir` and goes through the login screen to the menu.
    void Launch() {
        engine = std::make_unique<engine::Engine>();
        auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
        ASSERT_TRUE(store.ok()) << store.status().ToString();
        engine->SetSettings(std::move(*store));
        testing::RegisterWayInScenes(*engine);
        MatchSceneOptions match;
        match.seed = 2024;
        RegisterMatchScene(*engine, match);
        bot = std::make_unique<engine::Automation>(*engine);
        bot->frameTime = 0.05;
        engine->scenes().LoadScene(kStartupSceneIndex);
        bot->StepSeconds(4.3);
        ASSERT_TRUE(bot->Tap(kOfflineButton).ok());
        ASSERT_TRUE(
            bot->StepUntil([&] { return engine->scenes().activeName() == kMenuSceneName; }, 5.0));
        bot->StepSeconds(0.5);
        lastSave = engine->settings().GetString(kSavedMatchKey);
    }
    // The process ends: nothing of it stays but the settings file.
    void Kill() {
        bot.reset();
        engine.reset();
        testing::ResetAppState();
    }

    // Anna and Ben at the first two seats, the computer at the third, a Classic match.
    void SetUpAnnaBenAndTheComputer() {
        ASSERT_TRUE(bot->Tap(kMenuOffline).ok());
        bot->StepSeconds(0.8);
        const std::string f = kFrame;
        ASSERT_TRUE(bot->Tap(f + "/Mode/Classic").ok());
        ASSERT_TRUE(bot->Tap(f + "/Players/Three").ok());
        ASSERT_TRUE(bot->Tap(f + "/Opponents/Local").ok());
        ASSERT_TRUE(bot->Type(f + "/Seats/Seat1/Name", "Anna").ok());
        ASSERT_TRUE(bot->Type(f + "/Seats/Seat2/Name", "Ben").ok());
        ASSERT_TRUE(bot->Tap(f + "/Seats/Seat2/Person").ok());
        ASSERT_TRUE(bot->Tap(f + "/Seats/Seat3/Computer").ok());
        ASSERT_TRUE(bot->Tap(f + "/Play").ok());
        EnterMatch();
    }
    void EnterMatch() {
        ASSERT_TRUE(
            bot->StepUntil([&] { return engine->scenes().activeName() == kMatchSceneName; }, 5.0));
        bot->StepFrames(2);
        ASSERT_NE(GameGUIController::Instance(), nullptr);
    }

    // One decision of the person whose seat is in turn, by a tap: the dice when it may roll, else
    // a highlighted pawn of that seat. The computer's turns play by themselves.
    bool TapForThePersonInTurn() {
        if (bot->IsActive(kWatchOrLeave))
            return bot->Tap(std::string(kWatchOrLeave) + "/Frame/Watch").ok();
        auto* gui = GameGUIController::Instance();
        auto* rules = LudoGameController::Instance();
        if (!gui || !rules) return false;
        const int s = rules->pos.currentSeat;
        PlayerController* seat = gui->mPlayers[static_cast<std::size_t>(s)];
        if (seat->IsBot) return false;
        const std::string status = bot->ReadText("GameCanvas/StatusPlate/Status").value_or("");
        sawAnnasTurn = sawAnnasTurn || status == "Anna: tap the dice";
        sawBensTurn = sawBensTurn || status == "Ben: tap the dice";
        if (seat->mDice->clickable() && !seat->mDice->rolling)
            return bot->Tap("GameCanvas/Seat" + std::to_string(s) + "/Dice").ok();
        for (int i = 0; i < 4; ++i)
            if (seat->mPawns[static_cast<std::size_t>(i)]->button->interactable &&
                bot->Tap("GameCanvas/Pawns/Pawn" + std::to_string(s) + "_" + std::to_string(i))
                    .ok())
                return true;
        return false;
    }
    // Plays until the winner shows, or until `stopAfterMoves` saves when it is above 0.
    bool Play(int stopAfterMoves = 0, double limitSeconds = 4000) {
        const double end = engine->time().time + limitSeconds;
        while (!bot->IsActive(kWinner) && engine->time().time < end) {
            if (!TapForThePersonInTurn()) bot->StepFrames(2);
            const std::string save = engine->settings().GetString(kSavedMatchKey);
            if (!save.empty() && save != lastSave) {
                lastSave = save;
                if (++movesSaved == stopAfterMoves) return true;
            }
        }
        return bot->IsActive(kWinner);
    }

    // What decides a match: the order of finishing, by name, and where every pawn ended.
    std::string Result() const {
        auto* gui = GameGUIController::Instance();
        auto* rules = LudoGameController::Instance();
        std::string r;
        for (int s : gui->playersFinished())
            r += gui->mPlayers[static_cast<std::size_t>(s)]->mName + " > ";
        for (const match::PawnState& p : rules->pos.pawns)
            r += std::to_string(p.currentPosition) + " ";
        return r;
    }

    void ContinueTheSavedMatch() {
        ASSERT_TRUE(bot->Tap(kMenuOffline).ok());
        bot->StepSeconds(0.8);
        ASSERT_TRUE(bot->IsActive(kContinue)) << "no prompt for the saved match";
        EXPECT_FALSE(bot->IsActive("MenuPopups/OfflineConfig"));
        ASSERT_TRUE(bot->Tap(std::string(kContinue) + "/Frame/Continue").ok());
        EnterMatch();
        EXPECT_TRUE(GameGUIController::Instance()->resumed);
    }
};

TEST_F(PassAndPlay, TwoPeopleAndTheComputerPlayAMatchByTapsToItsEnd) {
    Launch();
    SetUpAnnaBenAndTheComputer();
    auto* gui = GameGUIController::Instance();
    PlayerController* anna = gui->mPlayers[0];
    PlayerController* ben = gui->mPlayers[1];
    PlayerController* computer = gui->mPlayers[2];
    EXPECT_EQ(anna->mName, "Anna");
    EXPECT_EQ(ben->mName, "Ben");
    EXPECT_FALSE(anna->IsBot);
    EXPECT_FALSE(ben->IsBot);
    EXPECT_TRUE(computer->IsBot);

    ASSERT_TRUE(Play()) << "no winner after " << engine->time().time << " s";
    EXPECT_TRUE(sawAnnasTurn);
    EXPECT_TRUE(sawBensTurn);
    const auto& order = gui->playersFinished();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(bot->ReadText(std::string(kWinner) + "/Frame/Winner"),
              gui->mPlayers[static_cast<std::size_t>(order.front())]->mName + " wins this game!");
    // A finished match is not offered again; the names are kept for the next set-up.
    EXPECT_FALSE(engine->settings().HasKey(kSavedMatchKey));
    EXPECT_EQ(engine->settings().GetString(std::string(StoredKeys::OFFLINE_SEAT_NAME_PREFIX) + "1"),
              "Anna");
    EXPECT_EQ(engine->settings().GetString(std::string(StoredKeys::OFFLINE_SEAT_NAME_PREFIX) + "2"),
              "Ben");
}

TEST_F(PassAndPlay, AMatchKilledAfterARandomMoveGoesOnToTheSameResultAsOneNeverInterrupted) {
    Launch();
    SetUpAnnaBenAndTheComputer();
    ASSERT_TRUE(Play());
    const std::string uninterrupted = Result();
    const int moves = movesSaved;
    ASSERT_GT(moves, 20);
    Kill();
    fs::remove(dir / "settings.db");

    // Killed twice, at moves picked at random (fixed seed: a failure can be replayed).
    std::mt19937 pick(23);
    const int first = std::uniform_int_distribution<int>(3, moves / 2)(pick);
    const int second = std::uniform_int_distribution<int>(first + 1, moves - 2)(pick);
    SCOPED_TRACE("killed after moves " + std::to_string(first) + " and " + std::to_string(second) +
                 " of " + std::to_string(moves));
    movesSaved = 0;
    Launch();
    SetUpAnnaBenAndTheComputer();
    ASSERT_TRUE(Play(first));
    for (int stop : {second, 0}) {
        const std::string killedAt = lastSave;
        Kill();
        Launch();
        ContinueTheSavedMatch();
        // Every pawn where it was, the same seat in turn, the same people.
        auto saved = match::ReadSavedMatch(killedAt);
        ASSERT_TRUE(saved.ok()) << saved.status().ToString();
        auto* rules = LudoGameController::Instance();
        for (std::size_t p = 0; p < rules->pos.pawns.size(); ++p)
            EXPECT_EQ(rules->pos.pawns[p].currentPosition, saved->position.pawns[p].currentPosition)
                << "pawn " << p;
        EXPECT_EQ(rules->pos.currentSeat, saved->position.currentSeat);
        EXPECT_EQ(GameGUIController::Instance()->mPlayers[1]->mName, "Ben");
        ASSERT_TRUE(Play(stop));
    }
    EXPECT_EQ(Result(), uninterrupted);
}

// Turned to the person in turn, the board brings that person's yard and seat to the bottom left
// and the others round with it; computer turns leave it. It changes nothing of the match.
TEST_F(PassAndPlay, TheBoardTurnsToThePersonInTurnAndTheMatchEndsAsUnturned) {
    Launch();
    SetUpAnnaBenAndTheComputer();
    ASSERT_TRUE(Play());
    const std::string unturned = Result();
    Kill();
    fs::remove(dir / "settings.db");

    Launch();
    SetUpAnnaBenAndTheComputer();
    auto* gui = GameGUIController::Instance();
    auto* rules = LudoGameController::Instance();
    ASSERT_TRUE(bot->StepUntil(
        [&] {
            return gui->mPlayers[0]->mDice->clickable() && !bot->IsActive("GameCanvas/StartPopup");
        },
        10));
    ASSERT_TRUE(bot->IsActive("GameCanvas/TurnBoardButton"));
    {
        auto tapped = bot->Tap("GameCanvas/TurnBoardButton");
        ASSERT_TRUE(tapped.ok()) << tapped.ToString();
    }
    EXPECT_EQ(engine->settings().GetInt(StoredKeys::TURN_BOARD_KEY), 1);
    auto atCorner = [&](int seat, int corner) {
        return gui->mPlayers[static_cast<std::size_t>(seat)]->node()->anchoredPosition ==
               gui->seatCorners[static_cast<std::size_t>(corner)];
    };
    bool sawBenFaced = false, sawComputerKeepBen = false;
    const double end = engine->time().time + 4000;
    while (!bot->IsActive(kWinner) && engine->time().time < end) {
        const int s = rules->pos.currentSeat;
        if (s == 1 && gui->mPlayers[1]->mDice->clickable() && !sawBenFaced) {
            sawBenFaced = true;
            EXPECT_EQ(gui->facedSeat(), 1);
            EXPECT_TRUE(atCorner(1, 0) && atCorner(2, 1) && atCorner(0, 3))
                << "Ben bottom left, the computer bottom right";
            const engine::Vec2 yard = rules->layout.YardSpot(gui->mPlayers[1]->mColor, 0);
            EXPECT_TRUE(yard.x < 0 && yard.y < 0) << "Ben's yard at the bottom left";
        }
        if (s == 2 && sawBenFaced && gui->facedSeat() == 1) sawComputerKeepBen = true;
        if (s == 0 && gui->mPlayers[0]->mDice->clickable() && sawBenFaced) {
            EXPECT_EQ(gui->facedSeat(), 0);
            EXPECT_TRUE(atCorner(0, 0) && atCorner(1, 1) && atCorner(2, 2));
        }
        if (!TapForThePersonInTurn()) bot->StepFrames(2);
    }
    ASSERT_TRUE(bot->IsActive(kWinner));
    EXPECT_TRUE(sawBenFaced);
    EXPECT_TRUE(sawComputerKeepBen);
    EXPECT_EQ(Result(), unturned);
}

// Another person's seat has the local player's clock: left alone, Ben's dice rolls and his pawn
// moves when his time runs out, and the run-outs count towards auto-play.
TEST_F(PassAndPlay, ThePersonInTurnWhoDoesNotTapIsPlayedByTheClock) {
    Launch();
    SetUpAnnaBenAndTheComputer();
    auto* gui = GameGUIController::Instance();
    auto* rules = LudoGameController::Instance();
    const double end = engine->time().time + 600;
    while (!(rules->pos.currentSeat == 1 && gui->mPlayers[1]->mDice->clickable()) &&
           engine->time().time < end)
        if (!TapForThePersonInTurn()) bot->StepFrames(2);
    ASSERT_EQ(rules->pos.currentSeat, 1);
    EXPECT_TRUE(gui->mPlayers[1]->mTimer->activeSelf()) << "Ben's ring runs";
    const int runOutsBefore = gui->mCounter();
    ASSERT_TRUE(bot->StepUntil([&] { return rules->pos.currentSeat != 1; },
                               3 * GameManager::Instance().PlayerTime + 5))
        << "Ben's turn never ended";
    EXPECT_GT(gui->mCounter(), runOutsBefore);
}

// A save the app cannot read is refused with a message and removed; the set-up opens instead.
TEST_F(PassAndPlay, ASaveThatDoesNotReadIsRemovedWithAMessageAndTheSetUpOpens) {
    for (const char* text : {"{\"version\": 0}", "not a saved match", ""}) {
        SCOPED_TRACE(text);
        Launch();
        engine->settings().SetString(kSavedMatchKey, text);
        ASSERT_TRUE(engine->settings().Save().ok());
        ASSERT_TRUE(bot->Tap(kMenuOffline).ok());
        bot->StepSeconds(0.8);
        EXPECT_FALSE(bot->IsActive(kContinue));
        EXPECT_TRUE(bot->IsActive("MenuPopups/OfflineConfig"));
        EXPECT_TRUE(bot->IsActive("PopupCanvas/AlertPopup")) << "no message";
        EXPECT_FALSE(engine->settings().HasKey(kSavedMatchKey));
        Kill();
    }
}

}  // namespace
}  // namespace ludo
