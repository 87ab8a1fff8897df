#include "game/match/PawnRules.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace ludo::match {

// A broken position is our own bug: a debug build stops at the move that shows it, with the rule
// that broke, before the damage spreads into later moves.
#ifndef NDEBUG
void detail::AssertWholeBoard(const Position& pos, const char* when, PawnId travelling) {
    if (const auto broken = CheckInvariants(pos, travelling)) {
        std::fprintf(stderr, "broken position %s: %s\n", when, broken->c_str());
        std::abort();
    }
}
#endif

namespace {

void ClearJoint(PawnState& pawn) {
    pawn.pawnInJoint = kNoPawn;
    pawn.mainInJoint = false;
}

void AssertWhole(const Position& pos, const char* when, PawnId travelling = kNoPawn) {
    detail::AssertWholeBoard(pos, when, travelling);
}

// A captured pawn flies back to its yard, taking its block partner with it.
void SendToYard(Position& pos, SquarePawns& list, PawnId victim, MoveEnd& end) {
    const PawnId partner = pos.Pawn(victim).pawnInJoint;
    for (PawnId p : {victim, partner}) {
        if (p == kNoPawn) continue;
        PawnState& pawn = pos.Pawn(p);
        ClearJoint(pawn);
        pawn.currentPosition = kYard;
        pawn.isOnBoard = false;
        list.RemovePawn(p);
        end.captured[end.capturedCount++] = p;
    }
}

}  // namespace

const char* ContinuationName(TurnContinuation c) {
    switch (c) {
        case TurnContinuation::None: return "none";
        case TurnContinuation::RollAgain: return "roll again";
        case TurnContinuation::EndTurnAfterDelay: return "end turn";
        case TurnContinuation::WaitForTimer: return "wait for the timer";
        case TurnContinuation::SeatFinished: return "seat finished";
    }
    return "?";
}

MoveStart BeginMove(Position& pos, TurnState& turn, PawnId mover) {
    AssertWhole(pos, "before a move");
    PawnState& pawn = pos.Pawn(mover);
    MoveStart start;
    start.mover = mover;
    start.from = pawn.currentPosition;

    if (pawn.currentPosition == kYard) {
        // Blocks never stand in a yard: a captured block is split before it flies back.
        assert(!pos.InBlock(mover));
        pawn.currentPosition = 0;
        start.fromYard = true;
    } else {
        SquarePawns& from = pos.squares[pos.SquareOf(mover)];
        start.partner = pawn.pawnInJoint;
        if (start.partner != kNoPawn) {
            turn.Steps /= 2;
            PawnState& partner = pos.Pawn(start.partner);
            [[maybe_unused]] const bool lifted = from.RemovePawn(start.partner);
            assert(lifted);
            partner.currentPosition =
                static_cast<std::int8_t>(partner.currentPosition + turn.Steps);
            assert(partner.currentPosition <= kHomeIndex);
        }
        [[maybe_unused]] const bool lifted = from.RemovePawn(mover);
        assert(lifted);
        pawn.currentPosition = static_cast<std::int8_t>(pawn.currentPosition + turn.Steps);
        assert(pawn.currentPosition <= kHomeIndex);
        start.squares = turn.Steps;
    }
    pawn.isOnBoard = true;
    start.to = pawn.currentPosition;
    return start;
}

namespace {

MoveEnd Arrive(Position& pos, TurnState& turn, PawnId p, bool decidesHere) {
    MoveEnd end;
    PawnState& pawn = pos.Pawn(p);
    if (pawn.currentPosition == kYard) return end;

    const SquareId sq = pos.SquareOf(p);
    SquarePawns& list = pos.squares[sq];
    list.AddPawn(p);
    if (pos.InBlock(p) && !pawn.mainInJoint) return end;  // the main pawn speaks for the block

    bool keepGoing = true;
    if (IsSafeSquare(sq)) {
        if (pos.InBlock(p)) {
            const PawnId partner = pawn.pawnInJoint;
            const bool partnerArrived = list.Contains(partner);
            ClearJoint(pos.Pawn(partner));
            ClearJoint(pawn);
            end.blockDissolved = true;
            // When the other half is still travelling, its own arrival decides the turn.
            if (!partnerArrived) return end;
            keepGoing = false;
        }
    } else if (list.count >= 2) {
        // Walk the pawns that were there before, latest arrival first.
        const SquarePawns before = list;
        for (int i = before.count - 2; i >= 0; --i) {
            const PawnId other = before.pawns[i];
            if (!list.Contains(other)) continue;  // already sent home with its block partner
            if (SeatOf(other) != SeatOf(p)) {
                if (detail::CountOwnedBy(list, SeatOf(other)) == 1 || pos.CanMakeJoint()) {
                    turn.nextShotPossible = true;
                    pos.seats[pos.currentSeat].canEnterHome = true;
                    SendToYard(pos, list, other, end);
                }
            } else if (pos.CanMakeJoint() && !pos.InBlock(p) && !pos.InBlock(other) &&
                       !IsHomeSquare(sq)) {
                // A pawn already in a block stays with its partner (joining it would leave a third
                // pawn pointing into a pair), and finished pawns form nothing.
                pawn.pawnInJoint = other;
                pawn.mainInJoint = true;
                pos.Pawn(other).pawnInJoint = p;
                pos.Pawn(other).mainInJoint = false;
                end.blockFormedWith = other;
            }
        }
    }

    if (pawn.currentPosition == kHomeIndex) {
        end.arrivedHome = true;
        if (decidesHere) {
            SeatState& seat = pos.seats[SeatOf(p)];
            end.countedHome = pos.InBlock(p) ? 2 : 1;
            seat.finishedPawns = static_cast<std::uint8_t>(seat.finishedPawns + end.countedHome);
            if (seat.finishedPawns >= pos.PawnsToFinish()) {
                end.next = TurnContinuation::SeatFinished;
                return end;
            }
            turn.nextShotPossible = true;
        }
    }

    // A computer seat whose block dissolved goes on as when the block's other half ends the move;
    // a person's turn waits for its clock.
    if (decidesHere && (keepGoing || pos.IsComputerTurn())) {
        end.next = turn.nextShotPossible ? TurnContinuation::RollAgain
                                         : TurnContinuation::EndTurnAfterDelay;
    } else {
        end.next = TurnContinuation::WaitForTimer;
    }
    return end;
}

}  // namespace

MoveEnd MoveFinished(Position& pos, TurnState& turn, PawnId p, bool decidesHere) {
    // The block partner, when it is still on its way, is the one pawn allowed on no square.
#ifdef NDEBUG
    return Arrive(pos, turn, p, decidesHere);
#else
    const PawnId partner = pos.Pawn(p).pawnInJoint;
    const MoveEnd end = Arrive(pos, turn, p, decidesHere);
    const bool partnerTravelling = partner != kNoPawn && pos.Pawn(partner).currentPosition != kYard &&
                                   !pos.squares[pos.SquareOf(partner)].Contains(partner);
    AssertWhole(pos, "after a pawn's arrival", partnerTravelling ? partner : kNoPawn);
    return end;
#endif
}

namespace {

// A Master pawn outside a block, moved in one pass: what BeginMove and MoveFinished do for it,
// without the copy of the square's list the two steps walk. On a square that is not safe every
// pawn of another seat goes home (a block with its partner), latest arrival first, and the
// latest own loose pawn forms a block with the mover; captures and the block do not depend on each
// other, so one walk does both.
TurnContinuation MoveLoneInMaster(Position& pos, TurnState& turn, PawnId p, MoveEnd& end) {
    AssertWhole(pos, "before a move");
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
    if (list.count != 0 && !IsSafeSquare(sq)) {
        bool captured = false;
        for (int i = list.count - 1; i >= 0; --i) {
            const PawnId other = list.pawns[i];
            PawnState& there = pos.Pawn(other);
            if (there.currentPosition == kYard) continue;  // already sent home with its partner
            if (SeatOf(other) != seat) {
                const PawnId partner = there.pawnInJoint;
                for (PawnId q : {other, partner}) {
                    if (q == kNoPawn) continue;
                    PawnState& victim = pos.Pawn(q);
                    ClearJoint(victim);
                    victim.currentPosition = kYard;
                    victim.isOnBoard = false;
                    end.captured[end.capturedCount++] = q;
                }
                captured = true;
            } else if (pawn.pawnInJoint == kNoPawn && there.pawnInJoint == kNoPawn &&
                       !IsHomeSquare(sq)) {
                pawn.pawnInJoint = other;
                pawn.mainInJoint = true;
                there.pawnInJoint = p;
                there.mainInJoint = false;
                end.blockFormedWith = other;
            }
        }
        if (captured) {
            turn.nextShotPossible = true;
            pos.seats[pos.currentSeat].canEnterHome = true;
            int kept = 0;
            for (int i = 0; i < list.count; ++i)
                if (pos.Pawn(list.pawns[i]).currentPosition != kYard)
                    list.pawns[kept++] = list.pawns[i];
            list.count = static_cast<std::uint8_t>(kept);
        }
    }
    list.AddPawn(p);
    if (to == kHomeIndex) {
        // No block forms on a home square: the pawn arrives alone.
        end.arrivedHome = true;
        end.countedHome = 1;
        SeatState& s = pos.seats[seat];
        ++s.finishedPawns;
        if (s.finishedPawns >= pos.PawnsToFinish()) {
            AssertWhole(pos, "after a pawn's arrival");
            return TurnContinuation::SeatFinished;
        }
        turn.nextShotPossible = true;
    }
    AssertWhole(pos, "after a pawn's arrival");
    return turn.nextShotPossible ? TurnContinuation::RollAgain
                                 : TurnContinuation::EndTurnAfterDelay;
}

}  // namespace

MoveEnd MakeWholeMove(Position& pos, TurnState& turn, PawnId mover, bool decidesHere,
                      MoveStart* startOut) {
    if (decidesHere && !pos.InBlock(mover)) {
        MoveEnd end;
        if (startOut) {
            const int from = pos.Pawn(mover).currentPosition;
            *startOut = MoveStart{};
            startOut->mover = mover;
            startOut->from = from;
            startOut->fromYard = from == kYard;
            startOut->squares = from == kYard ? 0 : turn.Steps;
            startOut->to = from == kYard ? 0 : from + turn.Steps;
        }
        if (pos.CanMakeJoint()) {
            end.next = MoveLoneInMaster(pos, turn, mover, end);
            return end;
        }
        end.next = MoveWithoutBlocks(pos, turn, mover,
                                     [&](PawnId q) { end.captured[end.capturedCount++] = q; });
        end.arrivedHome = pos.Pawn(mover).currentPosition == kHomeIndex;
        end.countedHome = end.arrivedHome ? 1 : 0;
        return end;
    }
    const MoveStart start = BeginMove(pos, turn, mover);
    if (startOut) *startOut = start;
    if (start.partner == kNoPawn) return MoveFinished(pos, turn, mover, decidesHere);
    const MoveEnd first = MoveFinished(pos, turn, start.partner, decidesHere);
    MoveEnd end = MoveFinished(pos, turn, mover, decidesHere);

    for (int i = 0; i < first.capturedCount; ++i) {
        // Each half ends on the same square, so one capture walk has taken everything there is.
        end.captured[end.capturedCount++] = first.captured[i];
    }
    end.countedHome += first.countedHome;
    end.arrivedHome = end.arrivedHome || first.arrivedHome;
    end.blockDissolved = end.blockDissolved || first.blockDissolved;
    if (end.blockFormedWith == kNoPawn) end.blockFormedWith = first.blockFormedWith;
    if (end.next == TurnContinuation::None) end.next = first.next;
    return end;
}

MoveEnd MakeMove(Position& pos, TurnState& turn, PawnId mover, MoveUndo& undo) {
    const PawnState& pawn = pos.Pawn(mover);
    undo.fromYard = pawn.currentPosition == kYard;
    int target = 0;
    if (!undo.fromYard) {
        undo.fromSquare = pos.SquareOf(mover);
        undo.from = pos.squares[undo.fromSquare];
        target = pawn.currentPosition + (pos.InBlock(mover) ? turn.Steps / 2 : turn.Steps);
    }
    undo.toSquare = pos.SquareAt(mover, target);
    undo.to = pos.squares[undo.toSquare];
    undo.pawns = pos.pawns;
    undo.seats = pos.seats;
    undo.currentSeat = pos.currentSeat;
    undo.turn = turn;
    return MakeWholeMove(pos, turn, mover, /*decidesHere=*/true);
}

void UnmakeMove(Position& pos, TurnState& turn, const MoveUndo& undo) {
    pos.squares[undo.toSquare] = undo.to;
    if (!undo.fromYard) pos.squares[undo.fromSquare] = undo.from;
    pos.pawns = undo.pawns;
    pos.seats = undo.seats;
    pos.currentSeat = undo.currentSeat;
    turn = undo.turn;
}

}  // namespace ludo::match
