#pragma once

#include "game/match/Position.h"
#include "game/match/TurnState.h"

// The hard computer level: expectimax over the dice. Each move of the seat in turn is made, then
// the next rolls of every seat are averaged over their six outcomes: the searching seat takes its
// best move at its own rolls (an extra roll after a six, a capture or a pawn home), the other seats
// take the built-in choice (the best-scoring pawn), and the position at the end is evaluated for
// the searching seat (Evaluate.h). Make/unmake on one position; no allocation.
namespace ludo::match {

struct SearchResult {
    PawnId pawn = kNoPawn;
    int value = 0;            // the expected evaluation of that move, for the seat in turn
    std::int64_t leaves = 0;  // positions evaluated
};

// Rolls searched after the move, counting every seat's rolls: enough to see each other seat of a
// four-seat match roll once.
inline constexpr int kSearchRolls = 3;

// The best of the pawns that the last check (FindMovablePawns / HighlightPawnsToMove with `steps`)
// found movable for the seat in turn; ties go to the earlier pawn.
SearchResult SearchBestMove(const Position& pos, const TurnState& turn, int steps,
                            int rolls = kSearchRolls);

}  // namespace ludo::match
