#include "game/match/notation/PositionFile.h"

#include <gtest/gtest.h>

namespace ludo::match {
namespace {

TEST(PositionFile, ReadsSeatsPawnsBlocksAndArrivals) {
    const auto file = ParsePosition(R"({
        "mode": "master", "turn": 0, "sixes": 1,
        "seats": [
          {"seat": 0, "id": "A1B2", "pawns": [-1, 14, 14, 56], "blocks": [[1, 2]], "canEnterHome": true},
          {"seat": 2, "id": "_BOT_1", "pawns": [31, 31, -1, -1]}
        ],
        "arrivals": [["2:1", "2:0"]]
    })");
    ASSERT_TRUE(file.ok()) << file.status().ToString();
    const Position& pos = file->position;
    EXPECT_EQ(pos.mode, Mode::Master);
    EXPECT_TRUE(pos.needToKillOpponentToEnterHome);
    EXPECT_EQ(file->turn.SixStepsCount, 1);
    EXPECT_TRUE(pos.seats[2].isComputer);
    EXPECT_FALSE(pos.seats[0].isComputer);
    EXPECT_EQ(pos.seats[0].finishedPawns, 1);
    EXPECT_TRUE(pos.Pawn(MakePawn(0, 2)).mainInJoint);
    const SquarePawns& track5 = pos.squares[5];
    ASSERT_EQ(track5.count, 2);
    EXPECT_EQ(track5.pawns[0], MakePawn(2, 1)) << "order of arrival as written";
}

TEST(PositionFile, ErrorsNameTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {"{", "file: is not valid JSON"},
        {R"({"seats": []})", "mode: is missing"},
        {R"({"mode": "chess"})", "mode: must be"},
        {R"({"mode": "classic", "turn": 0})", "seats: is missing"},
        {R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [-1,-1,-1,-1]}]})", "seats: must be a list of 2 to 4"},
        {R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [-1,-1,-1,-1]}, {"seat": 2, "pawns": [1,2,60,3]}]})",
         "seats[1].pawns[2]: 60 is beyond its path"},
        {R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [-1,-1,-1]}, {"seat": 2, "pawns": [1,2,3,4]}]})",
         "seats[0].pawns: must list"},
        {R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [-1,-1,-1,-1]}, {"seat": 0, "pawns": [1,2,3,4]}]})",
         "seats[1].seat: seat 0 is listed twice"},
        {R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [3,3,-1,-1], "blocks": [[0,1]]}, {"seat": 2, "pawns": [1,2,3,4]}]})",
         "seats[0].blocks[0]: blocks exist only in master mode"},
        {R"({"mode": "master", "turn": 0, "seats": [{"seat": 0, "pawns": [3,4,-1,-1], "blocks": [[0,1]]}, {"seat": 2, "pawns": [1,2,3,4]}]})",
         "seats[0].blocks[0]: the two pawns must stand on one square"},
        {R"({"mode": "master", "turn": 1, "seats": [{"seat": 0, "pawns": [3,4,-1,-1]}, {"seat": 2, "pawns": [1,2,3,4]}]})",
         "turn: seat 1 is not in play"},
        {R"({"mode": "master", "turn": 0, "sixes": 3, "seats": [{"seat": 0, "pawns": [3,4,-1,-1]}, {"seat": 2, "pawns": [1,2,3,4]}]})",
         "sixes: 3 is outside 0..2"},
        {R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [3,4,-1,-1]}, {"seat": 2, "pawns": [1,2,3,4]}], "arrivals": [["0:0", "0:1"]]})",
         "arrivals[0][1]: is not on the same square"},
    };
    for (const Case& c : cases) {
        const auto file = ParsePosition(c.json);
        ASSERT_FALSE(file.ok()) << c.json;
        EXPECT_EQ(file.status().code(), engine::StatusCode::kInvalidArgument) << c.json;
        EXPECT_NE(file.status().message().find(c.field), std::string::npos) << "got: " << file.status().ToString();
    }
}

TEST(PositionFile, AnalysisShowsScoresTheDecisionAndTheOutcome) {
    const auto file = ParsePosition(R"({
        "mode": "classic", "turn": 2,
        "seats": [
          {"seat": 0, "id": "Player_1", "pawns": [5, -1, -1, -1]},
          {"seat": 2, "id": "_BOT_1", "pawns": [29, 40, -1, -1]}
        ]
    })");
    ASSERT_TRUE(file.ok()) << file.status().ToString();
    // Yellow's path index 29 is track 3: a 2 lands on red's pawn at track 5.
    const std::string text = AnalysePosition(*file, 2);
    for (const char* part : {"Seat 2 (_BOT_1) rolls 2", "the computer's choice: pawn 0", "500",
                             "captures 0:0 (red), back to its yard", "next: roll again",
                             "Position after the move"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

}  // namespace
}  // namespace ludo::match
