#include "game/match/Perft.h"

#include <cassert>

#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"

namespace ludo::match {

namespace {

void Count(Position& pos, TurnState& turn, int rolls, PerftCounts& counts) {
    if (rolls == 0 || SeatsStillPlaying(pos) <= 1) {
        ++counts.leaves;
        return;
    }
    for (int roll = 1; roll <= 6; ++roll) {
        const TurnState before = turn;
        BeginRoll(turn);
        const HighlightDecision d = FindMovablePawns(pos, turn, roll);
        if (d.movable == 0) {
            ++counts.turnsPassed;
            WithTurnPassed(pos, turn, [&] {
                Count(pos, turn, rolls - 1, counts);
                return 0;
            });
            turn = before;
            continue;
        }
        for (int i = 0; i < kPawnsPerSeat; ++i) {
            if (!(d.movable & (1u << i))) continue;
            const PawnId p = MakePawn(pos.currentSeat, i);
            if (pos.Pawn(p).mainInJoint) continue;  // the block moves once, by its other half
#ifndef NDEBUG
            const Position original = pos;
#endif
            MoveUndo undo;
            const MoveEnd end = MakeMove(pos, turn, p, undo);
            ++counts.moves;
            counts.captures += static_cast<std::uint64_t>(end.capturedCount);
            counts.blocks += end.blockFormedWith != kNoPawn;
            counts.arrivals += static_cast<std::uint64_t>(end.countedHome);
            counts.turnsPassed += end.next != TurnContinuation::RollAgain;
            FollowTurn(pos, turn, end.next);
            Count(pos, turn, rolls - 1, counts);
            UnmakeMove(pos, turn, undo);
            assert(pos == original && "UnmakeMove restores the position exactly");
        }
        turn = before;
    }
}

}  // namespace

PerftCounts Perft(const Position& pos, const TurnState& turn, int rolls) {
    PerftCounts counts;
    Position root = pos;
    TurnState t = turn;
    Count(root, t, rolls, counts);
    return counts;
}

}  // namespace ludo::match
