/*
 * Checks the turn rules on small hand-built positions: what a roll allows, which pawn moves
 * without a tap, who plays next and when a match can no longer go on. Most tests use a Fixture,
 * which holds a position and a turn state: they place pawns, roll a given number and read the
 * decision. A roll leaves its result in the turn state for the calls after it, so the order of
 * calls within a test matters.
 */
#include "game/match/TurnRules.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/match/Fixture.h"

namespace ludo::match {
namespace {

using testing::Fixture;

TEST(HighlightPawnsToMove, ThirdSixInARowEndsTheTurnWithoutAMove) {
    Fixture f(Mode::Classic);
    f.Put(0, 0, 10).Put(0, 1, 20);
    BeginTurn(f.turn);
    // Both pawns can use a six, so the first two rolls wait for a tap. Each move of pawn 0, from
    // 10 to 16 and then to 22, earns another roll, and the second six alone sets secondSixInARow.
    for (int roll = 1; roll <= 2; ++roll) {
        const HighlightDecision d = f.Roll(6);
        EXPECT_EQ(d.outcome, HighlightOutcome::WaitForTap) << "six number " << roll;
        EXPECT_EQ(d.secondSixInARow, roll == 2);
        EXPECT_EQ(f.Move(0).next, TurnContinuation::RollAgain);
    }
    const HighlightDecision third = f.Roll(6);
    EXPECT_EQ(third.outcome, HighlightOutcome::EndTurnThreeSixes);
    EXPECT_EQ(third.movable, 0);
    EXPECT_FALSE(f.turn.nextShotPossible);
}

TEST(HighlightPawnsToMove, AnyOtherNumberResetsTheSixes) {
    Fixture f(Mode::Classic);
    f.Put(0, 0, 10);
    BeginTurn(f.turn);
    const int rolls[] = {6, 3, 6};
    // The 3 sets the count back to 0, so the six after it is a first six again, not a second.
    const int expectedSixes[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        f.Roll(rolls[i]);
        EXPECT_EQ(f.turn.SixStepsCount, expectedSixes[i]) << "after roll " << i + 1;
    }
}

TEST(HighlightPawnsToMove, WhoMovesAndHow) {
    struct Case {
        const char* name;
        bool computer;
        std::function<void(Fixture&)> setup;
        int roll;
        HighlightOutcome outcome;
        int pawn;  // -1: none
        bool withDelay;
        // Bit i stands for pawn i: 0b0100 is pawn 2 alone, 0b0011 is pawns 0 and 1.
        std::uint8_t movable;
    };
    // Home is index 56, so a pawn on 54 cannot use a six, which would carry it to 60. In the
    // computer's choice, 20 + 3 and 30 + 3 both land on a yellow pawn for 500 points, and the
    // lower pawn number wins the tie. For a block, the decision names the pawn that was passed
    // first to Block.
    const Case cases[] = {
        {"nothing movable", false, [](Fixture&) {}, 3, HighlightOutcome::EndTurnNoMove, -1, false, 0},
        {"a six with nothing movable loses its roll", false,
         [](Fixture& f) { f.Put(0, 0, kHomeIndex).Put(0, 1, kHomeIndex).Put(0, 2, kHomeIndex).Put(0, 3, 54); },
         6, HighlightOutcome::EndTurnNoMove, -1, false, 0},
        {"one pawn moves by itself", false, [](Fixture& f) { f.Put(0, 2, 10); }, 3,
         HighlightOutcome::MoveOnlyPawn, 2, false, 0b0100},
        {"one pawn of a computer waits a delay", true, [](Fixture& f) { f.Put(0, 2, 10); }, 3,
         HighlightOutcome::MoveOnlyPawn, 2, true, 0b0100},
        {"a person chooses", false, [](Fixture& f) { f.Put(0, 0, 10).Put(0, 1, 20); }, 3,
         HighlightOutcome::WaitForTap, -1, false, 0b0011},
        {"a computer takes the first of the best", true,
         // scores 0 (from track 11), 500 (onto yellow's pawn), 500 (onto yellow's other pawn)
         [](Fixture& f) { f.Put(0, 0, 11).Put(0, 1, 20).OnTrack(2, 0, 23).Put(0, 2, 30).OnTrack(2, 1, 33); },
         3, HighlightOutcome::ComputerChoice, 1, true, 0b0111},
        {"the two halves of one block move at once", false,
         [](Fixture& f) { f.Put(0, 0, 14).Put(0, 1, 14).Block(0, 1, 0); }, 4,
         HighlightOutcome::MoveBlock, 1, false, 0b0011},
        {"a computer's block moves without a delay", true,
         [](Fixture& f) { f.Put(0, 0, 14).Put(0, 1, 14).Block(0, 0, 1); }, 4,
         HighlightOutcome::MoveBlock, 0, false, 0b0011},
        {"six with all pawns in the yard: the first comes out", true, [](Fixture&) {}, 6,
         HighlightOutcome::ComputerChoice, 0, true, 0b1111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case runs in Master because the block cases need a mode with blocks. A new fixture
        // each time keeps the pawns and the count of sixes of one case out of the next.
        Fixture f(Mode::Master);
        c.setup(f);
        if (c.computer) f.Computer(0);
        const HighlightDecision d = f.Roll(c.roll);
        EXPECT_EQ(d.outcome, c.outcome);
        EXPECT_EQ(d.pawn, c.pawn < 0 ? kNoPawn : MakePawn(0, c.pawn));
        EXPECT_EQ(d.withDelay, c.withDelay);
        EXPECT_EQ(d.movable, c.movable);
    }
}

TEST(AutoMovePawn, FollowsTheLastCheck) {
    Fixture f(Mode::Classic);
    f.Put(0, 0, 10).Put(0, 1, 52);  // pawn 1 reaches home with a 4: 1000 beats 0
    // The roll stores its check in f.turn, and AutoMovePawn chooses from that, so it has to come
    // after the roll. Pawn 1 goes from 52 to 56, which is home.
    f.Roll(4);
    EXPECT_EQ(AutoMovePawn(f.pos, f.turn), MakePawn(0, 1));

    Fixture none(Mode::Classic);
    none.Roll(2);
    EXPECT_EQ(AutoMovePawn(none.pos, none.turn), kNoPawn);
}

TEST(NextBotDelay, TakesTheDelayAfterTheCountAndCountsIt) {
    TurnState turn;
    // The counter goes up before it picks a delay: 1 gives 1.1, 2 gives 1.2, and 3 comes round to
    // the first entry, 1.0. The counter itself keeps growing.
    const float delays[] = {1.0f, 1.1f, 1.2f};
    EXPECT_FLOAT_EQ(NextBotDelay(turn, delays), 1.1f);
    EXPECT_FLOAT_EQ(NextBotDelay(turn, delays), 1.2f);
    EXPECT_FLOAT_EQ(NextBotDelay(turn, delays), 1.0f);
    EXPECT_EQ(turn.botCounter, 3);
}

TEST(NextSeatInTurn, SkipsFinishedAndLeftSeatsAndWraps) {
    Position pos = Position::Start(Mode::Classic, 0, {0, 1, 2, 3});
    EXPECT_EQ(NextSeatInTurn(pos, 0), 1);
    EXPECT_EQ(NextSeatInTurn(pos, 3), 0);
    pos.seats[1].finished = true;
    pos.seats[2].left = true;
    EXPECT_EQ(NextSeatInTurn(pos, 0), 3);
    pos.seats[3].finished = true;
    EXPECT_EQ(NextSeatInTurn(pos, 0), 0) << "the only seat left plays on";
    pos.seats[0].finished = true;
    // With every seat finished or left there is no one to return, not even the seat that asked.
    EXPECT_EQ(NextSeatInTurn(pos, 0), -1);

    Position two = Position::Start(Mode::Classic, 0, SeatsForPlayers(2));
    EXPECT_EQ(NextSeatInTurn(two, 0), 2);
    EXPECT_EQ(NextSeatInTurn(two, 2), 0);
}

TEST(IsStalled, NobodyCanEverMoveAgain) {
    // Quick: neither seat has captured, so nobody may enter a home column; each seat's pawns wait
    // in pairs at the end of the track, where nobody can capture them.
    Fixture f(Mode::Quick);
    f.Put(0, 0, 50).Put(0, 1, 50).Put(0, 2, 50);
    f.Put(2, 0, 50).Put(2, 1, 50).Put(2, 2, 50).Put(2, 3, 50);
    EXPECT_FALSE(IsStalled(f.pos)) << "a pawn in a yard can still come out";

    Fixture g(Mode::Quick);
    for (int seat : {0, 2}) g.Put(seat, 0, 50).Put(seat, 1, 50).Put(seat, 2, 50).Put(seat, 3, 50);
    EXPECT_TRUE(IsStalled(g.pos));
    // One seat with the right to enter home is enough to go on: from 50 its pawns can use any
    // roll, as even a six stops exactly on 56. Seat 0 stays stuck all the same.
    g.pos.seats[2].canEnterHome = true;
    EXPECT_FALSE(IsStalled(g.pos));
}

TEST(RankStalledSeats, MorePawnsHomeThenMoreProgress) {
    Position pos = Position::Start(Mode::Quick, 0, {0, 1, 2, 3});
    pos.currentSeat = 1;
    pos.Pawn(MakePawn(3, 0)).currentPosition = kHomeIndex;
    pos.Pawn(MakePawn(2, 0)).currentPosition = 40;
    pos.Pawn(MakePawn(0, 0)).currentPosition = 40;
    // A finished seat already has its place, so the ranking leaves it out.
    pos.seats[1].finished = true;
    // Seats 0 and 2 tie on progress: seat order from the seat in turn (1) puts 2 first.
    EXPECT_EQ(RankStalledSeats(pos), (std::vector<int>{3, 2, 0}));
}

}  // namespace
}  // namespace ludo::match
