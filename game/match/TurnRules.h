#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/match/PawnRules.h"
#include "game/match/Position.h"
#include "game/match/TurnState.h"

// The turn: what a roll lets the seat in turn do, who moves by itself, what a computer seat picks,
// whose turn comes next.
namespace ludo::match {

// A turn begins: the sixes count starts again.
void BeginTurn(TurnState& turn);

// A fresh roll starts: any earned extra roll is being used now.
void BeginRoll(TurnState& turn);

enum class HighlightOutcome : std::uint8_t {
    EndTurnThreeSixes,  // the third six in a row: no move, the turn ends after 1 s
    EndTurnNoMove,      // nothing may move: the turn ends after 1 s (an earned extra roll is lost)
    MoveBlock,          // the only movable pawns are the two halves of one block: it moves at once
    MoveOnlyPawn,       // exactly one pawn may move: it moves by itself
    ComputerChoice,     // a computer seat picked the best-scoring pawn
    WaitForTap,         // a person chooses among the highlighted pawns
};

const char* HighlightOutcomeName(HighlightOutcome o);

struct HighlightDecision {
    HighlightOutcome outcome = HighlightOutcome::EndTurnNoMove;
    PawnId pawn = kNoPawn;       // the pawn to move, for every outcome that moves one
    bool withDelay = false;      // a computer seat thinks (one delay) before moving it
    std::uint8_t movable = 0;    // bit i: pawn i of the seat in turn may move (highlighted)
    bool secondSixInARow = false;  // the roll was the second six in a row of this turn
};

// How well a computer seat chooses among several movable pawns. Normal is the fixed scoring
// (BestScoringPawn), the same on every device of a room; Hard searches over the dice (Search.h).
enum class ComputerLevel : std::uint8_t { Normal, Hard };

const char* ComputerLevelName(ComputerLevel level);  // "normal", "hard"

// Turns a finished roll of the seat in turn into its consequences. Updates `turn` exactly as the
// rules controller does: Steps, the sixes count, the extra roll, and the movable-pawn results.
// A computer seat's choice among several pawns is made at `level`.
HighlightDecision HighlightPawnsToMove(const Position& pos, TurnState& turn, int steps,
                                       ComputerLevel level = ComputerLevel::Normal);

// HighlightPawnsToMove without the computer's choice: for HighlightOutcome::ComputerChoice the pawn
// is left kNoPawn, for callers that choose in their own way (the simulator's policies, the search).
HighlightDecision FindMovablePawns(const Position& pos, TurnState& turn, int steps);

// The choice of a computer seat at `level` among the pawns of the last check.
PawnId ChooseComputerMove(const Position& pos, const TurnState& turn, int steps,
                          ComputerLevel level);

// The pawn an automatic move picks for a person who let the clock run out after rolling, from the
// last pawn check; kNoPawn when nothing may move (the turn then ends).
PawnId AutoMovePawn(const Position& pos, const TurnState& turn);

// Among the pawns of the last check, the one with the highest score for `steps`; ties go to the
// earlier pawn.
PawnId BestScoringPawn(const Position& pos, const TurnState& turn, int steps);

// The next computer thinking delay in seconds, from the match's script, and count it used.
float NextBotDelay(TurnState& turn, std::span<const float> botDelays);

// The seat whose turn follows `seat`: the first seat after it, in seat order, that is in play and
// has neither finished nor left; wrapping round, possibly `seat` itself. -1 when none plays.
int NextSeatInTurn(const Position& pos, int seat);

// How a match on one device with no animation goes on after a move ended with `next` or a roll
// moved nothing (EndTurnAfterDelay): the seat in turn finishes and takes the next place (and the
// last seat playing the one after), or the turn passes on, or the seat rolls again. The counting
// and the search follow the rules' turns through here; MatchFlow does the same for whole matches.
void FollowTurn(Position& pos, TurnState& turn, TurnContinuation next);

// For walks over the dice (counting, search): a roll that moves nothing passes the turn on; `visit`
// looks at what follows, then the seat in turn is put back (the caller restores `turn`).
template <typename Visit>
auto WithTurnPassed(Position& pos, TurnState& turn, Visit visit) {
    const int seat = pos.currentSeat;
    FollowTurn(pos, turn, TurnContinuation::EndTurnAfterDelay);
    auto result = visit();
    pos.currentSeat = seat;
    return result;
}

// Seats still playing: in play, not finished, not left.
int SeatsStillPlaying(const Position& pos);

// True when no seat still playing could move any pawn with any roll. Rolls change nothing, so such
// a match would go on forever (pawns that may not enter their home column wait uncapturably
// before it); the match ends instead, and the seats still playing are placed by RankStalledSeats.
bool IsStalled(const Position& pos);

// The seats still playing, best first: more pawns home, then more squares travelled, then seat
// order from the seat in turn.
std::vector<int> RankStalledSeats(const Position& pos);

}  // namespace ludo::match
