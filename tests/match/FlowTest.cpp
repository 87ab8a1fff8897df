#include <gtest/gtest.h>

#include "game/match/MatchFlow.h"
#include "game/match/PawnRules.h"
#include "game/match/SeatClock.h"
#include "game/match/TurnRules.h"

namespace ludo::match {
namespace {

constexpr float kFrame = 0.1f;

TEST(SeatClock, AFullRingLastsThePlayerTimeAndRunsOutOnce) {
    // The flag belongs to the caller and the clock keeps working with it, so it has to outlive the
    // clock.
    bool stop = false;
    SeatClock clock(stop);
    SeededRandom random(1);
    clock.Restart(TimerAction::AutoMove, random);
    int frames = 0;
    SeatClock::Step step;
    while (!(step = clock.Update(kFrame, 10.0f, false)).ranOut) {
        // Guards against an endless loop if the ring never empties.
        ASSERT_LT(++frames, 200);
    }
    // The counter misses the update that emptied the ring, hence the + 1. One frame of slack
    // covers rounding in the repeated 0.1 steps.
    EXPECT_NEAR((frames + 1) * kFrame, 10.0f, kFrame + 1e-4f);
    EXPECT_EQ(step.action, TimerAction::AutoMove);
    EXPECT_TRUE(stop);
    EXPECT_FALSE(clock.Update(kFrame, 10.0f, false).ranOut) << "an empty ring acts once";
}

TEST(SeatClock, TheWarningSoundsOnlyTheFirstTimeTheRingDropsBelowAQuarter) {
    bool stop = false;
    SeatClock clock(stop);
    SeededRandom random(1);
    int warnings = 0;
    for (int turn = 0; turn < 3; ++turn) {
        clock.Enable(random);
        // 120 steps of 0.1 make 12 seconds, more than the 10 the ring lasts.
        for (int i = 0; i < 120; ++i) warnings += clock.Update(kFrame, 10.0f, false).warningStarts;
    }
    EXPECT_EQ(warnings, 1);
}

TEST(SeatClock, PausingAnyClockHaltsTheRunningOne) {
    bool stop = false;
    // Both clocks share one flag, which is how pausing one reaches the other.
    SeatClock running(stop), other(stop);
    SeededRandom random(1);
    running.Enable(random);
    running.Update(1.0f, 10.0f, false);
    const float before = running.fill();
    other.Pause();
    running.Update(1.0f, 10.0f, false);
    EXPECT_FLOAT_EQ(running.fill(), before);
    // Restart lifts the halt and refills the ring, so one second out of ten leaves 0.9.
    running.Restart(TimerAction::Roll, random);
    running.Update(1.0f, 10.0f, false);
    EXPECT_NEAR(running.fill(), 0.9f, 1e-5f);
}

TEST(SeatClock, AutoPlayActsAfterFiveToTwentyPercentOfTheTime) {
    bool stop = false;
    SeatClock clock(stop);
    SeededRandom random(3);
    for (int attempt = 0; attempt < 50; ++attempt) {
        clock.Restart(TimerAction::Roll, random);
        // The delay is a fill level, not a time: at 0.8 the clock acts once 20 percent of the ring
        // is gone, which is 2 seconds out of 10.
        EXPECT_GE(clock.autoDelay(), 0.8f - 1e-6f);
        EXPECT_LE(clock.autoDelay(), 0.95f + 1e-6f);
        float elapsed = 0;
        while (!clock.Update(0.01f, 10.0f, true).ranOut) elapsed += 0.01f;
        EXPECT_GE(elapsed, 0.5f - 0.02f);
        EXPECT_LE(elapsed, 2.0f + 0.02f);
    }
}

TEST(AutoPlay, FourRunOutsInARowSwitchItOnAndATouchOff) {
    AutoPlay autoPlay;
    EXPECT_FALSE(autoPlay.CountRunOut());
    EXPECT_FALSE(autoPlay.CountRunOut());
    EXPECT_FALSE(autoPlay.CountRunOut());
    EXPECT_TRUE(autoPlay.CountRunOut());
    EXPECT_TRUE(autoPlay.on());
    EXPECT_FALSE(autoPlay.CountRunOut()) << "already on";
    // Reset tells whether automatic play was on, so a second call returns false.
    EXPECT_TRUE(autoPlay.Reset());
    EXPECT_FALSE(autoPlay.on());
    EXPECT_EQ(autoPlay.count(), 0);
    EXPECT_FALSE(autoPlay.Reset());
}

TEST(MatchFlow, EveryFinisherIsPlacedUntilOneSeatIsLeft) {
    Position pos = Position::Start(Mode::Classic, 0, {0, 1, 2, 3});
    MatchFlow flow(pos, /*localSeat=*/0);

    // The finisher is whoever is in turn, so the seat must be set before each report.
    pos.currentSeat = 2;
    MatchFlow::Finish f = flow.FinishedGame();
    EXPECT_EQ(f.place, 1);
    EXPECT_FALSE(f.own);
    EXPECT_TRUE(f.passTurn);
    flow.PassTurn();
    EXPECT_EQ(pos.currentSeat, 3);

    pos.currentSeat = 0;
    f = flow.FinishedGame();
    EXPECT_EQ(f.place, 2);
    EXPECT_TRUE(f.own);
    EXPECT_TRUE(flow.iFinished());
    flow.PassTurn();
    EXPECT_EQ(pos.currentSeat, 1) << "finished seats are skipped";

    pos.currentSeat = 3;
    f = flow.FinishedGame();
    EXPECT_EQ(f.place, 3);
    EXPECT_TRUE(f.matchOver);
    EXPECT_FALSE(f.passTurn);
    // Seat 1 never finishes; as the last one left it is given place 4 as soon as the third seat is
    // done.
    EXPECT_EQ(flow.playersFinished(), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(pos.seats[1].place, 4);
    EXPECT_TRUE(flow.IsGameFinished());
    const int before = pos.currentSeat;
    flow.PassTurn();
    EXPECT_EQ(pos.currentSeat, before) << "nothing moves once the match is over";
}

TEST(MatchFlow, TwoSeatsEndWithTheFirstFinish) {
    Position pos = Position::Start(Mode::Quick, 0, SeatsForPlayers(2));
    MatchFlow flow(pos, 0);
    pos.currentSeat = 2;
    const MatchFlow::Finish f = flow.FinishedGame();
    EXPECT_TRUE(f.matchOver);
    EXPECT_EQ(flow.playersFinished(), (std::vector<int>{2, 0}));
}

TEST(MatchFlow, AStalledMatchPlacesTheRestByProgress) {
    Position pos = Position::Start(Mode::Quick, 0, {0, 1, 2});
    MatchFlow flow(pos, 0);
    pos.currentSeat = 1;
    flow.FinishedGame();
    // Only the path index is set, without listing the pawn on its square; that is enough for
    // ranking by progress, where 30 beats 20.
    pos.Pawn(MakePawn(2, 0)).currentPosition = 30;
    pos.Pawn(MakePawn(0, 0)).currentPosition = 20;
    flow.FinishStalled();
    EXPECT_EQ(flow.playersFinished(), (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(flow.IsGameFinished());
}

TEST(MatchFlow, ASeatThatLeavesTakesNoPlaceAndTheLastOneLeftWins) {
    Position pos = Position::Start(Mode::Classic, 0, {0, 1, 2});
    MatchFlow flow(pos, 0);
    pos.currentSeat = 1;
    SeatLeaves(pos, 1, nullptr);
    EXPECT_FALSE(flow.SeatLeft(1)) << "two seats still play";
    flow.PassTurn();
    EXPECT_EQ(pos.currentSeat, 2) << "the left seat is skipped";
    EXPECT_EQ(NextSeatInTurn(pos, 2), 0);
    SeatLeaves(pos, 2, nullptr);
    EXPECT_TRUE(flow.SeatLeft(2));
    EXPECT_TRUE(flow.IsGameFinished());
    EXPECT_EQ(flow.playersFinished(), (std::vector<int>{0}));
    EXPECT_EQ(pos.seats[0].place, 1);
    EXPECT_EQ(pos.seats[1].place, 0);
}

}  // namespace
}  // namespace ludo::match
