#include "game/match/Position.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/match/PawnRules.h"
#include "tests/match/Fixture.h"

namespace ludo::match {
namespace {

using testing::Fixture;

// A position the rules could reach: Master, seat 0 with a block on path index 5 and a loose pawn,
// seat 2 with one pawn on the board.
Fixture Sound() {
    Fixture f(Mode::Master);
    f.Put(0, 0, 5).Put(0, 1, 5).Block(0, 0, 1).Put(0, 2, 20).Put(2, 0, 10);
    return f;
}

struct Corruption {
    const char* name;
    std::function<void(Position&)> apply;
    const char* message;  // part of what CheckInvariants says
};

const Corruption kCorruptions[] = {
    {"a pawn listed on a second square",
     [](Position& p) { p.squares[p.SquareAt(MakePawn(0, 2), 21)].AddPawn(MakePawn(0, 2)); },
     "pawn 0:2 listed on square"},
    {"a pawn missing from its square",
     [](Position& p) { p.squares[p.SquareOf(MakePawn(2, 0))].RemovePawn(MakePawn(2, 0)); },
     "pawn 2:0 is on 0 squares, expected 1"},
    {"a block partner that does not point back",
     [](Position& p) { p.Pawn(MakePawn(0, 0)).pawnInJoint = MakePawn(0, 2); },
     "has a block partner that does not point back"},
    {"a block with two main pawns", [](Position& p) { p.Pawn(MakePawn(0, 0)).mainInJoint = true; },
     "without exactly one main pawn"},
    {"more pawns counted home than there are", [](Position& p) { p.seats[2].finishedPawns = 1; },
     "seat 2 counts 1 pawns home but has 0"},
};

TEST(CheckInvariants, NamesTheFirstBrokenRule) {
    EXPECT_EQ(CheckInvariants(Sound().pos), std::nullopt);
    for (const Corruption& c : kCorruptions) {
        Fixture f = Sound();
        c.apply(f.pos);
        const auto broken = CheckInvariants(f.pos);
        ASSERT_TRUE(broken.has_value()) << c.name;
        EXPECT_NE(broken->find(c.message), std::string::npos) << c.name << ": " << *broken;
    }
}

// Between BeginMove and MoveFinished a travelling pawn stands on no square: allowed only for the
// pawn named as travelling.
TEST(CheckInvariants, OnlyTheNamedTravellingPawnMayBeOnNoSquare) {
    Fixture f = Sound();
    f.Roll(4);
    const MoveStart start = BeginMove(f.pos, f.turn, MakePawn(0, 1));
    ASSERT_EQ(start.partner, MakePawn(0, 0));
    EXPECT_TRUE(CheckInvariants(f.pos).has_value()) << "both halves are on their way";
    MoveFinished(f.pos, f.turn, start.partner, true);
    EXPECT_EQ(CheckInvariants(f.pos, start.mover), std::nullopt);
    EXPECT_TRUE(CheckInvariants(f.pos, start.partner).has_value())
        << "the mover is the one still travelling";
    MoveFinished(f.pos, f.turn, start.mover, true);
    EXPECT_EQ(CheckInvariants(f.pos), std::nullopt);
}

// Debug builds assert the check inside the move functions, so a broken position stops at the first
// move that meets it instead of spreading into later ones.
#ifndef NDEBUG
TEST(InvariantsDeathTest, TheMoveFunctionsStopADebugBuildOnABrokenPosition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Corruption& c : kCorruptions) {
        SCOPED_TRACE(c.name);
        Fixture f = Sound();
        c.apply(f.pos);
        f.Roll(6);
        EXPECT_DEATH(MakeWholeMove(f.pos, f.turn, MakePawn(0, 2), true),
                     std::string("broken position before a move: .*") + c.message);
    }
    // A caller that puts a travelling pawn down itself (as a screen could) is caught on arrival.
    Fixture f = Sound();
    f.Roll(6);
    const MoveStart start = BeginMove(f.pos, f.turn, MakePawn(0, 2));
    f.pos.squares[f.pos.SquareOf(start.mover)].AddPawn(start.mover);
    EXPECT_DEATH(MoveFinished(f.pos, f.turn, start.mover, true),
                 "broken position after a pawn's arrival: pawn 0:2");
}
#else
TEST(InvariantsDeathTest, TheMoveFunctionsStopADebugBuildOnABrokenPosition) {
    GTEST_SKIP() << "the move functions assert the check in debug builds only";
}
#endif

}  // namespace
}  // namespace ludo::match
