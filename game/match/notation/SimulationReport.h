#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/HeadlessMatch.h"

// Totals over many headless matches, and their readable summary.
namespace ludo::match {

struct RunningStat {
    std::int64_t total = 0;
    int min = 0;
    int max = 0;
    std::int64_t count = 0;

    void Add(int v);
    void Merge(const RunningStat& other);
    double Mean() const { return count ? static_cast<double>(total) / static_cast<double>(count) : 0.0; }
};

struct SimulationTotals {
    std::int64_t games = 0;
    RunningStat rolls, turns, captures, blocks;
    // places[seat][place - 1]: how often the seat finished in that place.
    std::array<std::array<std::int64_t, kSeatCount>, kSeatCount> places{};
    std::int64_t stalledMatches = 0;  // ended because no seat could ever move again
    std::int64_t brokenMatches = 0;
    std::vector<std::string> brokenExamples;  // the first few broken invariants, with their match
    std::array<DecisionTime, kPolicyCount> decisions{};
    double cpuSeconds = 0;  // processor time of the playing threads, summed

    void Add(const MatchRecord& record, std::int64_t matchNumber);
    void Merge(const SimulationTotals& other);

    // One line that changes whenever any rule's outcome changes: the stored signature of a seeded
    // run.
    std::string Signature() const;
};

struct SimulationOptions {
    MatchSetup setup;
    std::int64_t games = 1000;
    std::uint64_t seed = 1;
    int threads = 1;
};

// Plays `games` matches; match n is seeded from (seed, n), so the totals do not depend on the
// thread count.
SimulationTotals RunSimulation(const SimulationOptions& options);

// The printed summary: games, rolls and turns per match, captures and blocks, finishing order share
// by seat with 95% intervals, speed, broken invariants.
// `seconds` is the wall-clock time of the run; `cpuSeconds`, when given, the playing threads'
// processor time, which gives the speed of one core on a busy machine.
std::string FormatSimulationReport(const SimulationOptions& options, const SimulationTotals& totals,
                                   double seconds, double cpuSeconds = 0);

}  // namespace ludo::match
