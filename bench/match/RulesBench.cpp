// Speed of the rules core: move generation and scoring, and whole matches between computer seats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "game/match/Evaluate.h"
#include "game/match/HeadlessMatch.h"
#include "game/match/PawnRules.h"
#include "game/match/Perft.h"
#include "game/match/Search.h"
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

// Few enough positions to stay in the first-level cache, as the one position a search works on
// does: the figures are the rules' work, not memory's.
constexpr std::size_t kSampled = 32;

void BM_HighlightAndScore(benchmark::State& state) {
    const auto positions = SamplePositions(static_cast<Mode>(state.range(0)), kSampled);
    std::size_t i = 0;
    int roll = 1;
    for (auto _ : state) {
        TurnState turn;
        const Position& pos = positions[i++ % kSampled];
        const HighlightDecision d = HighlightPawnsToMove(pos, turn, roll);
        int total = 0;
        for (int k = 0; k < turn.botPawnCount; ++k) total += GetMoveScore(pos, turn.botPawns[k], roll);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(total);
        roll = roll % 6 + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HighlightAndScore)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode");

// One sampled position's rolls that leave a choice among several pawns, with the turn as the check
// left it.
struct Choice {
    Position pos;
    TurnState turn;
    int roll;
};

std::vector<Choice> SampleChoices(Mode mode, int count) {
    std::vector<Choice> out;
    for (const Position& pos : SamplePositions(mode, 4 * count)) {
        for (int roll = 1; roll <= 6 && static_cast<int>(out.size()) < count; ++roll) {
            TurnState turn;
            BeginRoll(turn);
            if (FindMovablePawns(pos, turn, roll).outcome == HighlightOutcome::ComputerChoice)
                out.push_back({pos, turn, roll});
        }
        if (static_cast<int>(out.size()) >= count) break;
    }
    return out;
}

// A whole move made and taken back (the search's step).
void BM_MakeUnmake(benchmark::State& state) {
    auto choices = SampleChoices(static_cast<Mode>(state.range(0)), kSampled);
    std::size_t i = 0;
    for (auto _ : state) {
        Choice& c = choices[i++ % kSampled];
        MoveUndo undo;
        const MoveEnd end = MakeMove(c.pos, c.turn, c.turn.botPawns[0], undo);
        UnmakeMove(c.pos, c.turn, undo);
        benchmark::DoNotOptimize(end);
        benchmark::DoNotOptimize(c.pos);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeUnmake)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode");

void BM_Evaluate(benchmark::State& state) {
    const auto positions = SamplePositions(static_cast<Mode>(state.range(0)), kSampled);
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& pos = positions[i++ % kSampled];
        benchmark::DoNotOptimize(Evaluate(pos, pos.currentSeat));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode");

// The hard level's whole decision among several pawns.
void BM_HardDecision(benchmark::State& state) {
    const auto choices = SampleChoices(static_cast<Mode>(state.range(0)), 256);
    std::size_t i = 0;
    std::int64_t leaves = 0;
    for (auto _ : state) {
        const Choice& c = choices[i++ & 255];
        const SearchResult r = SearchBestMove(c.pos, c.turn, c.roll);
        leaves += r.leaves;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["leaves/decision"] =
        static_cast<double>(leaves) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_HardDecision)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMicrosecond);

// Counting every roll sequence three rolls deep from sampled positions: generation, make/unmake
// and turn passing together.
void BM_Perft(benchmark::State& state) {
    const auto positions = SamplePositions(static_cast<Mode>(state.range(0)), 64);
    std::size_t i = 0;
    std::uint64_t moves = 0;
    for (auto _ : state) {
        const PerftCounts counts = Perft(positions[i++ & 63], TurnState{}, 3);
        moves += counts.moves;
        benchmark::DoNotOptimize(counts);
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Perft)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMicrosecond);

void BM_WholeMatch(benchmark::State& state) {
    MatchSetup setup;
    setup.mode = static_cast<Mode>(state.range(0));
    setup.players = static_cast<int>(state.range(1));
    setup.checkInvariants = state.range(2) != 0;
    setup.SetPolicy(static_cast<Policy>(state.range(3)));
    std::uint64_t n = 0;
    for (auto _ : state) {
        SeededRandom random(SeriesSeed(1, n++));
        benchmark::DoNotOptimize(PlayHeadlessMatch(setup, random));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// policy 0: the built-in choice, 1: a uniformly random movable pawn.
BENCHMARK(BM_WholeMatch)
    ->Args({0, 4, 0, 1})
    ->Args({0, 4, 1, 1})
    ->Args({1, 4, 0, 1})
    ->Args({2, 4, 0, 1})
    ->Args({0, 2, 0, 1})
    ->Args({0, 4, 0, 0})
    ->Args({0, 4, 1, 0})
    ->Args({1, 4, 0, 0})
    ->Args({2, 4, 0, 0})
    ->Args({0, 2, 0, 0})
    ->ArgNames({"mode", "seats", "checked", "policy"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
