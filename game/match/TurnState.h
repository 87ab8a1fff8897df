#pragma once

#include <array>
#include <cstdint>

#include "game/match/Position.h"

namespace ludo::match {

// The rules controller's bookkeeping for the turn in progress.
struct TurnState {
    int Steps = 5;                  // the number being played: the roll, halved for a block move
    bool nextShotPossible = false;  // the seat in turn rolls again when the current move ends
    int SixStepsCount = 0;          // sixes in a row in this turn
    int botCounter = 0;             // computer thinking delays used so far in this match

    // Results of the last pawn check.
    std::array<PawnId, kPawnsPerSeat> botPawns{};  // movable pawns, in seat pawn order
    int botPawnCount = 0;
    PawnId lastPawn = kNoPawn;
    bool movePossible = false;
    int possiblePawns = 0;
    bool possible = false;
};

}  // namespace ludo::match
