#pragma once

#include <array>
#include <cstdint>

#include "game/match/Position.h"
#include "game/match/TurnState.h"

// What one pawn may do with a roll, what its move is worth, and what happens when it moves.
namespace ludo::match {

// Whether the pawn may move by `steps`: out of the yard only with a 6, never onto or past a block,
// never beyond its home square, into the home column only when its seat may enter.
bool CheckIfCanMove(const Position& pos, PawnId pawn, int steps);

// The value of moving the pawn by `steps`, for computer seats and automatic moves. Only meaningful
// for a pawn that may move.
int GetMoveScore(const Position& pos, PawnId pawn, int steps);

// The start of a move: which pawns travel, from where to where.
struct MoveStart {
    PawnId mover = kNoPawn;
    PawnId partner = kNoPawn;  // the other half of a block, which travels first
    int squares = 0;           // squares each travelling pawn advances (half the roll for a block)
    int from = kYard;          // path index before the move
    int to = kYard;            // path index after it
    bool fromYard = false;     // the pawn flies from its yard to its start square
};

// Lifts the pawn (and its block partner) off its square and sets the new path index; the pawns join
// the target square when their travel ends (MoveFinished). Halves turn.Steps for a block. The caller
// must have checked the move with CheckIfCanMove.
MoveStart BeginMove(Position& pos, TurnState& turn, PawnId mover);

// How the turn goes on after a move has ended.
enum class TurnContinuation : std::uint8_t {
    None,               // nothing to decide: the other half of a block, or a pawn back in its yard
    RollAgain,          // the seat in turn rolls again (dice rollable, timer action "roll")
    EndTurnAfterDelay,  // the turn ends one second later
    WaitForTimer,       // the seat timer restarts with action "end the turn"
    SeatFinished,       // the seat has brought home the pawns it needs
};

const char* ContinuationName(TurnContinuation c);

struct MoveEnd {
    TurnContinuation next = TurnContinuation::None;
    std::array<PawnId, SquarePawns::kCapacity> captured{};  // in the order they were sent home
    int capturedCount = 0;
    PawnId blockFormedWith = kNoPawn;  // the pawn this one joined into a block
    bool blockDissolved = false;       // a block ended its move on a safe square
    bool arrivedHome = false;
    int countedHome = 0;               // pawns added to the seat's finished count (2 for a block)
};

// The end of one travelling pawn's move: it joins its square, captures, forms or dissolves a block,
// arrives home, and decides the turn's continuation. `decidesHere` is true on the device that owns
// the decision: the local player's own move, or any computer seat's move.
// A block's halves both end their travel: call this for the partner first, then for the mover.
MoveEnd MoveFinished(Position& pos, TurnState& turn, PawnId pawn, bool decidesHere);

// A whole move at once, for callers without animation (the simulator, replays in tests):
// BeginMove, then MoveFinished for the partner and the mover. The result is the mover's end, with
// the partner's captures and counts folded in.
MoveEnd MakeWholeMove(Position& pos, TurnState& turn, PawnId mover, bool decidesHere,
                      MoveStart* start = nullptr);

}  // namespace ludo::match
