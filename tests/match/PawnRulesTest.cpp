#include "game/match/PawnRules.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/match/Fixture.h"

namespace ludo::match {
namespace {

using testing::Fixture;

// Seat 0 is red (start track 0), seat 2 yellow (start track 26) on an unturned board.

TEST(CheckIfCanMove, YardPawnLeavesOnlyWithASixEvenOntoAnOccupiedStart) {
    for (int steps = 1; steps <= 6; ++steps) {
        EXPECT_EQ(Fixture(Mode::Classic).CanMove(0, 0, steps), steps == 6) << steps;
    }
    // Yellow reaches track 0 at its own path index 26. None of the pawns here is joined, so none
    // of them bars the start.
    Fixture f(Mode::Master);
    f.OnTrack(2, 0, 0).OnTrack(2, 1, 0).Put(0, 1, 0);  // start square crowded by both seats
    EXPECT_TRUE(f.CanMove(0, 0, 6));
}

TEST(CheckIfCanMove, HomeNeedsTheExactCount) {
    Fixture f(Mode::Classic);
    // Index 53 is three short of home at 56, so a 4 would overshoot.
    f.Put(0, 0, kHomeIndex - 3);
    EXPECT_FALSE(f.CanMove(0, 0, 4));
    EXPECT_TRUE(f.CanMove(0, 0, 3));
    f.Roll(3);
    const MoveEnd end = f.Move(0);
    EXPECT_TRUE(end.arrivedHome);
    EXPECT_EQ(f.At(0, 0), kHomeIndex);
    EXPECT_EQ(end.next, TurnContinuation::RollAgain);  // a pawn home earns another roll
    // A finished pawn has no squares left, so every roll is refused.
    for (int steps = 1; steps <= 6; ++steps) EXPECT_FALSE(f.CanMove(0, 0, steps));
}

TEST(CheckIfCanMove, HomeColumnOpensWithTheFirstCapture) {
    struct Case {
        Mode mode;
        bool captured;
        bool expected;
    };
    const Case cases[] = {
        {Mode::Classic, false, true}, {Mode::Quick, false, false}, {Mode::Master, false, false},
        {Mode::Quick, true, true},    {Mode::Master, true, true},
    };
    for (const Case& c : cases) {
        Fixture f(c.mode);
        // From 48 a 2 reaches index 50, the last track square, while a 3 enters the home column at
        // 51.
        f.Put(0, 0, 48);
        if (c.captured) f.CanEnterHome(0);
        EXPECT_TRUE(f.CanMove(0, 0, 2)) << "the track up to its end stays open";
        EXPECT_EQ(f.CanMove(0, 0, 3), c.expected) << ModeName(c.mode) << " captured " << c.captured;
    }
}

TEST(CheckIfCanMove, NoLoosePawnLandsOnOrPassesABlockOfAnySeat) {
    for (int owner : {0, 2}) {
        Fixture f(Mode::Master);
        // The loose red pawn on track 2 faces a block on track 5: a 2 stops at 4, a 3 lands on the
        // block and a 5 would end at 7 behind it. Both owners are tried because a seat's own block
        // bars it just as another's does.
        f.OnTrack(0, 0, 2).OnTrack(owner, 2, 5).OnTrack(owner, 3, 5).Block(owner, 2, 3);
        EXPECT_TRUE(f.CanMove(0, 0, 2)) << "stopping short is fine";
        EXPECT_FALSE(f.CanMove(0, 0, 3)) << "landing on seat " << owner << "'s block";
        EXPECT_FALSE(f.CanMove(0, 0, 5)) << "passing seat " << owner << "'s block";
    }
}

TEST(CheckIfCanMove, TwoLoosePawnsOnASquareBarNothing) {
    // The first pawn on the square is loose: only a block in front bars.
    Fixture f(Mode::Master);
    // Same squares as in the block case but without joining the pair: standing together is not
    // enough to bar, only the joint link does.
    f.OnTrack(0, 0, 2).OnTrack(2, 0, 5).OnTrack(2, 1, 5);
    EXPECT_TRUE(f.CanMove(0, 0, 3));
    EXPECT_TRUE(f.CanMove(0, 0, 5));
}

TEST(CheckIfCanMove, BlockMovesHalfTheRollAndOnlyWithEvenRolls) {
    Fixture f(Mode::Master);
    f.Put(0, 0, 14).Put(0, 1, 14).Block(0, 0, 1);
    for (int steps : {1, 3, 5}) EXPECT_FALSE(f.CanMove(0, 0, steps)) << steps;
    // The question is put to the other half this time; either pawn of a block stands for both.
    for (int steps : {2, 4, 6}) EXPECT_TRUE(f.CanMove(0, 1, steps)) << steps;

    f.Roll(6);
    MoveStart start;
    // The move is made directly instead of through the fixture, whose helper does not pass on the
    // start record with the number of squares.
    const MoveEnd end = MakeWholeMove(f.pos, f.turn, MakePawn(0, 0), true, &start);
    EXPECT_EQ(start.squares, 3);
    // The move overwrites the rolled 6 with the halved 3, so code running afterwards cannot tell
    // from Steps that a six was rolled.
    EXPECT_EQ(f.turn.Steps, 3);
    EXPECT_EQ(f.At(0, 0), 17);
    EXPECT_EQ(f.At(0, 1), 17);
    EXPECT_TRUE(f.InBlock(0, 0));
    EXPECT_EQ(end.next, TurnContinuation::RollAgain);  // the six still gives another roll
}

TEST(CheckIfCanMove, OnlyAnotherSeatsBlockCanBeLandedOnByABlock) {
    Fixture other(Mode::Master);
    other.OnTrack(0, 0, 10).OnTrack(0, 1, 10).Block(0, 0, 1);
    other.OnTrack(2, 0, 12).OnTrack(2, 1, 12).Block(2, 0, 1);
    // A block covers half the roll, so a 4 takes it from track 10 to track 12.
    EXPECT_TRUE(other.CanMove(0, 0, 4));
    other.Roll(4);
    const MoveEnd end = other.Move(0);
    EXPECT_EQ(end.capturedCount, 2);
    EXPECT_EQ(other.At(2, 0), kYard);
    EXPECT_EQ(other.At(2, 1), kYard);
    // A captured block must also lose its link, or the pawns would still count as joined in the
    // yard.
    EXPECT_FALSE(other.InBlock(2, 0));
    EXPECT_TRUE(other.pos.seats[0].canEnterHome);

    Fixture own(Mode::Master);
    own.OnTrack(0, 0, 10).OnTrack(0, 1, 10).Block(0, 0, 1);
    // Same distance as before, but the block in the way belongs to the mover's own seat.
    own.OnTrack(0, 2, 12).OnTrack(0, 3, 12).Block(0, 2, 3);
    EXPECT_FALSE(own.CanMove(0, 0, 4));
}

TEST(Captures, WhoIsSentHome) {
    // Red lands on track 5 with a 2 from track 3; `before` is the square's order of arrival.
    struct Case {
        const char* name;
        Mode mode;
        std::vector<int> seats;
        std::vector<std::pair<int, int>> before;  // (seat, pawn) on track 5
        // Captures are reported from the latest arrival back to the earliest, so this list runs
        // against the order of `before`.
        std::vector<std::pair<int, int>> sentHome;
    };
    // Outside master mode two pawns of one seat protect each other just by sharing the square. In
    // master they need to be joined, so the loose pair is sent home. A pair does not cover a third
    // seat's lone pawn beside it.
    const Case cases[] = {
        {"lone pawn", Mode::Classic, {0, 2}, {{2, 0}}, {{2, 0}}},
        {"two loose pawns of one seat, classic", Mode::Classic, {0, 2}, {{2, 0}, {2, 1}}, {}},
        {"two loose pawns of one seat, quick", Mode::Quick, {0, 2}, {{2, 0}, {2, 1}}, {}},
        {"two loose pawns of one seat, master", Mode::Master, {0, 2}, {{2, 0}, {2, 1}}, {{2, 1}, {2, 0}}},
        {"two seats alone each", Mode::Classic, {0, 1, 2}, {{1, 0}, {2, 0}}, {{2, 0}, {1, 0}}},
        {"a pair keeps, a lone one goes", Mode::Classic, {0, 1, 2}, {{2, 0}, {2, 1}, {1, 0}}, {{1, 0}}},
        {"own pawn stays", Mode::Classic, {0, 2}, {{0, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.mode, c.seats);
        f.OnTrack(0, 0, 3);
        for (auto [seat, pawn] : c.before) f.OnTrack(seat, pawn, 5);
        f.Roll(2);
        const MoveEnd end = f.Move(0);
        // Must stop the test on a mismatch, because the loop below indexes the captured list by
        // the expected size.
        ASSERT_EQ(end.capturedCount, static_cast<int>(c.sentHome.size()));
        for (std::size_t i = 0; i < c.sentHome.size(); ++i) {
            EXPECT_EQ(end.captured[i], MakePawn(c.sentHome[i].first, c.sentHome[i].second));
            EXPECT_EQ(f.At(c.sentHome[i].first, c.sentHome[i].second), kYard);
        }
        // The flag is set by a capture in classic mode too, although the home column is open there
        // anyway.
        EXPECT_EQ(f.pos.seats[0].canEnterHome, !c.sentHome.empty());
        EXPECT_EQ(end.next, c.sentHome.empty() ? TurnContinuation::EndTurnAfterDelay
                                               : TurnContinuation::RollAgain);
    }
}

TEST(Captures, NoneOnASafeSquare) {
    Fixture f(Mode::Master);
    // The path index can stand in for a track square only because red's path begins at track 0.
    f.OnTrack(0, 0, 6).OnTrack(2, 0, kStarPathIndex);  // red's star square
    f.Roll(2);
    const MoveEnd end = f.Move(0);
    EXPECT_EQ(end.capturedCount, 0);
    EXPECT_EQ(f.pos.squares[kStarPathIndex].count, 2);
}

TEST(Captures, ACaptureWithASixStillGivesOneMoreRoll) {
    Fixture f(Mode::Classic);
    // From track 1 a 6 lands exactly on the yellow pawn at 7. Both the six and the capture earn a
    // roll, but they set one flag and do not add up.
    f.OnTrack(0, 0, 1).OnTrack(2, 0, 7);
    f.Roll(6);
    const MoveEnd end = f.Move(0);
    EXPECT_EQ(end.capturedCount, 1);
    EXPECT_EQ(end.next, TurnContinuation::RollAgain);
    EXPECT_TRUE(f.turn.nextShotPossible);
}

TEST(Blocks, FormOnlyInMasterWithTheArrivingPawnAsMain) {
    for (Mode mode : {Mode::Classic, Mode::Quick, Mode::Master}) {
        Fixture f(mode);
        // Pawn 1 goes from 3 to 5 and becomes the main pawn because it arrived second.
        f.Put(0, 0, 5).Put(0, 1, 3);
        f.Roll(2);
        const MoveEnd end = f.Move(1);
        EXPECT_EQ(end.blockFormedWith != kNoPawn, mode == Mode::Master) << ModeName(mode);
        EXPECT_EQ(f.InBlock(0, 1), mode == Mode::Master);
        EXPECT_EQ(f.pos.Pawn(MakePawn(0, 1)).mainInJoint, mode == Mode::Master);
    }
}

TEST(Blocks, ANewPawnNeverJoinsAPawnThatIsAlreadyInABlock) {
    // Order of arrival on track 5: loose pawn 0, then the block 1+2. Pawn 3 arrives last.
    Fixture f(Mode::Master);
    // Pawn 3 has to pick pawn 0. Joining it to pawn 1 or 2 would leave a partner pointing at a
    // pawn that no longer points back.
    f.Put(0, 0, 5).Put(0, 1, 5).Put(0, 2, 5).Block(0, 1, 2).Put(0, 3, 3);
    f.Roll(2);
    const MoveEnd end = f.Move(3);
    EXPECT_EQ(end.blockFormedWith, MakePawn(0, 0));
    EXPECT_EQ(f.pos.Pawn(MakePawn(0, 1)).pawnInJoint, MakePawn(0, 2));
}

TEST(Blocks, DissolveOnASafeSquare) {
    // A block on track 5 moves 3 squares with a 6 onto red's star square. Which half was tapped and
    // who sits in the seat decide how the turn goes on.
    struct Case {
        const char* name;
        int mover;  // pawn 0 is the partner, pawn 1 the main
        bool computer;
        TurnContinuation next;
    };
    // All three cases play the same move from the same squares, so only the tapped half and the
    // computer flag can change how the turn continues.
    const Case cases[] = {
        {"partner tapped: its own arrival goes on with the six's roll", 0, false,
         TurnContinuation::RollAgain},
        {"main tapped by a person: the clock ends the turn", 1, false, TurnContinuation::WaitForTimer},
        {"main chosen by a computer: goes on as with the partner", 1, true, TurnContinuation::RollAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(Mode::Master);
        f.Put(0, 0, 5).Put(0, 1, 5).Block(0, 0, 1).Put(0, 2, 20).Put(0, 3, 30);
        if (c.computer) f.Computer(0);
        f.Roll(6);
        const MoveEnd end = f.Move(c.mover);
        EXPECT_TRUE(end.blockDissolved);
        // Both halves are checked since the link is stored on each pawn; clearing one side alone
        // would leave a half-joined pair.
        EXPECT_FALSE(f.InBlock(0, 0));
        EXPECT_FALSE(f.InBlock(0, 1));
        EXPECT_EQ(f.At(0, 0), kStarPathIndex);
        EXPECT_EQ(end.next, c.next);
    }
}

TEST(Home, ABlockArrivingHomeCountsBothPawns) {
    Fixture f(Mode::Master);
    f.Put(0, 0, 53).Put(0, 1, 53).Block(0, 0, 1).CanEnterHome(0);
    // From 55 only a 1 fits, so the block is the sole choice and the roll is decided without a
    // tap.
    f.Put(0, 2, 55).Put(0, 3, 55);  // too close to home to move a six
    const HighlightDecision d = f.Roll(6);
    ASSERT_EQ(d.outcome, HighlightOutcome::MoveBlock);
    EXPECT_EQ(d.pawn, MakePawn(0, 0)) << "the half that is not the main pawn moves";
    const MoveEnd end = f.Move(0);
    // Half of the 6 takes the block from 53 to 56, and each of its two pawns counts.
    EXPECT_EQ(end.countedHome, 2);
    EXPECT_EQ(f.pos.seats[0].finishedPawns, 2);
    EXPECT_EQ(end.next, TurnContinuation::RollAgain);
}

TEST(Home, PawnsAtHomeNeverBarTheRest) {
    Fixture f(Mode::Master);
    f.Put(0, 0, 53).Put(0, 1, 53).Block(0, 0, 1).CanEnterHome(0);
    f.Roll(6);
    f.Move(0);
    // Placed only now, after the block has gone home, so that two finished pawns already stand on
    // the square this one will reach with a 6.
    f.Put(0, 2, 50);
    EXPECT_TRUE(f.CanMove(0, 2, 6));
    f.Roll(6);
    const MoveEnd end = f.Move(2);
    EXPECT_TRUE(end.arrivedHome);
    EXPECT_EQ(end.blockFormedWith, kNoPawn) << "finished pawns form nothing";
    EXPECT_EQ(f.pos.seats[0].finishedPawns, 3);
}

TEST(Home, SeatFinishesWithTheNumberItsModeAsks) {
    for (Mode mode : {Mode::Classic, Mode::Quick, Mode::Master}) {
        Fixture f(mode);
        // Quick mode ends with two pawns home, the others with four.
        const int needed = mode == Mode::Quick ? 2 : 4;
        // Leaves exactly one pawn missing. The fixture counts each pawn it puts on the home
        // square, so the arrival below completes the number.
        for (int i = 0; i + 1 < needed; ++i) f.Put(0, i, kHomeIndex);
        f.Put(0, needed - 1, kHomeIndex - 2).CanEnterHome(0);
        f.Roll(2);
        EXPECT_EQ(f.Move(needed - 1).next, TurnContinuation::SeatFinished) << ModeName(mode);
    }
}

TEST(Home, OnlyTheDecidingDeviceCountsArrivals) {
    Fixture f(Mode::Classic);
    f.Put(0, 0, kHomeIndex - 2);
    f.Roll(2);
    // A device that does not decide still moves the pawn and reports the arrival, but leaves the
    // count alone and waits instead of granting a roll.
    const MoveEnd end = f.Move(0, /*decidesHere=*/false);
    EXPECT_TRUE(end.arrivedHome);
    EXPECT_EQ(end.countedHome, 0);
    EXPECT_EQ(end.next, TurnContinuation::WaitForTimer);
}

TEST(GetMoveScore, FirstMatchingRuleWins) {
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(Fixture&)> setup;
        int pawn, steps, expected;
    };
    // Order matters where two rules fit. Moving 5 from index 8 goes from a star square to blue's
    // start at 13, and the penalty of -100 for leaving a safe square wins over the 400 for
    // reaching one.
    const Case cases[] = {
        {"yard with a six", Mode::Classic, [](Fixture&) {}, 0, 6, 300},
        {"yard without a six", Mode::Classic, [](Fixture&) {}, 0, 3, 0},
        {"quick, home open", Mode::Quick, [](Fixture& f) { f.Put(0, 0, 3).CanEnterHome(0); }, 0, 1, 500},
        {"exactly home", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 52); }, 0, 4, 1000},
        {"block exactly home", Mode::Master,
         [](Fixture& f) { f.Put(0, 0, 53).Put(0, 1, 53).Block(0, 0, 1).CanEnterHome(0); }, 0, 6, 1000},
        {"onto a safe square", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 5); }, 0, 3, 400},
        {"onto an own pawn", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 2).Put(0, 1, 4); }, 0, 2, 700},
        {"onto another seat's pawn", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 2).OnTrack(2, 0, 4); },
         0, 2, 500},
        {"from a safe square", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 0); }, 0, 2, -100},
        {"safe to safe", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 8); }, 0, 5, -100},
        {"nothing special", Mode::Classic, [](Fixture& f) { f.Put(0, 0, 2); }, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Fixture f(c.mode);
        c.setup(f);
        // Scoring takes the steps as an argument, so no roll is needed beforehand.
        EXPECT_EQ(f.Score(0, c.pawn, c.steps), c.expected) << c.name;
    }
}

TEST(SeatLeaves, ItsPawnsGoHomeAndTheBoardStaysWhole) {
    // A Master seat with a block, a loose pawn beside another seat's pawn and one pawn home.
    Fixture f(Mode::Master, {0, 1, 2});
    f.Put(1, 0, 10).Put(1, 1, 10).Block(1, 0, 1).Put(1, 2, 20).Put(1, 3, kHomeIndex).Put(2, 0, 3);
    f.pos.seats[1].canEnterHome = true;
    ASSERT_FALSE(CheckInvariants(f.pos).has_value());
    int sent = 0;
    const auto home = SeatLeaves(f.pos, 1, &sent);
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(home[0], MakePawn(1, 0));
    EXPECT_TRUE(f.pos.seats[1].left);
    EXPECT_EQ(f.pos.seats[1].finishedPawns, 0);
    for (int i = 0; i < kPawnsPerSeat; ++i) {
        EXPECT_EQ(f.pos.Pawn(MakePawn(1, i)).currentPosition, kYard);
        EXPECT_FALSE(f.pos.InBlock(MakePawn(1, i)));
    }
    EXPECT_EQ(f.pos.Pawn(MakePawn(2, 0)).currentPosition, 3) << "other seats keep their pawns";
    EXPECT_EQ(CheckInvariants(f.pos), std::nullopt);
    SeatLeaves(f.pos, 1, &sent);
    EXPECT_EQ(sent, 0) << "a seat leaves once";

    // A seat that had finished keeps its pawns home.
    Fixture done(Mode::Quick);
    done.Put(2, 0, kHomeIndex).Put(2, 1, kHomeIndex);
    done.pos.seats[2].finished = true;
    SeatLeaves(done.pos, 2, &sent);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(done.pos.seats[2].finishedPawns, 2);
    EXPECT_EQ(CheckInvariants(done.pos), std::nullopt);
}

}  // namespace
}  // namespace ludo::match
