#pragma once

#include <array>
#include <cstdint>

#include "game/match/Position.h"
#include "game/match/TurnState.h"

// What one pawn may do with a roll, what its move is worth, and what happens when it moves.
namespace ludo::match {

// Whether the pawn may move by `steps`: out of the yard only with a 6, never onto or past a block,
// never beyond its home square, into the home column only when its seat may enter. Inline: it runs
// four times per roll of every simulated match and every searched position.
inline bool CheckIfCanMove(const Position& pos, PawnId pawn, int steps);

// The value of moving the pawn by `steps`, for computer seats and automatic moves. Only meaningful
// for a pawn that may move. Inline with the move check: both run for every movable pawn of a roll.
inline int GetMoveScore(const Position& pos, PawnId pawn, int steps);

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
// the target square when their travel ends (MoveFinished). Halves turn.Steps for a block. The
// caller must have checked the move with CheckIfCanMove.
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

// A whole move decided on this device where no blocks exist (every mode but Master), in one pass:
// the same outcome as BeginMove and MoveFinished, without a MoveEnd. The pawn lifts, lands,
// sends home the pawns of other seats that stand alone of their seat on a square that is not safe,
// and may arrive home. `captured(pawn)` hears each pawn sent home, latest arrival first. The
// caller must have checked the move with CheckIfCanMove. Inline: the simulator's whole match and
// the search make every non-Master move through here.
template <typename Captured>
inline TurnContinuation MoveWithoutBlocks(Position& pos, TurnState& turn, PawnId mover,
                                          Captured&& captured);

// What a whole move changed, enough to take it back: the two squares it touched as they were (a
// move lifts pawns from one square and captures only on the one it reaches), every pawn, every seat
// and the turn. A few hundred bytes instead of the whole position.
struct MoveUndo {
    SquareId fromSquare = 0;
    SquareId toSquare = 0;
    bool fromYard = false;
    SquarePawns from, to;
    std::array<PawnState, kSeatCount * kPawnsPerSeat> pawns{};
    std::array<SeatState, kSeatCount> seats{};
    int currentSeat = 0;
    TurnState turn;
};

// A whole move decided on this device (MakeWholeMove with decidesHere), remembering in `undo` what
// UnmakeMove needs to restore `pos` and `turn` exactly, including what the caller changes on the
// seats or the seat in turn after the move (a finish, the turn passing). Search and counting walk
// the tree with this pair instead of copying positions.
MoveEnd MakeMove(Position& pos, TurnState& turn, PawnId mover, MoveUndo& undo);
void UnmakeMove(Position& pos, TurnState& turn, const MoveUndo& undo);

// ---- inline definitions ----

namespace detail {
// A square bars passing and landing when it holds two or more pawns and the first of them is in a
// block. Pawns on a home square have finished and bar nothing: a block there must not keep the
// seat's last pawns from arriving.
inline bool Bars(const Position& pos, SquareId sq) {
    const SquarePawns& list = pos.squares[sq];
    return list.count >= 2 && pos.InBlock(list.pawns[0]) && !IsHomeSquare(sq);
}
inline int CountOwnedBy(const SquarePawns& list, int seat) {
    int n = 0;
    for (int i = 0; i < list.count; ++i) n += SeatOf(list.pawns[i]) == seat;
    return n;
}

// The whole-board check of debug builds (CheckInvariants, stopping at the first broken rule); it
// does nothing in release builds.
#ifdef NDEBUG
inline void AssertWholeBoard(const Position&, const char*, PawnId = kNoPawn) {}
#else
void AssertWholeBoard(const Position& pos, const char* when, PawnId travelling = kNoPawn);
#endif

// A pawn sent home by a capture outside a block.
inline void SendLoneToYard(Position& pos, PawnId victim) {
    PawnState& pawn = pos.Pawn(victim);
    pawn.pawnInJoint = kNoPawn;
    pawn.mainInJoint = false;
    pawn.currentPosition = kYard;
    pawn.isOnBoard = false;
}

// Without blocks, a pawn of another seat is captured when it is its seat's only pawn on the square
// (two of one seat are safe). A seat loses pawns here only when it had one, so the order of the
// walk decides only the order in which `captured` hears them; the pawns left keep their order.
// True when anything was captured.
template <typename Captured>
inline bool CaptureLonePawns(Position& pos, SquarePawns& list, int seat, Captured& captured) {
    if (list.count == 1) {
        const PawnId other = list.pawns[0];
        if (SeatOf(other) == seat) return false;
        SendLoneToYard(pos, other);
        captured(other);
        list.count = 0;
        return true;
    }
    std::array<std::uint8_t, kSeatCount> perSeat{};
    for (int i = 0; i < list.count; ++i) ++perSeat[SeatOf(list.pawns[i])];
    const auto lone = [&](PawnId q) { return SeatOf(q) != seat && perSeat[SeatOf(q)] == 1; };
    bool any = false;
    for (int i = list.count - 1; i >= 0; --i) {
        const PawnId other = list.pawns[i];
        if (!lone(other)) continue;
        SendLoneToYard(pos, other);
        captured(other);
        any = true;
    }
    if (any) {
        int kept = 0;
        for (int i = 0; i < list.count; ++i)
            if (!lone(list.pawns[i])) list.pawns[kept++] = list.pawns[i];
        list.count = static_cast<std::uint8_t>(kept);
    }
    return any;
}

}  // namespace detail

inline bool CheckIfCanMove(const Position& pos, PawnId p, int steps) {
    const PawnState& pawn = pos.Pawn(p);
    if (pawn.currentPosition == kYard) return steps == 6;

    const int current = pawn.currentPosition;
    // Blocks exist only where pawns may join; elsewhere no square ever bars.
    if (pos.CanMakeJoint()) {
        const bool inBlock = pos.InBlock(p);
        if (inBlock) {
            if (steps % 2 != 0) return false;
            steps /= 2;
        }
        const int target = current + steps;
        if (target < kPathLength) {
            const SquareId sq = pos.SquareAt(p, target);
            const SquarePawns& list = pos.squares[sq];
            if (list.count == 2 && pos.InBlock(list.pawns[0]) && !IsHomeSquare(sq)) {
                // Only a block lands on a block, and only on another seat's, which it captures.
                return inBlock && SeatOf(list.pawns[0]) != SeatOf(p);
            }
        }
        for (int i = 1; i <= steps; ++i) {
            const int index = current + i;
            if (index < kPathLength && detail::Bars(pos, pos.SquareAt(p, index))) return false;
        }
    }
    const int target = current + steps;
    if (current == kHomeIndex || target > kHomeIndex) return false;
    if (target <= kLastTrackIndex || !pos.needToKillOpponentToEnterHome) return true;
    return pos.seats[pos.currentSeat].canEnterHome;
}

inline int GetMoveScore(const Position& pos, PawnId p, int steps) {
    const PawnState& pawn = pos.Pawn(p);
    if (pawn.currentPosition == kYard) return steps == 6 ? 300 : 0;
    if (pos.mode == Mode::Quick && pos.seats[pos.currentSeat].canEnterHome) return 500;

    const int s = pos.InBlock(p) ? steps / 2 : steps;
    const int target = pawn.currentPosition + s;
    if (target == kHomeIndex) return 1000;
    if (target > kHomeIndex) return 0;

    const bool hereSafe = IsSafeSquare(pos.SquareOf(p));
    const SquareId there = pos.SquareAt(p, target);
    if (!hereSafe && IsSafeSquare(there)) return 400;
    const SquarePawns& list = pos.squares[there];
    const int own = detail::CountOwnedBy(list, SeatOf(p));
    if (own > 0) return 700;
    if (list.count > own) return 500;
    return hereSafe ? -100 : 0;
}

template <typename Captured>
inline TurnContinuation MoveWithoutBlocks(Position& pos, TurnState& turn, PawnId p,
                                          Captured&& captured) {
    assert(!pos.CanMakeJoint());
    detail::AssertWholeBoard(pos, "before a move");
    PawnState& pawn = pos.Pawn(p);
    const int seat = SeatOf(p);
    const SquareId* path = detail::kPaths[static_cast<int>(pos.seats[seat].colour)].data();
    int to = 0;  // from the yard to the start square
    if (pawn.currentPosition != kYard) {
        [[maybe_unused]] const bool lifted = pos.squares[path[pawn.currentPosition]].RemovePawn(p);
        assert(lifted);
        to = pawn.currentPosition + turn.Steps;
        assert(to <= kHomeIndex);
    }
    pawn.currentPosition = static_cast<std::int8_t>(to);
    pawn.isOnBoard = true;
    const SquareId sq = path[to];
    SquarePawns& list = pos.squares[sq];
    if (list.count != 0 && !IsSafeSquare(sq) &&
        detail::CaptureLonePawns(pos, list, seat, captured)) {
        turn.nextShotPossible = true;
        pos.seats[pos.currentSeat].canEnterHome = true;
    }
    list.AddPawn(p);
    if (to == kHomeIndex) {
        SeatState& s = pos.seats[seat];
        ++s.finishedPawns;
        if (s.finishedPawns >= pos.PawnsToFinish()) {
            detail::AssertWholeBoard(pos, "after a pawn's arrival");
            return TurnContinuation::SeatFinished;
        }
        turn.nextShotPossible = true;
    }
    detail::AssertWholeBoard(pos, "after a pawn's arrival");
    return turn.nextShotPossible ? TurnContinuation::RollAgain
                                 : TurnContinuation::EndTurnAfterDelay;
}

}  // namespace ludo::match
