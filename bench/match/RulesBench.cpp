// Speed of the rules core: move generation and scoring, and whole matches between computer seats.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/match/HeadlessMatch.h"
#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"

namespace {

using namespace ludo::match;

// Positions met in real play: snapshots taken along seeded matches.
std::vector<Position> SamplePositions(Mode mode, int count) {
    std::vector<Position> out;
    // A fixed seed yields the same positions in each run, so timings can be compared.
    SeededRandom random(7);
    Position pos = Position::Start(mode, 0, SeatsForPlayers(4));
    for (auto& s : pos.seats) s.isComputer = true;
    TurnState turn;
    while (static_cast<int>(out.size()) < count) {
        // One TurnState serves the whole sampling, so it is prepared again before each roll.
        BeginRoll(turn);
        const HighlightDecision d = HighlightPawnsToMove(pos, turn, random.Range(1, 7));
        // With no pawn to move, the turn simply ends: the position is stored and the next seat
        // follows.
        if (d.pawn != kNoPawn) {
            const MoveEnd end = MakeWholeMove(pos, turn, d.pawn, true);
            // A finished seat ends the sampled match. A new one begins with computer seats set
            // again, and the finished position is not stored.
            if (end.next == TurnContinuation::SeatFinished) {
                pos = Position::Start(mode, 0, SeatsForPlayers(4));
                for (auto& s : pos.seats) s.isComputer = true;
                continue;
            }
            // The same seat rolls again, so a snapshot is taken once its turn is really over.
            if (end.next == TurnContinuation::RollAgain) continue;
        }
        // Stored before currentSeat advances, so the sample still names the seat that has just
        // played.
        out.push_back(pos);
        pos.currentSeat = NextSeatInTurn(pos, pos.currentSeat);
    }
    return out;
}

void BM_HighlightAndScore(benchmark::State& state) {
    const auto positions = SamplePositions(static_cast<Mode>(state.range(0)), 4096);
    std::size_t i = 0;
    int roll = 1;
    for (auto _ : state) {
        TurnState turn;
        // Works as a cheap wrap because 4096 is a power of two: index 4096 & 4095 is 0 again.
        const Position& pos = positions[i++ & 4095];
        const HighlightDecision d = HighlightPawnsToMove(pos, turn, roll);
        int total = 0;
        // HighlightPawnsToMove leaves the candidate pawns in turn, so it has to run before this
        // loop.
        for (int k = 0; k < turn.botPawnCount; ++k) total += GetMoveScore(pos, turn.botPawns[k], roll);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(total);
        // Cycles 1 to 6. As 4096 leaves 4 when divided by 6, a position gets another roll on the
        // next pass: the first one sees 1, then 5, then 3.
        roll = roll % 6 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HighlightAndScore)->Arg(0)->Arg(2)->ArgName("mode");

void BM_WholeMatch(benchmark::State& state) {
    MatchSetup setup;
    setup.mode = static_cast<Mode>(state.range(0));
    setup.players = static_cast<int>(state.range(1));
    setup.checkInvariants = state.range(2) != 0;
    std::uint64_t n = 0;
    for (auto _ : state) {
        // Each match gets its own seed from the counter. The counter starts at 0 whenever the
        // benchmark function is entered, so the same series is replayed.
        SeededRandom random(SeriesSeed(1, n++));
        benchmark::DoNotOptimize(PlayHeadlessMatch(setup, random));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The first two cases differ only in the invariant checks, so their gap is the cost of checking.
BENCHMARK(BM_WholeMatch)
    ->Args({0, 4, 0})
    ->Args({0, 4, 1})
    ->Args({1, 4, 0})
    ->Args({2, 4, 0})
    ->Args({0, 2, 0})
    ->ArgNames({"mode", "seats", "checked"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
