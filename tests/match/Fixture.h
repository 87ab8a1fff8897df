#pragma once

#include <gtest/gtest.h>

#include "game/match/PawnRules.h"
#include "game/match/Position.h"
#include "game/match/TurnRules.h"

namespace ludo::match::testing {

// Builds a position square by square. Pawns are added to their squares in call order, so the
// order of calls is the order of arrival.
class Fixture {
public:
    explicit Fixture(Mode mode, std::vector<int> seats = {0, 2}, int boardTurn = 0)
        : pos(Position::Start(mode, boardTurn, seats)) {}

    // Seat `seat`'s pawn `pawn` at a path index of its own path.
    Fixture& Put(int seat, int pawn, int pathIndex) {
        const PawnId p = MakePawn(seat, pawn);
        PawnState& st = pos.Pawn(p);
        EXPECT_EQ(st.currentPosition, kYard) << "pawn put twice";
        st.currentPosition = static_cast<std::int8_t>(pathIndex);
        st.isOnBoard = pathIndex != kYard;
        if (pathIndex != kYard) pos.squares[pos.SquareOf(p)].AddPawn(p);
        if (pathIndex == kHomeIndex) ++pos.seats[seat].finishedPawns;
        return *this;
    }
    // The same, by track square.
    Fixture& OnTrack(int seat, int pawn, int trackSquare) {
        const int index = PathIndexOnTrack(pos.seats[seat].colour, trackSquare);
        EXPECT_GE(index, 0) << "track square " << trackSquare << " is not on seat " << seat << "'s path";
        return Put(seat, pawn, index);
    }
    // Joins two pawns standing on one square; `main` is the one that arrived second.
    Fixture& Block(int seat, int partner, int main) {
        const PawnId a = MakePawn(seat, partner), m = MakePawn(seat, main);
        pos.Pawn(a).pawnInJoint = m;
        pos.Pawn(m).pawnInJoint = a;
        pos.Pawn(m).mainInJoint = true;
        return *this;
    }
    Fixture& Computer(int seat) {
        pos.seats[seat].isComputer = true;
        return *this;
    }
    Fixture& CanEnterHome(int seat) {
        pos.seats[seat].canEnterHome = true;
        return *this;
    }
    Fixture& InTurn(int seat) {
        pos.currentSeat = seat;
        return *this;
    }

    bool CanMove(int seat, int pawn, int steps) const {
        return CheckIfCanMove(pos, MakePawn(seat, pawn), steps);
    }
    int Score(int seat, int pawn, int steps) const {
        return GetMoveScore(pos, MakePawn(seat, pawn), steps);
    }
    // Rolls `steps` for the seat in turn and returns the decision.
    HighlightDecision Roll(int steps) {
        BeginRoll(turn);
        return HighlightPawnsToMove(pos, turn, steps);
    }
    // Moves a pawn of the seat in turn by the last roll, as decided on this device.
    MoveEnd Move(int pawn, bool decidesHere = true) {
        MoveEnd end = MakeWholeMove(pos, turn, MakePawn(pos.currentSeat, pawn), decidesHere);
        const auto broken = CheckInvariants(pos);
        EXPECT_FALSE(broken.has_value()) << *broken;
        return end;
    }
    int At(int seat, int pawn) const { return pos.Pawn(MakePawn(seat, pawn)).currentPosition; }
    bool InBlock(int seat, int pawn) const { return pos.InBlock(MakePawn(seat, pawn)); }

    Position pos;
    TurnState turn;
};

}  // namespace ludo::match::testing
