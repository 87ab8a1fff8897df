#include <gtest/gtest.h>

#include <functional>

#include "game/match/Evaluate.h"
#include "game/match/HeadlessMatch.h"
#include "game/match/Search.h"
#include "tests/match/Fixture.h"

namespace ludo::match {
namespace {

using testing::Fixture;

// Seat 0 is red (start track 0), seat 2 yellow (start track 26); track squares 0, 8, 13, 21, 26,
// 34, 39 and 47 are safe. Each case is a roll of red's with one clearly right move, and the pawn
// the built-in scoring would take instead where it differs.
struct Clear {
    const char* name;
    std::function<void(Fixture&)> build;
    Mode mode;
    int roll;
    int expected;  // red's pawn
    int builtIn;   // what the fixed scoring picks
};

const Clear kClear[] = {
    {"the capture that takes away the threat to a pawn, over joining an own pawn",
     [](Fixture& f) {
         f.OnTrack(0, 0, 20).OnTrack(0, 1, 16).OnTrack(0, 2, 30).OnTrack(0, 3, 32);
         f.OnTrack(2, 0, 18);  // two behind red's pawn 0
     },
     Mode::Classic, 2, 1, 2},
    {"a square out of reach over one two squares ahead of a yellow pawn",
     [](Fixture& f) {
         f.OnTrack(0, 0, 40).OnTrack(0, 1, 10);
         f.OnTrack(2, 0, 42);
     },
     Mode::Classic, 4, 1, 0},
    {"the star square for a threatened pawn far along",
     [](Fixture& f) {
         f.OnTrack(0, 0, 10).OnTrack(0, 1, 45);
         f.OnTrack(2, 0, 43);  // two behind red's pawn 1
     },
     Mode::Classic, 2, 1, 1},
    {"the move that completes a block of two threatened pawns, over a safe square",
     [](Fixture& f) {
         f.OnTrack(0, 0, 15).OnTrack(0, 1, 19).OnTrack(0, 2, 30);
         f.OnTrack(2, 0, 12);  // three behind red's pawn 0, seven behind pawn 1
     },
     Mode::Master, 4, 0, 0},
    {"in Quick, the first capture (it opens the home column) over a safe square",
     [](Fixture& f) {
         f.OnTrack(0, 0, 45).OnTrack(0, 1, 4).OnTrack(0, 2, 50);
         f.OnTrack(2, 0, 49);
     },
     Mode::Quick, 4, 0, 0},
};

TEST(HardLevel, TakesTheClearMove) {
    for (const Clear& c : kClear) {
        SCOPED_TRACE(c.name);
        Fixture f(c.mode);
        c.build(f);
        f.Computer(0).Computer(2);
        const HighlightDecision d = f.Roll(c.roll);
        ASSERT_EQ(d.outcome, HighlightOutcome::ComputerChoice);
        EXPECT_EQ(d.pawn, MakePawn(0, c.builtIn)) << "the fixed scoring";
        const SearchResult r = SearchBestMove(f.pos, f.turn, c.roll);
        EXPECT_EQ(r.pawn, MakePawn(0, c.expected));
        EXPECT_GT(r.leaves, 0);
        EXPECT_EQ(ChooseComputerMove(f.pos, f.turn, c.roll, ComputerLevel::Hard), r.pawn);
    }
}

TEST(HardLevel, SeesThreatsUpToSixSquaresBehindAndTwelveAfterASix) {
    Fixture f(Mode::Classic);
    f.OnTrack(0, 0, 20).OnTrack(0, 1, 21).OnTrack(0, 2, 5).Put(0, 3, 52);
    f.OnTrack(2, 0, 14).OnTrack(2, 1, 12);  // 6 and 8 behind red's pawn 0
    EXPECT_EQ(CaptureThreat36(f.pos, MakePawn(0, 0)), 6 + 1);
    EXPECT_EQ(CaptureThreat36(f.pos, MakePawn(0, 1)), 0) << "a star square";
    EXPECT_EQ(CaptureThreat36(f.pos, MakePawn(0, 2)), 0) << "nothing behind it";
    EXPECT_EQ(CaptureThreat36(f.pos, MakePawn(0, 3)), 0) << "the home column";

    Fixture pair(Mode::Classic);
    pair.OnTrack(0, 0, 20).OnTrack(0, 1, 20).OnTrack(2, 0, 14);
    EXPECT_EQ(CaptureThreat36(pair.pos, MakePawn(0, 0)), 0)
        << "a pair is taken by nothing in Classic";
}

// Whole matches with hard seats in every mode: each choice is a legal move, every match ends.
TEST(HardLevel, PlaysWholeMatches) {
    for (Mode mode : {Mode::Classic, Mode::Quick, Mode::Master}) {
        for (int players : {2, 4}) {
            MatchSetup setup;
            setup.mode = mode;
            setup.players = players;
            setup.policy = {Policy::Hard, Policy::Heuristic, Policy::Hard, Policy::Random};
            SeededRandom random(SeriesSeed(5, static_cast<std::uint64_t>(players)));
            const MatchRecord r = PlayHeadlessMatch(setup, random);
            ASSERT_FALSE(r.broken) << *r.broken;
            EXPECT_EQ(r.placed, players) << ModeName(mode);
        }
    }
}

}  // namespace
}  // namespace ludo::match
