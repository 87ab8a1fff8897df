#pragma once

#include "game/match/Position.h"

// What a position is worth to one seat, in what Ludo players count: squares travelled, pawns out
// of the yard, safety (safe squares, pairs and blocks, the home column), the chance that a pawn is
// captured by a pawn up to twelve squares behind it on the next rolls, the capture that opens the
// home column in Quick and Master, and in Quick only the two pawns that finish count fully.
namespace ludo::match {

// Points of one seat's own prospects: higher is better for that seat.
int SeatValue(const Position& pos, int seat);

// The position for `seat` against the others: its value minus the mean of the other seats'.
int Evaluate(const Position& pos, int seat);

// The chance, in 36ths, that the pawn standing where it stands is captured before its seat moves
// again (the other seats' next roll, or a six and a second roll). 0 on safe squares, in the home
// column, in the yard, in a pair (Classic, Quick) or in a block (Master).
int CaptureThreat36(const Position& pos, PawnId pawn);

}  // namespace ludo::match
