#include "game/match/Evaluate.h"

#include <algorithm>
#include <array>

#include "game/match/PawnRules.h"

namespace ludo::match {

namespace {

// Weights, in tenths of a square travelled.
constexpr int kSquare = 10;
constexpr int kOutOfYard = 150;   // a pawn on the board has moves; a pawn in the yard needs a six
constexpr int kHomeColumn = 120;  // nothing can capture it any more
constexpr int kHome = 250;  // finished: beyond the home column's safety, one pawn less to bring
constexpr int kMayEnterHome = 250;  // Quick, Master: the capture that opens the home column
constexpr int kBlock = 60;  // Master: a block cannot be taken by a loose pawn and bars others
constexpr int kFinished = 20000;

bool Plays(const SeatState& s) {
    return s.inPlay && !s.finished && !s.left;
}

int PawnWorth(int at) {
    if (at == kYard) return 0;
    int v = kOutOfYard + kSquare * at;
    if (at >= kHomeColumnFirst) v += kHomeColumn;
    if (at == kHomeIndex) v += kHome;
    return v;
}

}  // namespace

int CaptureThreat36(const Position& pos, PawnId p) {
    const int at = pos.Pawn(p).currentPosition;
    if (at == kYard || at > kLastTrackIndex) return 0;
    const SquareId sq = pos.SquareOf(p);
    if (IsSafeSquare(sq)) return 0;
    const int seat = SeatOf(p);
    if (pos.InBlock(p)) return 0;
    if (!pos.CanMakeJoint()) {
        // Two pawns of one seat on a square are taken by nothing in Classic and Quick.
        if (detail::CountOwnedBy(pos.squares[sq], seat) >= 2) return 0;
    }
    int total = 0;
    for (int o = 0; o < kSeatCount; ++o) {
        if (o == seat || !Plays(pos.seats[o])) continue;
        const Colour colour = pos.seats[o].colour;
        const int target = PathIndexOnTrack(colour, sq);
        if (target <= 0) continue;  // never on that seat's path, or its start square
        unsigned reach = 0;         // bit d: some pawn stands d squares behind
        bool yard = false;
        for (int i = 0; i < kPawnsPerSeat; ++i) {
            const int from = pos.Pawn(MakePawn(o, i)).currentPosition;
            if (from == kYard) {
                yard = true;
                continue;
            }
            const int d = target - from;
            if (d >= 1 && d <= 12) reach |= 1u << d;
        }
        int chance = 0;
        for (int d = 1; d <= 6; ++d) chance += (reach >> d & 1u) ? 6 : 0;
        for (int d = 7; d <= 11; ++d) chance += (reach >> d & 1u) ? 1 : 0;  // a six, then the rest
        if (yard && target <= 6) chance += 1;  // out with a six, then the rest
        total += std::min(chance, 36);
    }
    return std::min(total, 36);
}

int SeatValue(const Position& pos, int seat) {
    const SeatState& s = pos.seats[seat];
    if (s.finished) return kFinished - 1000 * s.place;
    std::array<int, kPawnsPerSeat> worth{};
    int blocks = 0;
    for (int i = 0; i < kPawnsPerSeat; ++i) {
        const PawnId p = MakePawn(seat, i);
        const int at = pos.Pawn(p).currentPosition;
        int v = PawnWorth(at);
        if (const int threat = CaptureThreat36(pos, p)) v -= v * threat / 36;
        blocks += pos.Pawn(p).mainInJoint && at <= kLastTrackIndex;
        worth[static_cast<std::size_t>(i)] = v;
    }
    int value = blocks * kBlock;
    if (pos.needToKillOpponentToEnterHome && s.canEnterHome) value += kMayEnterHome;
    if (pos.PawnsToFinish() < kPawnsPerSeat) {
        // Quick: the two pawns nearest home finish the match; the others matter little.
        std::sort(worth.begin(), worth.end(), [](int a, int b) { return a > b; });
        for (int i = 0; i < kPawnsPerSeat; ++i)
            value += i < pos.PawnsToFinish() ? worth[i] : worth[i] / 4;
    } else {
        for (int w : worth) value += w;
    }
    return value;
}

int Evaluate(const Position& pos, int seat) {
    int others = 0, count = 0;
    for (int o = 0; o < kSeatCount; ++o) {
        if (o == seat || !pos.seats[o].inPlay) continue;
        others += SeatValue(pos, o);
        ++count;
    }
    return SeatValue(pos, seat) - (count ? others / count : 0);
}

}  // namespace ludo::match
