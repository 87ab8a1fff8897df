#include <gtest/gtest.h>

#include "game/match/Perft.h"
#include "tests/match/Fixture.h"

namespace ludo::match {
namespace {

using testing::Fixture;

// Busy four-seat positions: pawns within reach of each other's, on safe squares, near the home
// column, in the yard; in Master a block of each of two seats.
Fixture Busy(Mode mode) {
    Fixture f(mode, {0, 1, 2, 3});
    f.OnTrack(0, 0, 3).OnTrack(0, 1, 8).Put(0, 2, 47);
    f.OnTrack(1, 0, 5).OnTrack(1, 1, 11).OnTrack(1, 2, 13);
    f.OnTrack(2, 0, 30).OnTrack(2, 1, 7).Put(2, 2, 53);
    f.OnTrack(3, 0, 1).OnTrack(3, 1, 41).OnTrack(3, 2, 9);
    if (mode == Mode::Master) {
        f.OnTrack(0, 3, 3).Block(0, 0, 3);
        f.OnTrack(1, 3, 5).Block(1, 0, 3);
    } else {
        f.OnTrack(1, 3, 11);
    }
    f.CanEnterHome(2);
    return f;
}

// Stored counts: any change to which pawns may move, where they go, what they capture or form,
// or whose turn follows changes a number. When a rule changes on purpose, check and store again.
TEST(Perft, CountsEveryRollSequenceFromBusyPositions) {
    struct Case {
        Mode mode;
        int rolls;
        PerftCounts expected;
    };
    const Case cases[] = {
        {Mode::Classic, 4, {141664, 149883, 17011, 0, 7034, 102761}},
        {Mode::Quick, 4, {56283, 59982, 6254, 0, 2177, 41558}},
        {Mode::Master, 4, {21042, 22626, 2559, 192, 761, 14935}},
    };
    for (const Case& c : cases) {
        Fixture f = Busy(c.mode);
        const PerftCounts got = Perft(f.pos, f.turn, c.rolls);
        EXPECT_EQ(got, c.expected) << ModeName(c.mode);
    }
}

}  // namespace
}  // namespace ludo::match
