#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Audio.h"
#include "game/match/Bots.h"
#include "game/match/MatchPace.h"
#include "game/match/fairdice/MatchLogDice.h"
#include "game/match/screen/MatchContext.h"
#include "tests/match_screen/MatchFixture.h"

namespace ludo::testing {
namespace {

int CountSounds(engine::Engine& engine, const std::string& clip) {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine.audio());
    if (!audio) return 0;
    int n = 0;
    for (const auto& p : audio->played) n += p.clip == clip;
    return n;
}

struct WholeMatchCase {
    GameMode mode;
    int players;
    std::uint64_t seed;
};

class WholeMatch : public MatchFixture, public ::testing::WithParamInterface<WholeMatchCase> {};

TEST_P(WholeMatch, LocalSeatPlayedByTapsEndsAtTheWinnerPopupWithEveryPlaceShown) {
    const WholeMatchCase c = GetParam();
    StartMatch(c.mode, c.players, c.seed);
    const int taps = PlayToTheEnd(4000);
    ASSERT_TRUE(WinnerShown()) << "no winner after " << engine.time().time << " s";
    EXPECT_GT(taps, 10);
    EXPECT_TRUE(gui()->IsGameFinished);

    // Every seat in play took a place, each place once, and shows its badge.
    const auto& order = gui()->playersFinished();
    ASSERT_EQ(static_cast<int>(order.size()), c.players);
    std::set<int> places;
    for (int s : order) {
        PlayerController* p = seat(s);
        places.insert(p->matchPosition);
        EXPECT_TRUE(p->mPosition->activeSelf()) << "seat " << s;
        EXPECT_EQ(p->mPositionImage->sprite, "art/match/place_" + std::to_string(p->matchPosition) + ".svg");
    }
    EXPECT_EQ(places.size(), static_cast<std::size_t>(c.players));
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(bot.ReadText("GameCanvas/GameOverPopupHolder/GameOverPopup/Frame/Winner"),
              seat(order.front())->mName + " wins this game!");

    // The end of the match counts one game for each games-played achievement, and a win of the
    // local player one step of the starter (an offline match pays nothing, so no score).
    for (const char* name : {"achievement_first_conquest", "achievement_head_of_ludo", "achievement_ludo_emperor",
                             "achievement_ludo_prince", "achievement_smasher", "achievement_destroyer_king"})
        EXPECT_EQ(Reported(name), 1) << name;
    EXPECT_EQ(Reported("achievement_ludo_starter"), seat(0)->matchPosition == 1 ? 1 : 0);
    EXPECT_EQ(Reported("leaderboard_top_score"), 0);

    // The sounds of a match were played.
    for (const char* clip : {"sounds/dice_roll.wav", "sounds/pawn_step.wav", "sounds/pawn_home.wav",
                             "sounds/pawn_out.wav", "sounds/my_turn.wav", "sounds/opponent_turn.wav",
                             "sounds/popup_open.wav"})
        EXPECT_GT(CountSounds(engine, clip), 0) << clip;
}

INSTANTIATE_TEST_SUITE_P(PerMode, WholeMatch,
                         ::testing::Values(WholeMatchCase{GameMode::Classic, 2, 11}, WholeMatchCase{GameMode::Quick, 4, 12},
                                           WholeMatchCase{GameMode::Master, 3, 13}),
                         [](const auto& param) { return std::string(ToString(param.param.mode)) + std::to_string(param.param.players); });

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

using FlowRules = MatchFixture;

// Steps until the local player may tap the dice.
bool UntilMyDice(MatchFixture& f, double limit) {
    return f.bot.StepUntil(
        [&] {
            return f.seat(0)->mDice->clickable() && !f.seat(0)->mDice->rolling && !f.bot.IsActive("GameCanvas/StartPopup");
        },
        limit);
}

TEST_F(FlowRules, ThreeSixesEndTheTurnOneSecondAfterTheThirdRoll) {
    StartMatch(GameMode::Classic, 2, 21);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    for (int roll = 1; roll <= 3; ++roll) {
        SCOPED_TRACE(roll);
        ASSERT_TRUE(UntilMyDice(*this, 5));
        forcing().nextDice.push_back(6);
        ASSERT_TRUE(bot.Tap("GameCanvas/Seat0/Dice").ok());
        bot.StepSeconds(0.35);  // the roll animation
        if (roll < 3) {
            // A six brings a pawn out (the only one to move from the yard is picked by a tap).
            for (int i = 0; i < 4; ++i)
                if (seat(0)->mPawns[static_cast<std::size_t>(i)]->button->interactable) {
                    ASSERT_TRUE(bot.Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(i)).ok());
                    break;
                }
        }
    }
    // The third six: nothing is highlighted, the turn is still ours for one second, then passes.
    EXPECT_EQ(rules()->turn.SixStepsCount, 3);
    EXPECT_EQ(Reported("achievement_fortuner_king"), 1) << "the second six in a row counts once";
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(seat(0)->mPawns[static_cast<std::size_t>(i)]->highlight->activeSelf());
    bot.StepSeconds(0.8);
    EXPECT_EQ(gui()->currentPlayerIndex, "Player_1");
    bot.StepSeconds(0.3);
    EXPECT_EQ(gui()->currentPlayerIndex, "_BOT_1");
    EXPECT_TRUE(seat(2)->mTimer->activeSelf());
    EXPECT_FALSE(seat(0)->mTimer->activeSelf());
}

TEST_F(FlowRules, ACaptureByTheLocalPlayerStepsItsTwoCaptureAchievements) {
    StartMatch(GameMode::Classic, 2, 23);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    // Seat 2 starts half the track further on: its square 40 is seat 0's square 14.
    Show(R"({"mode": "classic", "turn": 0, "seats": [
        {"seat": 0, "pawns": [10, -1, -1, -1]}, {"seat": 2, "pawns": [40, -1, -1, -1]}]})");
    RollMine(4);
    bot.StepSeconds(3);
    ASSERT_EQ(rules()->pos.Pawn(match::MakePawn(2, 0)).currentPosition, -1) << "no capture happened";
    EXPECT_EQ(Reported("achievement_first_blood"), 1);
    EXPECT_EQ(Reported("achievement_pawn_destroyer"), 1);
}

TEST_F(FlowRules, ARollThatMovesNothingEndsTheTurnAfterOneSecond) {
    StartMatch(GameMode::Classic, 3, 22);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    forcing().nextDice.push_back(3);  // every pawn is in its yard
    ASSERT_TRUE(bot.Tap("GameCanvas/Seat0/Dice").ok());
    ASSERT_TRUE(bot.StepUntil([&] { return !seat(0)->mDice->rolling; }, 2));
    const double shown = engine.time().time;
    ASSERT_TRUE(bot.StepUntil([&] { return gui()->currentPlayerIndex != "Player_1"; }, 3));
    EXPECT_NEAR(engine.time().time - shown, 1.0, 0.11);
    EXPECT_EQ(gui()->currentPlayerIndex, "_BOT_1");  // seat 1 of a three-seat match
}

TEST_F(FlowRules, RunOutsRollMoveAndEndTheTurnAndFourSwitchAutoPlayOnUntilATouch) {
    StartMatch(GameMode::Classic, 2, 23);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    // Nobody touches the screen: the first run-out rolls for the player (action 1).
    const int warningsBefore = CountSounds(engine, "sounds/timer_warning.wav");
    forcing().nextDice.push_back(6);
    bot.StepSeconds(9.5);
    EXPECT_EQ(gui()->mCounter(), 0);
    EXPECT_FALSE(seat(0)->mDice->rolling);
    bot.StepSeconds(0.6);
    EXPECT_EQ(gui()->mCounter(), 1);
    EXPECT_EQ(CountSounds(engine, "sounds/timer_warning.wav"), warningsBefore + 1);
    // A six out of the yard with four pawns to choose from: the ring (action 2) moves one after 10 s.
    bot.StepSeconds(0.4);
    EXPECT_EQ(seat(0)->timer()->clock().action(), match::TimerAction::AutoMove);
    bot.StepSeconds(10.0 + 1.5);
    EXPECT_EQ(gui()->mCounter(), 2);
    EXPECT_EQ(rules()->pos.Pawn(match::MakePawn(0, 0)).currentPosition, 0);
    // Two more run-outs switch auto-play on; it then acts early on every step.
    ASSERT_TRUE(bot.StepUntil([&] { return gui()->mAutoPlayOn(); }, 120));
    EXPECT_TRUE(bot.IsActive("GameCanvas/AutoPlay"));
    EXPECT_GE(gui()->mCounter(), 4);
    ASSERT_TRUE(UntilMyDice(*this, 60));
    const double start = engine.time().time;
    ASSERT_TRUE(bot.StepUntil([&] { return seat(0)->mDice->rolling; }, 10));
    EXPECT_LT(engine.time().time - start, 2.1);  // after 5 % to 20 % of the ten seconds
    // One touch anywhere hands the game back.
    engine.PushInput({engine::InputEvent::Type::PointerDown, {540, 1800}, engine::Key::Other, {}, 0});
    engine.PushInput({engine::InputEvent::Type::PointerUp, {540, 1800}, engine::Key::Other, {}, 0});
    bot.StepFrames(1);
    EXPECT_FALSE(gui()->mAutoPlayOn());
    EXPECT_EQ(gui()->mCounter(), 0);
    EXPECT_FALSE(bot.IsActive("GameCanvas/AutoPlay"));
}

TEST_F(FlowRules, TheSameSeedPlaysTheSameMatch) {
    struct Run {
        std::vector<int> order;
        std::uint64_t frames;
        int botDelaysUsed;
        bool operator==(const Run&) const = default;
    };
    auto play = [this](std::uint64_t seed) {
        StartMatch(GameMode::Quick, 2, seed);
        const std::uint64_t start = engine.time().frameCount;
        PlayToTheEnd(4000);
        return Run{gui()->playersFinished(), engine.time().frameCount - start, rules()->turn.botCounter};
    };
    const Run first = play(31);
    ASSERT_TRUE(WinnerShown());
    const Run second = play(31);
    ASSERT_TRUE(WinnerShown());
    EXPECT_TRUE(first == second) << first.frames << " vs " << second.frames;
    EXPECT_GT(first.botDelaysUsed, 10);
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

using TurnGuidance = MatchFixture;

std::string Status(MatchFixture& f) { return f.bot.ReadText("GameCanvas/StatusPlate/Status").value_or(""); }

// The status line says at each moment what the local player must do, and only the pawns that may
// move are marked (ring on the square, arrow over the pawn) and tappable.
TEST_F(TurnGuidance, TheStatusLineAndTheMarksFollowTheTurn) {
    StartMatch(GameMode::Classic, 2, 41);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    EXPECT_EQ(Status(*this), "Your turn: tap the dice!");
    Show(R"({"mode": "classic", "turn": 0, "seats": [
        {"seat": 0, "pawns": [-1, 5, 18, 54]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})");

    // A 4: pawns 1 and 2 may move, pawn 3 two squares from home may not, pawn 0 is in its yard.
    RollMine(4);
    EXPECT_EQ(Status(*this), "You rolled 4: tap a glowing pawn");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool movable = i == 1 || i == 2;
        EXPECT_EQ(bot.IsActive("GameCanvas/Pawns/Pawn0_" + std::to_string(i) + "/Highlight"), movable);
        EXPECT_EQ(bot.IsActive("GameCanvas/PawnArrows/Arrow0_" + std::to_string(i)), movable);
        EXPECT_EQ(seat(0)->mPawns[static_cast<std::size_t>(i)]->button->interactable, movable);
    }
    // The chosen pawn moves; the marks go at once, and the turn passes after a plain roll.
    ASSERT_TRUE(bot.Tap("GameCanvas/Pawns/Pawn0_2").ok());
    EXPECT_EQ(Status(*this), "You rolled 4: your pawn moves");
    EXPECT_FALSE(bot.IsActive("GameCanvas/Pawns/Pawn0_1/Highlight"));
    EXPECT_FALSE(bot.IsActive("GameCanvas/PawnArrows/Arrow0_1"));
    ASSERT_TRUE(bot.StepUntil([&] { return gui()->currentPlayerIndex != "Player_1"; }, 5));
    EXPECT_EQ(Status(*this), seat(2)->mName + " is playing");
    EXPECT_EQ(rules()->pos.Pawn(match::MakePawn(0, 2)).currentPosition, 22);

    // A six gives another roll, and the line says so; with every pawn stuck it says that too.
    ASSERT_TRUE(UntilMyDice(*this, 30));
    RollMine(6);
    ASSERT_TRUE(bot.Tap("GameCanvas/Pawns/Pawn0_1").ok());
    ASSERT_TRUE(UntilMyDice(*this, 5));
    EXPECT_EQ(Status(*this), "Roll again: tap the dice!");
    Show(R"({"mode": "classic", "turn": 0, "seats": [
        {"seat": 0, "pawns": [56, 56, 56, 54]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})");
    RollMine(5);
    EXPECT_EQ(Status(*this), "You rolled 5: no pawn can move");
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

using Blocks = MatchFixture;

// A block is drawn as one piece: its pair on a plate of its colour, which travels with it and goes
// when the block dissolves.
TEST_F(Blocks, APlateMarksTheBlockTravelsWithItAndGoesWhenItDissolves) {
    StartMatch(GameMode::Master, 2, 43);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    Show(R"({"mode": "master", "turn": 0, "seats": [
        {"seat": 0, "pawns": [-1, 14, 14, 40], "blocks": [[1, 2]]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})");
    const std::string plate = "GameCanvas/Blocks/Block0_2";  // the main pawn's (the second of the pair)
    auto plateAt = [&] { return bot.Find(plate)->anchoredPosition; };
    auto squareOf = [&](int index) { return rules()->layout.PathCentre(seat(0)->mColor, index); };
    ASSERT_TRUE(bot.IsActive(plate));
    EXPECT_FALSE(bot.IsActive("GameCanvas/Blocks/Block0_1"));
    EXPECT_EQ(plateAt(), squareOf(14));
    EXPECT_EQ(bot.Find(plate)->GetComponent<engine::Image>()->sprite,
              std::string("art/match/block_") + match::ColourName(seat(0)->mColor) + ".svg");

    // A six moves the block three squares as one: plate and pair stay together all the way.
    RollMine(6);
    ASSERT_TRUE(bot.Tap("GameCanvas/Pawns/Pawn0_2").ok());
    EXPECT_EQ(bot.ReadText("GameCanvas/StatusPlate/Status"), "You rolled 6: your block moves 3");
    bot.StepSeconds(0.2);
    ASSERT_TRUE(bot.IsActive(plate));
    const engine::Vec2 left = seat(0)->mPawns[1]->centre(), right = seat(0)->mPawns[2]->centre();
    const engine::Vec2 middle = (left + right) * 0.5f;
    EXPECT_NEAR(plateAt().x, middle.x, 0.01);
    EXPECT_NEAR(plateAt().y, middle.y, 0.01);
    EXPECT_GT(std::hypot(right.x - left.x, right.y - left.y), 1.0f);  // side by side, not on one spot
    ASSERT_TRUE(bot.StepUntil([&] { return !seat(0)->mPawns[2]->moving; }, 3));
    EXPECT_EQ(rules()->pos.Pawn(match::MakePawn(0, 2)).currentPosition, 17);
    EXPECT_EQ(plateAt(), squareOf(17));

    // Ending on a star square dissolves it: the plate goes, the two pawns stand as two.
    ASSERT_TRUE(bot.StepUntil([&] { return gui()->currentPlayerIndex == "Player_1" && seat(0)->mDice->clickable(); }, 60));
    Show(R"({"mode": "master", "turn": 0, "seats": [
        {"seat": 0, "pawns": [-1, 18, 18, 40], "blocks": [[1, 2]]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})");
    ASSERT_TRUE(bot.IsActive(plate));
    RollMine(6);
    ASSERT_TRUE(bot.Tap("GameCanvas/Pawns/Pawn0_2").ok());
    ASSERT_TRUE(bot.StepUntil([&] { return !seat(0)->mPawns[2]->moving; }, 3));
    EXPECT_FALSE(rules()->pos.InBlock(match::MakePawn(0, 2)));
    EXPECT_FALSE(bot.IsActive(plate));
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

using OfflineScreen = MatchFixture;

TEST_F(OfflineScreen, TheInfoButtonTellsTheModeAndItsRulesWithoutPrizes) {
    StartMatch(GameMode::Quick, 3, 44);
    ASSERT_TRUE(UntilMyDice(*this, 10));
    ASSERT_TRUE(bot.Tap("GameCanvas/InfoButton").ok());
    bot.StepSeconds(1);
    const std::string panel = "GameCanvas/InfoPanelHolder/InfoPanel/Frame/";
    ASSERT_TRUE(bot.IsActive("GameCanvas/InfoPanelHolder/InfoPanel"));
    EXPECT_EQ(bot.ReadText(panel + "Mode"), "Quick");
    EXPECT_EQ(bot.ReadText(panel + "Players"), "3");
    EXPECT_EQ(bot.ReadText(panel + "Entry"), "Free");
    EXPECT_NE(bot.ReadText(panel + "Rules").value_or("").find("two pawns home"), std::string::npos);
    EXPECT_FALSE(bot.IsActive(panel + "FirstPrize"));
    EXPECT_FALSE(bot.IsActive(panel + "SecondPrizeCaption"));
    ASSERT_TRUE(bot.Tap(panel + "Close").ok());
    bot.StepSeconds(1);
    EXPECT_FALSE(bot.IsActive("GameCanvas/InfoPanelHolder/InfoPanel"));
}

TEST_F(OfflineScreen, TheAutoPlayNoticeGoesWhenTheMatchEnds) {
    StartMatch(GameMode::Classic, 2, 45);
    ASSERT_TRUE(bot.StepUntil([&] { return gui()->mAutoPlayOn(); }, 400));
    ASSERT_TRUE(bot.IsActive("GameCanvas/AutoPlay"));
    // Auto-play rolls for the player; the last pawn steps home and the match is over.
    // The position is shown while the dice waits for its roll: not while a pawn is on its way.
    ASSERT_TRUE(bot.StepUntil([&] {
        return gui()->currentPlayerIndex == "Player_1" && seat(0)->mDice->clickable() && !seat(0)->mDice->rolling;
    }, 60));
    Show(R"({"mode": "classic", "turn": 0, "seats": [
        {"seat": 0, "pawns": [56, 56, 56, 55]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})");
    forcing().nextDice.push_back(1);
    ASSERT_TRUE(bot.StepUntil([&] { return WinnerShown(); }, 30));
    EXPECT_FALSE(bot.IsActive("GameCanvas/AutoPlay"));
    bot.StepSeconds(5);
    EXPECT_FALSE(bot.IsActive("GameCanvas/AutoPlay"));
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

using Pace = MatchFixture;

// The time from the computer seat's turn start to its roll, and the local turn's end without a move.
struct Waits {
    double turnEnd;
    double computerRoll;
};

Waits MeasureWaits(MatchFixture& f) {
    EXPECT_TRUE(UntilMyDice(f, 10));
    f.RollMine(3);  // every pawn is in its yard: nothing moves
    const double shown = f.engine.time().time;
    EXPECT_TRUE(f.bot.StepUntil([&] { return f.gui()->currentPlayerIndex != "Player_1"; }, 3));
    const double passed = f.engine.time().time;
    EXPECT_TRUE(f.bot.StepUntil([&] { return f.seat(2)->mDice->rolling; }, 10));
    return {passed - shown, f.engine.time().time - passed};
}

TEST_F(Pace, TheFastSpeedShortensComputerWaitsAndMovesAndNormalKeepsTheGamesOwnTiming) {
    const match::DelayRange range = match::BotDelayRange(GameManager::Instance().PlayerTime);
    StartMatch(GameMode::Classic, 2, 46);
    EXPECT_FLOAT_EQ(seat(0)->mPawns[0]->singlePathSpeed, 0.13f);
    const Waits normal = MeasureWaits(*this);
    EXPECT_NEAR(normal.turnEnd, 1.0, 0.11);
    EXPECT_GE(normal.computerRoll, range.low - 0.06);

    engine.settings().SetInt(MatchPace::kSettingKey, MatchPace::kFast);
    StartMatch(GameMode::Classic, 2, 46);
    EXPECT_FLOAT_EQ(seat(0)->mPawns[0]->singlePathSpeed, 0.07f);
    EXPECT_FLOAT_EQ(seat(2)->mDice->framedelay1, 0.03f);
    const Waits fast = MeasureWaits(*this);
    EXPECT_NEAR(fast.turnEnd, 0.5, 0.11);
    EXPECT_LE(fast.computerRoll, range.high * 0.35 + 0.06);
    EXPECT_LT(fast.computerRoll, normal.computerRoll);  // the same seed: the same script delay, shortened
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

// "Check the dice" opened as the results window opens it, on the dice of a match of two people
// and two computers: what it says for a sound record and for each thing a cheat could change.
TEST_F(FlowRules, TheDiceCheckSaysWhetherEveryRollChecksOutAndNamesTheFirstThatDoesNot) {
    namespace fair = match::fair;
    StartMatch(GameMode::Classic, 4, 5);
    const std::string seed = fair::NewSecret();
    fair::MatchLogDice played;
    played.hash = fair::SeedHash(seed);
    played.seed = seed;
    played.contributions = {{"9F2C41D07B5AE318", fair::NewSecret()}, {"B07A5E3C19D2F406", fair::NewSecret()}};
    const auto key = fair::DiceKey::Make(seed, played.contributions);
    const char* seats[] = {"9F2C41D07B5AE318", "_BOT_2", "B07A5E3C19D2F406", "_BOT_4"};
    for (std::size_t n = 0; n < 412; ++n) played.rolls.push_back({seats[n % 4], key->Roll(n)});

    struct Case {
        const char* what;
        std::function<void(fair::MatchLogDice&)> change;
        std::string says;  // the start of the verdict
    };
    const Case cases[] = {
        {"as played", [](auto&) {}, "All 412 rolls of this match check out"},
        {"one roll", [](auto& d) { d.rolls[99].value = d.rolls[99].value % 6 + 1; }, "Roll 100 of 412 ("},
        {"a contribution", [](auto& d) { d.contributions[0].value = fair::NewSecret(); }, "Roll "},
        {"the seed", [](auto& d) { d.seed = fair::NewSecret(); }, "The revealed seed does not match the hash"},
        {"not revealed", [](auto& d) { d.seed.clear(); }, "The seed is revealed when the match is over"},
        {"device dice", [](auto& d) { d = {}; }, "This match's dice were rolled on the devices"},
    };
    const std::string verdict = "MatchPopupCanvas/DiceCheckPopup/Frame/Verdict";
    for (const auto& c : cases) {
        fair::MatchLogDice dice = played;
        c.change(dice);
        gui()->match().dice = dice;
        Events::RequestDiceCheck.Call(std::string(), {});
        bot.StepSeconds(1);
        EXPECT_TRUE(bot.IsActive("MatchPopupCanvas/DiceCheckPopup")) << c.what;
        EXPECT_EQ(bot.ReadText(verdict).value_or("").rfind(c.says, 0), 0u) << c.what << ": " << bot.ReadText(verdict).value_or("");
        EXPECT_TRUE(bot.Tap("MatchPopupCanvas/DiceCheckPopup/Frame/Close").ok()) << c.what;
        bot.StepSeconds(1);
        EXPECT_FALSE(bot.IsActive("MatchPopupCanvas/DiceCheckPopup")) << c.what;
    }
}

}  // namespace
}  // namespace ludo::testing
