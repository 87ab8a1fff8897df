#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/match/notation/PositionFile.h"
#include "game/match/notation/SavedMatch.h"

namespace ludo::match {
namespace {

using nlohmann::json;

// A Master match of three in the middle: a block of seat 0, a shared square, a seat with a pawn
// home, seat 1 in turn after one six.
SavedMatch MidMatch() {
    auto file = ParsePosition(R"({
        "mode": "master", "turn": 1, "sixes": 1, "boardTurn": 2,
        "seats": [
          {"seat": 0, "id": "Player_1", "pawns": [-1, 14, 14, 56], "blocks": [[1, 2]], "canEnterHome": true},
          {"seat": 1, "id": "Player_2", "pawns": [3, -1, -1, -1]},
          {"seat": 2, "id": "_BOT_1", "pawns": [31, -1, -1, -1]}
        ]
    })");
    EXPECT_TRUE(file.ok()) << file.status().ToString();
    SavedMatch s;
    s.position = file->position;
    s.boardTurn = 2;
    s.next = SavedMatch::Next::RollAgain;
    s.sixes = 1;
    s.botCounter = 17;
    s.hardComputer = true;
    s.seats = {{0, "Player_1", "Anna", false, 0, 0, 1},
               {1, "Player_2", "Ben", false, 0, 0, 1},
               {2, "_BOT_1", "Robo", true, 12, 3, 7}};
    s.botDiceValues = {6, 1, 4};
    s.botDelays = {1.25f, 2.5f};
    s.random = {0x0123456789abcdefULL, 1, 0xffffffffffffffffULL, 42};
    return s;
}

TEST(SavedMatch, WhatIsWrittenReadsBackTheSame) {
    const SavedMatch s = MidMatch();
    auto read = ReadSavedMatch(WriteSavedMatch(s));
    ASSERT_TRUE(read.ok()) << read.status().ToString();
    const SavedMatch& r = *read;
    EXPECT_EQ(WriteSavedMatch(r), WriteSavedMatch(s));
    EXPECT_EQ(r.position.currentSeat, 1);
    EXPECT_EQ(r.next, SavedMatch::Next::RollAgain);
    EXPECT_EQ(r.sixes, 1);
    EXPECT_EQ(r.botCounter, 17);
    EXPECT_TRUE(r.hardComputer);
    EXPECT_EQ(r.random, s.random);
    ASSERT_EQ(r.seats.size(), 3u);
    EXPECT_EQ(r.seats[1].name, "Ben");
    EXPECT_FALSE(r.seats[1].computer);
    EXPECT_TRUE(r.seats[2].computer);
    EXPECT_TRUE(r.position.InBlock(MakePawn(0, 1)));
    EXPECT_EQ(r.position.seats[0].finishedPawns, 1);
    EXPECT_EQ(r.position.squares[s.position.SquareOf(MakePawn(0, 1))].count, 2);
    EXPECT_FALSE(CheckInvariants(r.position).has_value());
}

// Every kind of text that is not a saved match of this version is refused with the field at
// fault, and never read as a match.
TEST(SavedMatch, AnOlderVersionOrADamagedTextIsRefusedNamingWhatIsWrong) {
    const std::string good = WriteSavedMatch(MidMatch());
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* named;  // a part of the refusal's message
    };
    auto edit = [&good](const std::function<void(json&)>& change) {
        return [&good, change] {
            json doc = json::parse(good);
            change(doc);
            return doc.dump();
        };
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "not JSON"},
        {"cut off halfway", [&] { return good.substr(0, good.size() / 2); }, "not JSON"},
        {"not an object", [] { return std::string("[1, 2, 3]"); }, "not a saved match"},
        {"no version (the first format had none)", edit([](json& d) { d.erase("version"); }),
         "version: missing"},
        {"an older version", edit([](json& d) { d["version"] = 0; }), "version 0 is not 1"},
        {"a newer version", edit([](json& d) { d["version"] = 2; }), "version 2 is not 1"},
        {"version as text", edit([](json& d) { d["version"] = "1"; }),
         "version: not a whole number"},
        {"unknown mode", edit([](json& d) { d["mode"] = 7; }), "mode"},
        {"seat in turn not playing", edit([](json& d) { d["turn"] = 3; }),
         "turn: seat 3 does not play"},
        {"one seat", edit([](json& d) {
             d["seats"].erase(1);
             d["seats"].erase(1);
         }),
         "seats: 2 to 4 seats"},
        {"a seat twice", edit([](json& d) { d["seats"][1]["seat"] = 0; }), "seat 0 twice"},
        {"a seat without a name", edit([](json& d) { d["seats"][2].erase("name"); }),
         "seats[2].name: missing"},
        {"a finished seat without a place", edit([](json& d) { d["seats"][1]["finished"] = true; }),
         "place"},
        {"too few pawns", edit([](json& d) { d["pawns"].erase(0); }), "pawns: not a list of 16"},
        {"a pawn beyond home", edit([](json& d) { d["pawns"][4][0] = 99; }), "pawns[4]"},
        {"a pawn of an empty seat out", edit([](json& d) {
             d["pawns"][12] = json::array({5, -1, 0});
         }),
         "a pawn of a seat not in play"},
        {"a pawn not on its square", edit([](json& d) { d["squares"] = json::object(); }),
         "not on the square of its path index"},
        {"a square that does not exist",
         edit([](json& d) { d["squares"]["999"] = json::array({0}); }), "squares.999"},
        {"a computer die of 7", edit([](json& d) { d["botDiceValues"].push_back(7); }),
         "botDiceValues"},
        {"a random word that is not hexadecimal", edit([](json& d) { d["random"][1] = "xyz"; }),
         "random[1]"},
        {"three sixes already", edit([](json& d) { d["sixes"] = 3; }), "sixes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadSavedMatch(c.text());
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.status().code(), engine::StatusCode::kCorruption);
        EXPECT_NE(read.status().message().find(c.named), std::string::npos)
            << read.status().ToString();
    }
}

}  // namespace
}  // namespace ludo::match
