#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/match/Position.h"
#include "game/match/Random.h"

// Whole matches between computer seats on the rules alone: no animation, no delays, no room. The
// simulator, the benchmarks and the rule signature tests play through here, on the same rule
// functions the match screen calls.
namespace ludo::match {

enum class Policy : std::uint8_t {
    Heuristic,  // the computer seats' own choice: the best-scoring pawn
    Random,     // uniform among the movable pawns, for comparisons with other engines
};

struct MatchSetup {
    Mode mode = Mode::Classic;
    int players = 4;  // 2, 3 or 4
    Policy policy = Policy::Heuristic;
    bool checkInvariants = true;  // run the whole-board check after every move
    int maxRolls = 20000;         // a match still running after this many rolls is reported
};

struct MatchRecord {
    int rolls = 0;
    int turns = 0;
    int captures = 0;      // pawns sent back to their yards
    int blocksFormed = 0;
    int stalls = 0;        // 1 when the match ended because no seat could ever move again
    int boardTurn = 0;
    // Seats in finishing order; entries beyond `placed` are -1.
    std::array<std::int8_t, kSeatCount> finishingOrder{-1, -1, -1, -1};
    int placed = 0;
    std::optional<std::string> broken;  // the first broken invariant, if any
};

// Plays one match. The board turn is drawn first from `random`; seat 0 moves first.
MatchRecord PlayHeadlessMatch(const MatchSetup& setup, RandomSource& random);

}  // namespace ludo::match
