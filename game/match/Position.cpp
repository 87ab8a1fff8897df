#include "game/match/Position.h"

#include <cassert>

namespace ludo::match {

const char* ModeName(Mode m) {
    switch (m) {
        case Mode::Classic: return "Classic";
        case Mode::Quick: return "Quick";
        case Mode::Master: return "Master";
    }
    return "?";
}

bool SquarePawns::operator==(const SquarePawns& other) const {
    if (count != other.count) return false;
    for (int i = 0; i < count; ++i)
        if (pawns[i] != other.pawns[i]) return false;
    return true;
}

Position Position::Start(Mode mode, int boardTurn, const std::vector<int>& seatsInPlay) {
    Position pos;
    pos.mode = mode;
    pos.needToKillOpponentToEnterHome = mode == Mode::Quick || mode == Mode::Master;
    for (int s = 0; s < kSeatCount; ++s) pos.seats[s].colour = SeatColour(boardTurn, s);
    for (int s : seatsInPlay) pos.seats[s].inPlay = true;
    // The first seat in the list starts, even if it is not the lowest; with an empty list the turn
    // falls to seat 0.
    pos.currentSeat = seatsInPlay.empty() ? 0 : seatsInPlay.front();
    return pos;
}

namespace {

std::string PawnLabel(PawnId p) {
    return "pawn " + std::to_string(SeatOf(p)) + ":" + std::to_string(IndexOf(p));
}

}  // namespace

// Runs after every move of every checked match: builds text only once something is wrong.
std::optional<std::string> CheckInvariants(const Position& pos, PawnId travelling) {
    std::array<std::uint8_t, kSeatCount * kPawnsPerSeat> seen{};
    for (int sq = 0; sq < kSquareCount; ++sq) {
        const SquarePawns& list = pos.squares[sq];
        for (int i = 0; i < list.count; ++i) {
            const PawnId p = list.pawns[i];
            if (p >= pos.pawns.size())
                return "square " + std::to_string(sq) + " holds an unknown pawn " + std::to_string(p);
            ++seen[p];
            const int at = pos.pawns[p].currentPosition;
            if (at == kYard || pos.SquareOf(p) != sq)
                return PawnLabel(p) + " listed on square " + std::to_string(sq) +
                       " but stands at path index " + std::to_string(at);
        }
    }
    for (int s = 0; s < kSeatCount; ++s) {
        const SeatState& seat = pos.seats[s];
        int home = 0;
        for (int i = 0; i < kPawnsPerSeat; ++i) {
            const PawnId p = MakePawn(s, i);
            const PawnState& pawn = pos.pawns[p];
            const int at = pawn.currentPosition;
            if (at < kYard || at > kHomeIndex)
                return PawnLabel(p) + " stands beyond its path at " + std::to_string(at);
            const int expected = at == kYard || p == travelling ? 0 : 1;
            if (seen[p] != expected)
                return PawnLabel(p) + " is on " + std::to_string(seen[p]) + " squares, expected " +
                       std::to_string(expected);
            if (!seat.inPlay && at != kYard) return PawnLabel(p) + " of a seat not in play is on the board";
            if (at == kHomeIndex) ++home;
            if (pawn.pawnInJoint == kNoPawn) {
                if (pawn.mainInJoint) return PawnLabel(p) + " is a block's main pawn without a partner";
                continue;
            }
            const PawnId q = pawn.pawnInJoint;
            if (!pos.CanMakeJoint()) return PawnLabel(p) + " is in a block outside Master";
            if (q >= pos.pawns.size() || SeatOf(q) != s || q == p || pos.pawns[q].pawnInJoint != p)
                return PawnLabel(p) + " has a block partner that does not point back";
            if (pos.pawns[q].mainInJoint == pawn.mainInJoint)
                return PawnLabel(p) + " is in a block without exactly one main pawn";
            if (pos.pawns[q].currentPosition != at || at == kYard)
                return PawnLabel(p) + " is in a block whose halves stand apart";
        }
        if (seat.finishedPawns > home)
            return "seat " + std::to_string(s) + " counts " + std::to_string(seat.finishedPawns) +
                   " pawns home but has " + std::to_string(home);
    }
    return std::nullopt;
}

}  // namespace ludo::match
