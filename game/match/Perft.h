#pragma once

#include <cstdint>

#include "game/match/Position.h"
#include "game/match/TurnState.h"

// Counting every way a position can go on, roll by roll: the rules core's perft. Stored counts in
// the tests catch any change to move generation, moves or turn passing, and the counting loop is a
// benchmark of the same code paths the search runs.
namespace ludo::match {

struct PerftCounts {
    std::uint64_t leaves = 0;    // roll sequences of the asked length (with the moves chosen)
    std::uint64_t moves = 0;     // moves made on the way
    std::uint64_t captures = 0;  // pawns sent home on the way
    std::uint64_t blocks = 0;    // blocks formed on the way
    std::uint64_t arrivals = 0;  // pawns that reached home on the way
    std::uint64_t turnsPassed = 0;

    bool operator==(const PerftCounts&) const = default;
};

// Every sequence of `rolls` rolls from `pos` (the seat in turn about to roll, with `turn` as it
// stands), each roll followed by every distinct move it allows (a block's two halves are one move)
// or by the turn passing when none; a finished match is a leaf.
PerftCounts Perft(const Position& pos, const TurnState& turn, int rolls);

}  // namespace ludo::match
