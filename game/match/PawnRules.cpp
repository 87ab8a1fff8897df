#include "game/match/PawnRules.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace ludo::match {

namespace {

// A square bars passing and landing when it holds two or more pawns and the first of them is in a
// block. Pawns on a home square have finished and bar nothing: a block there must not keep the
// seat's last pawns from arriving.
bool Bars(const Position& pos, SquareId sq) {
    const SquarePawns& list = pos.squares[sq];
    return list.count >= 2 && pos.InBlock(list.pawns[0]) && !IsHomeSquare(sq);
}

int CountOwnedBy(const SquarePawns& list, int seat) {
    int n = 0;
    for (int i = 0; i < list.count; ++i) n += SeatOf(list.pawns[i]) == seat;
    return n;
}

void ClearJoint(PawnState& pawn) {
    pawn.pawnInJoint = kNoPawn;
    pawn.mainInJoint = false;
}

// A broken position is our own bug: a debug build stops at the move that shows it, with the rule
// that broke, before the damage spreads into later moves.
void AssertWhole([[maybe_unused]] const Position& pos, [[maybe_unused]] const char* when,
                 [[maybe_unused]] PawnId travelling = kNoPawn) {
#ifndef NDEBUG
    if (const auto broken = CheckInvariants(pos, travelling)) {
        std::fprintf(stderr, "broken position %s: %s\n", when, broken->c_str());
        std::abort();
    }
#endif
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

bool CheckIfCanMove(const Position& pos, PawnId p, int steps) {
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
            if (index < kPathLength && Bars(pos, pos.SquareAt(p, index))) return false;
        }
    }
    const int target = current + steps;
    if (current == kHomeIndex || target > kHomeIndex) return false;
    if (target <= kLastTrackIndex || !pos.needToKillOpponentToEnterHome) return true;
    return pos.seats[pos.currentSeat].canEnterHome;
}

int GetMoveScore(const Position& pos, PawnId p, int steps) {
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
    const int own = CountOwnedBy(list, SeatOf(p));
    if (own > 0) return 700;
    if (list.count > own) return 500;
    return hereSafe ? -100 : 0;
}

MoveStart BeginMove(Position& pos, TurnState& turn, PawnId mover) {
    AssertWhole(pos, "before a move");
    PawnState& pawn = pos.Pawn(mover);
    MoveStart start;
    start.mover = mover;
    start.from = pawn.currentPosition;
    if (pos.InBlock(mover)) turn.Steps /= 2;

    if (pawn.currentPosition == kYard) {
        // Blocks never stand in a yard: a captured block is split before it flies back.
        assert(!pos.InBlock(mover));
        pawn.currentPosition = 0;
        start.fromYard = true;
    } else {
        start.partner = pawn.pawnInJoint;
        for (PawnId p : {start.partner, mover}) {
            if (p == kNoPawn) continue;
            PawnState& travelling = pos.Pawn(p);
            const bool lifted = pos.squares[pos.SquareOf(p)].RemovePawn(p);
            assert(lifted);
            (void)lifted;
            travelling.currentPosition = static_cast<std::int8_t>(travelling.currentPosition + turn.Steps);
            assert(travelling.currentPosition <= kHomeIndex);
        }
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
    } else {
        // Walk the pawns that were there before, latest arrival first.
        const SquarePawns before = list;
        for (int i = before.count - 2; i >= 0; --i) {
            const PawnId other = before.pawns[i];
            if (!list.Contains(other)) continue;  // already sent home with its block partner
            if (SeatOf(other) != SeatOf(p)) {
                if (CountOwnedBy(list, SeatOf(other)) == 1 || pos.CanMakeJoint()) {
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
    const PawnId partner = pos.Pawn(p).pawnInJoint;
    const MoveEnd end = Arrive(pos, turn, p, decidesHere);
    const bool partnerTravelling = partner != kNoPawn && pos.Pawn(partner).currentPosition != kYard &&
                                   !pos.squares[pos.SquareOf(partner)].Contains(partner);
    AssertWhole(pos, "after a pawn's arrival", partnerTravelling ? partner : kNoPawn);
    return end;
}

MoveEnd MakeWholeMove(Position& pos, TurnState& turn, PawnId mover, bool decidesHere,
                      MoveStart* startOut) {
    const MoveStart start = BeginMove(pos, turn, mover);
    if (startOut) *startOut = start;
    MoveEnd first;
    if (start.partner != kNoPawn) first = MoveFinished(pos, turn, start.partner, decidesHere);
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

}  // namespace ludo::match
