#include "game/match/Search.h"

#include <cassert>

#include "game/match/Evaluate.h"
#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"

namespace ludo::match {

namespace {

constexpr int kWin = 1'000'000;

class Searcher {
public:
    explicit Searcher(const Position& pos, int seat) : pos_(pos), seat_(seat) {}

    // The expected value of the position after a move that ended with `next`, `rolls` rolls deep.
    int AfterMove(TurnState& turn, TurnContinuation next, int rolls) {
        const int before = pos_.currentSeat;
        if (next == TurnContinuation::SeatFinished && before == seat_)
            return kWin - 1000 * CountFinished();  // finishing earlier is better
        FollowTurn(pos_, turn, next);
        if (SeatsStillPlaying(pos_) == 0 || pos_.seats[seat_].finished) return Leaf();
        return Chance(turn, rolls);
    }

    // A move of the seat in turn, made and taken back.
    int Move(TurnState& turn, PawnId p, int rolls) {
        MoveUndo undo;
        const MoveEnd end = MakeMove(pos_, turn, p, undo);
        const int v = AfterMove(turn, end.next, rolls);
        UnmakeMove(pos_, turn, undo);
        return v;
    }

    std::int64_t leaves = 0;
    Position pos_;

private:
    int CountFinished() const {
        int n = 0;
        for (const SeatState& s : pos_.seats) n += s.finished;
        return n;
    }

    int Leaf() {
        ++leaves;
        return Evaluate(pos_, seat_);
    }

    // The seat in turn is about to roll: the mean over its six outcomes.
    int Chance(TurnState& turn, int rolls) {
        if (rolls == 0) return Leaf();
        int total = 0;
        for (int roll = 1; roll <= 6; ++roll) {
            const TurnState saved = turn;
            BeginRoll(turn);
            const HighlightDecision d = FindMovablePawns(pos_, turn, roll);
            if (d.movable == 0) {
                total += WithTurnPassed(pos_, turn, [&] { return Chance(turn, rolls - 1); });
            } else if (pos_.currentSeat == seat_) {
                int best = -kWin * 2;
                // After an extra roll of its own the searching seat looks one roll further only:
                // runs of sixes would otherwise multiply the tree by 24 per roll.
                const int further = rolls - 1 > 1 ? 1 : rolls - 1;
                for (int i = 0; i < turn.botPawnCount; ++i) {
                    const PawnId p = turn.botPawns[i];
                    if (pos_.Pawn(p).mainInJoint)
                        continue;  // the block moves once, by its other half
                    TurnState t = turn;
                    const int v = Move(t, p, further);
                    if (v > best) best = v;
                }
                total += best;
            } else {
                const PawnId p = d.pawn != kNoPawn ? d.pawn : BestScoringPawn(pos_, turn, roll);
                total += Move(turn, p, rolls - 1);
            }
            turn = saved;
        }
        return total / 6;
    }

    const int seat_;
};

}  // namespace

SearchResult SearchBestMove(const Position& pos, const TurnState& turn, int steps, int rolls) {
    SearchResult result;
    Searcher search(pos, pos.currentSeat);
    int best = 0;
    for (int i = 0; i < turn.botPawnCount; ++i) {
        const PawnId p = turn.botPawns[i];
        assert(CheckIfCanMove(pos, p, steps));
        (void)steps;
        TurnState t = turn;
        const int v = search.Move(t, p, rolls);
        if (result.pawn == kNoPawn || v > best) {
            result.pawn = p;
            best = v;
        }
    }
    result.value = best;
    result.leaves = search.leaves;
    return result;
}

}  // namespace ludo::match
