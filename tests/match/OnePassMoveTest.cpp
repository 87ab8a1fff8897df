#include <gtest/gtest.h>

#include <string>

#include "game/match/PawnRules.h"
#include "game/match/Random.h"
#include "game/match/TurnRules.h"
#include "tests/match/Fixture.h"

// The simulator and the search move through the one-pass move and the movable-pawn mask; the
// match screen through BeginMove, MoveFinished and CheckIfCanMove. Both must be the same rules.
namespace ludo::match {
namespace {

using testing::Fixture;

// The screen's two steps, for a pawn without a block partner.
MoveEnd TwoStepMove(Position& pos, TurnState& turn, PawnId mover) {
    const MoveStart start = BeginMove(pos, turn, mover);
    EXPECT_EQ(start.partner, kNoPawn);
    return MoveFinished(pos, turn, mover, /*decidesHere=*/true);
}

std::string Describe(const MoveEnd& e) {
    std::string s = std::string(ContinuationName(e.next)) + " captured";
    for (int i = 0; i < e.capturedCount; ++i) s += " " + std::to_string(e.captured[i]);
    return s + " home " + std::to_string(e.countedHome) + (e.arrivedHome ? "+" : "-") + " block " +
           std::to_string(e.blockFormedWith) + (e.blockDissolved ? " dissolved" : "");
}

void ExpectSameTurn(const TurnState& a, const TurnState& b) {
    EXPECT_EQ(a.Steps, b.Steps);
    EXPECT_EQ(a.nextShotPossible, b.nextShotPossible);
    EXPECT_EQ(a.SixStepsCount, b.SixStepsCount);
}

// Random matches of every mode and seat count: on every roll the mask agrees with the pawn check
// of each pawn, and every move of a pawn outside a block, made in one pass, leaves the position,
// the turn and the move's outcome exactly as the two steps do (in Master: captures of blocks,
// blocks formed in the order of arrival).
TEST(OnePassMove, AgreesWithTheScreensTwoStepsAlongRandomMatches) {
    int compared = 0, captures = 0, crowded = 0, arrivals = 0, withBlocks = 0, barredMasks = 0,
        blocksFormed = 0;
    for (Mode mode : {Mode::Classic, Mode::Quick, Mode::Master}) {
        for (int players : {2, 3, 4}) {
            for (std::uint64_t n = 0; n < 40; ++n) {
                SeededRandom random(SeriesSeed(314, n));
                Position pos =
                    Position::Start(mode, static_cast<int>(n % 4), SeatsForPlayers(players));
                for (SeatState& s : pos.seats) s.isComputer = true;
                TurnState turn;
                for (int rolls = 0; rolls < 3000 && SeatsStillPlaying(pos) > 1; ++rolls) {
                    bool blocks = false;
                    for (PawnId q = 0; q < kSeatCount * kPawnsPerSeat; ++q)
                        blocks = blocks || pos.InBlock(q);
                    withBlocks += blocks;
                    for (int steps = 1; steps <= 6; ++steps) {
                        unsigned expected = 0;
                        for (int i = 0; i < kPawnsPerSeat; ++i)
                            expected |= static_cast<unsigned>(CheckIfCanMove(
                                            pos, MakePawn(pos.currentSeat, i), steps))
                                        << i;
                        ASSERT_EQ(MovablePawnMask(pos, steps), expected)
                            << ModeName(mode) << " roll " << steps;
                        if (blocks) {
                            // A pawn on the board that could reach by arithmetic, refused by a
                            // block.
                            for (int i = 0; i < kPawnsPerSeat; ++i) {
                                const int at =
                                    pos.Pawn(MakePawn(pos.currentSeat, i)).currentPosition;
                                barredMasks +=
                                    at != kYard && !pos.InBlock(MakePawn(pos.currentSeat, i)) &&
                                    at + steps <= kLastTrackIndex && !(expected >> i & 1u);
                            }
                        }
                    }
                    BeginRoll(turn);
                    const HighlightDecision d =
                        FindMovablePawns(pos, turn, UniformRange(random, 1, 7));
                    PawnId p = d.pawn;
                    if (d.outcome == HighlightOutcome::ComputerChoice)
                        p = turn.botPawns[UniformRange(random, 0, turn.botPawnCount)];
                    if (p == kNoPawn) {
                        FollowTurn(pos, turn, TurnContinuation::EndTurnAfterDelay);
                        continue;
                    }
                    MoveEnd end;
                    if (pos.InBlock(p)) {
                        end = MakeWholeMove(pos, turn, p, true);
                    } else {
                        Position twoStepPos = pos;
                        TurnState twoStepTurn = turn;
                        const MoveEnd expected = TwoStepMove(twoStepPos, twoStepTurn, p);
                        end = MakeWholeMove(pos, turn, p, true);
                        ASSERT_EQ(Describe(end), Describe(expected)) << ModeName(mode);
                        ASSERT_TRUE(pos == twoStepPos) << ModeName(mode);
                        ExpectSameTurn(turn, twoStepTurn);
                        ++compared;
                        captures += end.capturedCount > 0;
                        crowded += pos.squares[pos.SquareOf(p)].count >= 3;
                        arrivals += end.arrivedHome;
                        blocksFormed += end.blockFormedWith != kNoPawn;
                    }
                    FollowTurn(pos, turn, end.next);
                }
            }
        }
    }
    // The walk met what it is meant to compare.
    EXPECT_GT(compared, 50000);
    EXPECT_GT(captures, 1000);
    EXPECT_GT(crowded, 100);
    EXPECT_GT(withBlocks, 10000);
    EXPECT_GT(blocksFormed, 300);
    EXPECT_GT(barredMasks, 1000);
    EXPECT_GT(arrivals, 1000);
}

// A crowded square: a pair of seat 1 (safe outside Master), one pawn each of seats 2 and 3. Seat
// 0 lands there: the two lone pawns go home, latest arrival first; the pair stays in its order.
TEST(OnePassMove, CapturesTheLonePawnsOfACrowdedSquareAsTheTwoStepsDo) {
    for (Mode mode : {Mode::Classic, Mode::Quick}) {
        Fixture f(mode, {0, 1, 2, 3});
        f.OnTrack(1, 0, 20).OnTrack(3, 0, 20).OnTrack(1, 1, 20).OnTrack(2, 0, 20).OnTrack(0, 0, 17);
        f.Roll(3);
        Fixture twoSteps = f;
        const MoveEnd expected = TwoStepMove(twoSteps.pos, twoSteps.turn, MakePawn(0, 0));
        const MoveEnd end = f.Move(0);
        EXPECT_EQ(Describe(end), Describe(expected));
        ASSERT_EQ(end.capturedCount, 2);
        EXPECT_EQ(end.captured[0], MakePawn(2, 0));
        EXPECT_EQ(end.captured[1], MakePawn(3, 0));
        const SquarePawns& there = f.pos.squares[20];
        ASSERT_EQ(there.count, 3);
        EXPECT_EQ(there.pawns[0], MakePawn(1, 0));
        EXPECT_EQ(there.pawns[1], MakePawn(1, 1));
        EXPECT_EQ(there.pawns[2], MakePawn(0, 0));
        EXPECT_TRUE(f.pos == twoSteps.pos);
        EXPECT_EQ(end.next, TurnContinuation::RollAgain) << "a capture earns a roll";
        EXPECT_TRUE(f.pos.seats[0].canEnterHome);
    }
}

// Master: a loose pawn, a block and another loose pawn of seat 1 between two loose pawns of seat
// 0. Seat 0's pawn lands there: all three of seat 1 go home (the block's halves together, latest
// arrival first), and the mover forms a block with the later of its own loose pawns.
TEST(OnePassMove, InMasterCapturesABlockAndJoinsTheLatestOwnPawnAsTheTwoStepsDo) {
    Fixture f(Mode::Master, {0, 1});
    f.OnTrack(0, 1, 20).OnTrack(1, 0, 20).OnTrack(1, 1, 20).OnTrack(1, 2, 20).Block(1, 1, 2);
    f.OnTrack(0, 2, 20).OnTrack(0, 0, 17);
    f.Roll(3);
    ASSERT_TRUE(f.CanMove(0, 0, 3)) << "the square's first pawn is in no block: it does not bar";
    Fixture twoSteps = f;
    const MoveEnd expected = TwoStepMove(twoSteps.pos, twoSteps.turn, MakePawn(0, 0));
    const MoveEnd end = f.Move(0);
    EXPECT_EQ(Describe(end), Describe(expected));
    ASSERT_EQ(end.capturedCount, 3);
    EXPECT_EQ(end.captured[0], MakePawn(1, 2));
    EXPECT_EQ(end.captured[1], MakePawn(1, 1));
    EXPECT_EQ(end.captured[2], MakePawn(1, 0));
    EXPECT_EQ(end.blockFormedWith, MakePawn(0, 2));
    EXPECT_TRUE(f.pos.Pawn(MakePawn(0, 0)).mainInJoint);
    EXPECT_FALSE(f.InBlock(1, 1)) << "a captured block is split";
    const SquarePawns& there = f.pos.squares[20];
    ASSERT_EQ(there.count, 3);
    EXPECT_EQ(there.pawns[0], MakePawn(0, 1));
    EXPECT_EQ(there.pawns[1], MakePawn(0, 2));
    EXPECT_EQ(there.pawns[2], MakePawn(0, 0));
    EXPECT_TRUE(f.pos == twoSteps.pos);
    ExpectSameTurn(f.turn, twoSteps.turn);
}

#ifndef NDEBUG
// The one-pass move asserts the whole-board check too.
TEST(OnePassMoveDeathTest, StopsADebugBuildOnABrokenPosition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Fixture f(Mode::Classic);
    f.Put(0, 0, 5).Put(2, 0, 10);
    f.pos.squares[f.pos.SquareOf(MakePawn(2, 0))].RemovePawn(MakePawn(2, 0));
    f.Roll(3);
    EXPECT_DEATH(MakeWholeMove(f.pos, f.turn, MakePawn(0, 0), true),
                 "broken position before a move: pawn 2:0 is on 0 squares");
}
#endif

}  // namespace
}  // namespace ludo::match
