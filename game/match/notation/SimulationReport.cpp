#include "game/match/notation/SimulationReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <thread>

namespace ludo::match {

// The count test makes the first value replace the default min and max of 0. Adding 40 and then 55
// gives min 40; without the test min would stay 0.
void RunningStat::Add(int v) {
    if (count == 0 || v < min) min = v;
    if (count == 0 || v > max) max = v;
    total += v;
    ++count;
}

void RunningStat::Merge(const RunningStat& other) {
    // An empty stat still holds min 0 and max 0, which are not samples, so merging it would pull
    // the minimum down to 0.
    if (other.count == 0) return;
    if (count == 0 || other.min < min) min = other.min;
    if (count == 0 || other.max > max) max = other.max;
    total += other.total;
    count += other.count;
}

void SimulationTotals::Add(const MatchRecord& record, std::int64_t matchNumber) {
    ++games;
    rolls.Add(record.rolls);
    turns.Add(record.turns);
    captures.Add(record.captures);
    blocks.Add(record.blocksFormed);
    for (int place = 0; place < record.placed; ++place)
        ++places[static_cast<std::size_t>(record.finishingOrder[place])][place];
    stalledMatches += record.stalls;
    for (int k = 0; k < kPolicyCount; ++k) decisions[k].Merge(record.decisions[k]);
    if (record.broken) {
        ++brokenMatches;
        if (brokenExamples.size() < 5)
            brokenExamples.push_back("match " + std::to_string(matchNumber) + ": " + *record.broken);
    }
}

void SimulationTotals::Merge(const SimulationTotals& other) {
    games += other.games;
    rolls.Merge(other.rolls);
    turns.Merge(other.turns);
    captures.Merge(other.captures);
    blocks.Merge(other.blocks);
    for (int s = 0; s < kSeatCount; ++s)
        for (int p = 0; p < kSeatCount; ++p) places[s][p] += other.places[s][p];
    stalledMatches += other.stalledMatches;
    brokenMatches += other.brokenMatches;
    for (int k = 0; k < kPolicyCount; ++k) decisions[k].Merge(other.decisions[k]);
    cpuSeconds += other.cpuSeconds;
    for (const auto& e : other.brokenExamples)
        if (brokenExamples.size() < 5) brokenExamples.push_back(e);
}

// Built from sums and counts alone, which come out the same in whatever order partial totals are
// merged. Min, max and the broken examples are left out, so a change in those alone does not show
// here.
std::string SimulationTotals::Signature() const {
    std::ostringstream out;
    out << "games=" << games << " rolls=" << rolls.total << " turns=" << turns.total
        << " captures=" << captures.total << " blocks=" << blocks.total
        << " stalled=" << stalledMatches << " broken=" << brokenMatches << " places=";
    for (int s = 0; s < kSeatCount; ++s) {
        if (s) out << '|';
        for (int p = 0; p < kSeatCount; ++p) out << (p ? "," : "") << places[s][p];
    }
    return out.str();
}


SimulationTotals RunSimulation(const SimulationOptions& options) {
    const int threads = std::max(1, options.threads);
    std::vector<SimulationTotals> partial(static_cast<std::size_t>(threads));
    const auto work = [&](int t) {
        const std::int64_t began = ThreadNanoseconds();
        // Matches are dealt round-robin; each is seeded by its own number.
        for (std::int64_t n = t; n < options.games; n += threads) {
            SeededRandom random(SeriesSeed(options.seed, static_cast<std::uint64_t>(n)));
            partial[static_cast<std::size_t>(t)].Add(PlayHeadlessMatch(options.setup, random), n);
        }
        partial[static_cast<std::size_t>(t)].cpuSeconds = static_cast<double>(ThreadNanoseconds() - began) / 1e9;
    };
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
        for (auto& th : pool) th.join();
    }
    SimulationTotals totals;
    for (const auto& p : partial) totals.Merge(p);
    std::sort(totals.brokenExamples.begin(), totals.brokenExamples.end());
    return totals;
}

namespace {

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string StatLine(const char* name, const RunningStat& s) {
    return std::string(name) + ": mean " + Fixed(s.Mean(), 1) + ", min " + std::to_string(s.min) +
           ", max " + std::to_string(s.max) + "\n";
}

}  // namespace

std::string FormatSimulationReport(const SimulationOptions& options, const SimulationTotals& totals,
                                   double seconds, double cpuSeconds) {
    const MatchSetup& setup = options.setup;
    std::ostringstream out;
    const std::vector<int> seats = SeatsForPlayers(setup.players);
    std::string policies;
    bool mixed = false;
    for (int s : seats) {
        mixed = mixed || setup.policy[static_cast<std::size_t>(s)] !=
                             setup.policy[static_cast<std::size_t>(seats[0])];
        policies += (policies.empty() ? "" : ",") +
                    std::string(PolicyName(setup.policy[static_cast<std::size_t>(s)]));
    }
    if (!mixed) policies = PolicyName(setup.policy[static_cast<std::size_t>(seats[0])]);
    out << "ludo-sim: " << totals.games << " " << ModeName(setup.mode) << " matches, "
        << setup.players << " seats, policy " << policies << ", seed " << options.seed << ", "
        << options.threads << " thread(s)"
        << (setup.checkInvariants ? ", invariants checked after every move" : "") << "\n\n";
    out << "Per match\n";
    out << "  " << StatLine("rolls   ", totals.rolls);
    out << "  " << StatLine("turns   ", totals.turns);
    out << "  " << StatLine("captures", totals.captures);
    out << "  " << StatLine("blocks  ", totals.blocks);

    out << "\nFinishing order by seat (share of matches, 95% interval)\n";
    out << "  seat ";
    for (int p = 1; p <= setup.players; ++p) out << "   place " << p << "       ";
    out << " policy\n";
    const double n = static_cast<double>(totals.games);
    for (int s : seats) {
        out << "  " << s << "    ";
        for (int p = 0; p < setup.players; ++p) {
            const double share = n > 0 ? static_cast<double>(totals.places[s][p]) / n : 0.0;
            const double half = n > 0 ? 1.96 * std::sqrt(share * (1 - share) / n) : 0.0;
            std::string cell = Fixed(100 * share, 1) + "% ±" + Fixed(100 * half, 1);
            cell.resize(std::max<std::size_t>(cell.size(), 17), ' ');
            out << " " << cell << " ";
        }
        out << PolicyName(setup.policy[static_cast<std::size_t>(s)]) << "\n";
    }

    bool timed = false;
    for (const DecisionTime& t : totals.decisions) timed = timed || t.count > 0;
    if (timed) {
        out << "\nTime per decision (choices among several pawns)\n";
        for (int k = 0; k < kPolicyCount; ++k) {
            const DecisionTime& t = totals.decisions[static_cast<std::size_t>(k)];
            if (t.count == 0) continue;
            out << "  " << PolicyName(static_cast<Policy>(k)) << ": " << t.count
                << " decisions, mean "
                << Fixed(static_cast<double>(t.totalNs) / static_cast<double>(t.count) / 1000.0, 2)
                << " us, max " << Fixed(static_cast<double>(t.maxNs) / 1000.0, 1) << " us\n";
        }
    }

    out << "\nStalled: " << totals.stalledMatches
        << " match(es) ended because no seat could move with any roll (placed by progress)\n";
    out << "Speed: " << Fixed(seconds > 0 ? n / seconds : 0.0, 0) << " matches per second ("
        << Fixed(seconds, 3) << " s)";
    if (cpuSeconds > 0)
        out << "; per core of processor time " << Fixed(n / cpuSeconds, 0)
            << " matches per second (" << Fixed(cpuSeconds, 3) << " s)";
    out << "\n";
    if (totals.brokenMatches == 0) {
        out << "Invariants: none broken\n";
    } else {
        out << "Invariants: BROKEN in " << totals.brokenMatches << " match(es)\n";
        for (const auto& e : totals.brokenExamples) out << "  " << e << "\n";
    }
    return out.str();
}

}  // namespace ludo::match
