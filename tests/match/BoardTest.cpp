/*
 * Pins down the fixed geometry of the board and the seating, naming and stacking rules that go
 * with it. Path lookups are checked in both directions, from a colour's path index to a square and
 * from a track square back to an index. The cases share no state, so each can run alone.
 */
#include "game/match/Board.h"

#include <gtest/gtest.h>

namespace ludo::match {
namespace {

TEST(Board, PathsFollowTheFixedLayout) {
    // Start squares 13 apart in the order red, blue, yellow, green; star squares at entry 8.
    EXPECT_EQ(PathSquare(Colour::Red, 0), 0);
    EXPECT_EQ(PathSquare(Colour::Blue, 0), 13);
    EXPECT_EQ(PathSquare(Colour::Yellow, 0), 26);
    EXPECT_EQ(PathSquare(Colour::Green, 0), 39);
    // Path index 50 is the last one on the shared track: 13 + 50 = 63, and 63 - 52 = 11.
    EXPECT_EQ(PathSquare(Colour::Blue, kLastTrackIndex), 11) << "blue wraps past track square 51";
    EXPECT_EQ(PathSquare(Colour::Green, kStarPathIndex), 47);

    // Eight is four start squares plus four star squares: 0, 13, 26, 39 and 8, 21, 34, 47.
    int safe = 0;
    for (SquareId s = 0; s < kTrackSquares; ++s) safe += IsSafeSquare(s);
    EXPECT_EQ(safe, 8);
    for (int c = 0; c < kSeatCount; ++c) {
        const auto colour = static_cast<Colour>(c);
        EXPECT_TRUE(IsSafeSquare(PathSquare(colour, 0)));
        EXPECT_TRUE(IsSafeSquare(PathSquare(colour, kStarPathIndex)));
        EXPECT_TRUE(IsHomeSquare(PathSquare(colour, kHomeIndex)));
        for (int i = kHomeColumnFirst; i < kPathLength; ++i) {
            const SquareId s = PathSquare(colour, i);
            EXPECT_FALSE(IsTrackSquare(s));
            EXPECT_FALSE(IsSafeSquare(s));
            for (int other = 0; other < kSeatCount; ++other) {
                if (other == c) continue;
                for (int j = 0; j < kPathLength; ++j)
                    ASSERT_NE(PathSquare(static_cast<Colour>(other), j), s) << "home columns are private";
            }
        }
        // The square just before a colour's start is the one its path never visits.
        EXPECT_EQ(PathIndexOnTrack(colour, (StartTrackSquare(colour) + 51) % 52), -1);
        EXPECT_EQ(PathIndexOnTrack(colour, StartTrackSquare(colour)), 0);
    }
}

TEST(Board, BoardTurnColoursTheSeats) {
    // Rows are board turns, columns are seats. Each turn shifts the colours by one seat, so the
    // colour number is (turn + seat) % 4.
    const Colour expected[4][4] = {
        {Colour::Red, Colour::Blue, Colour::Yellow, Colour::Green},
        {Colour::Blue, Colour::Yellow, Colour::Green, Colour::Red},
        {Colour::Yellow, Colour::Green, Colour::Red, Colour::Blue},
        {Colour::Green, Colour::Red, Colour::Blue, Colour::Yellow},
    };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(BoardTurnDegrees(r), -90 * r);
        for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(SeatColour(r, seat), expected[r][seat]) << r << seat;
    }
}

TEST(Board, SeatsForPlayerCounts) {
    // Two players sit opposite each other, which is why seat 1 is left out; an unsupported count
    // gives an empty list.
    EXPECT_EQ(SeatsForPlayers(2), (std::vector<int>{0, 2}));
    EXPECT_EQ(SeatsForPlayers(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SeatsForPlayers(4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(SeatsForPlayers(5).empty());
}

TEST(Board, LocalPlayerFirstThenTheOthersSorted) {
    // The order is not byte order, which would put "Alpha" before "_BOT_1" and "alpha" last.
    EXPECT_EQ(OrderPlayerIds("M1", {"zed", "Alpha", "_BOT_2", "alpha", "_BOT_1"}),
              (std::vector<std::string>{"M1", "_BOT_1", "_BOT_2", "alpha", "Alpha", "zed"}));
    EXPECT_EQ(OrderPlayerIds("Player_1", {}), (std::vector<std::string>{"Player_1"}));
}

TEST(Board, PawnsSharingASquareSitInACentredRow) {
    EXPECT_FLOAT_EQ(StackPlacementFor(0, 1).dx, 0.0f);
    EXPECT_FLOAT_EQ(StackPlacementFor(0, 1).scale, 1.0f);
    EXPECT_FLOAT_EQ(StackPlacementFor(0, 2).dx, -5.0f);
    EXPECT_FLOAT_EQ(StackPlacementFor(1, 2).dx, 5.0f);
    EXPECT_FLOAT_EQ(StackPlacementFor(1, 2).scale, 0.95f);
    EXPECT_FLOAT_EQ(StackPlacementFor(3, 4).scale, 0.85f);
    // The offsets must cancel out, or the row would sit off the square's centre.
    float sum = 0;
    for (int k = 0; k < 3; ++k) sum += StackPlacementFor(k, 3).dx;
    EXPECT_NEAR(sum, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace ludo::match
