// ludo-sim: whole matches between computer seats on the rules core, or the analysis of one
// position.
#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/CommandLine.h"
#include "game/match/fairdice/MatchLogDice.h"
#include "game/match/notation/PositionFile.h"
#include "game/match/notation/SimulationReport.h"

namespace {

using namespace ludo::match;

Mode ModeNamed(const std::string& name) {
    return name == "quick" ? Mode::Quick : name == "master" ? Mode::Master : Mode::Classic;
}

std::optional<Policy> PolicyNamed(const std::string& name) {
    for (Policy p : {Policy::Heuristic, Policy::Random, Policy::Hard})
        if (name == PolicyName(p)) return p;
    return std::nullopt;
}

// "hard,heuristic" gives the seats in play their policies in seat order; one name sets them all.
std::optional<std::string> ReadPolicies(const std::string& text, MatchSetup& setup) {
    std::vector<Policy> policies;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string name =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto p = PolicyNamed(name);
        if (!p) return "--policy: must be heuristic, random or hard, got '" + name + "'";
        policies.push_back(*p);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const std::vector<int> seats = SeatsForPlayers(setup.players);
    if (policies.size() == 1) {
        setup.SetPolicy(policies.front());
        return std::nullopt;
    }
    if (policies.size() != seats.size())
        return "--policy: " + std::to_string(policies.size()) + " policies for " +
               std::to_string(seats.size()) + " seats; give one, or one per seat";
    for (std::size_t i = 0; i < seats.size(); ++i)
        setup.policy[static_cast<std::size_t>(seats[i])] = policies[i];
    return std::nullopt;
}

// Recomputes every roll of a robot's match log from its revealed seed (docs/fair-dice.md).
int VerifyMatchLog(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::cerr << "ludo-sim: " << path << ": cannot be read\n";
        return ludo::cli::kBadCommandLine;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string problem;
    const auto dice = ludo::match::fair::ReadMatchLogDice(text.str(), problem);
    if (!dice) {
        std::cerr << "ludo-sim: " << path << ": " << problem << "\n";
        return ludo::cli::kBadCommandLine;
    }
    const auto check = ludo::match::fair::Verify(dice->hash, dice->seed, dice->contributions, dice->rolls);
    std::cout << check.message << "\n";
    return check.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "ludo-sim. Plays whole matches between computer seats and prints their statistics, or, "
        "with --position\n"
        "and --roll, analyses one position (JSON, see docs/position-format.md) for a roll of the "
        "seat in turn."};
    ludo::cli::Prepare(cli, "ludo-sim");
    SimulationOptions sim;
    std::string mode = "classic", policy = "heuristic", positionFile;
    int roll = 0;
    cli.add_option("--games", sim.games, "matches to play (1 to 10^12)")
        ->type_name("N")
        ->check(ludo::cli::WholeNumberIn(1, 1'000'000'000'000));
    cli.add_option("--seats", sim.setup.players, "seats in play (2 to 4)")->type_name("N")->check(ludo::cli::WholeNumberIn(2, 4));
    cli.add_option("--mode", mode, "rule set: classic, quick or master")
        ->type_name("MODE")
        ->check(ludo::cli::OneOf({"classic", "quick", "master"}));
    cli.add_option(
           "--policy", policy,
           "how the seats choose: heuristic (the built-in level), random or hard; one for all "
           "seats, or one\n"
           "per seat in play in seat order, comma-separated (hard,heuristic,heuristic,heuristic)")
        ->type_name("POLICY");
#ifdef NDEBUG
    sim.setup.checkInvariants = false;
#endif
    cli.add_flag(
        "--check-invariants,!--no-check-invariants", sim.setup.checkInvariants,
        "run the whole-board check after every move (slower; on by default in debug builds)");
    cli.add_flag("--time-decisions", sim.setup.timeDecisions,
                 "time every choice among several pawns (on by itself when a seat plays hard)");
    cli.add_option("--seed", sim.seed, "seed of match 1; match n is seeded from it and n")
        ->type_name("S")
        ->check(ludo::cli::WholeNumberIn(0, INT64_MAX));
    cli.add_option("--threads", sim.threads, "threads that play (1 to 256)")->type_name("T")->check(ludo::cli::WholeNumberIn(1, 256));
    auto* position = cli.add_option("--position", positionFile, "a position file to analyse instead")
                         ->type_name("FILE")
                         ->default_str("");
    auto* rollOption = cli.add_option("--roll", roll, "the roll to analyse the position for (1 to 6)")
                           ->type_name("N")
                           ->check(ludo::cli::WholeNumberIn(1, 6))
                           ->default_str("");
    position->needs(rollOption);
    rollOption->needs(position);
    std::string matchLog;
    cli.add_option("--verify", matchLog,
                   "check every roll of a robot's match log against its revealed seed instead")
        ->type_name("MATCHLOG")
        ->default_str("")
        ->excludes(position);
    cli.footer(
        "Exit status: 0 done (with --verify: every roll checks out); 1 a match broke a rule "
        "invariant, or a roll\n"
        "does not check out; 2 a bad command line, position file or match log.");
    if (auto status = ludo::cli::Parse(cli, argc, argv)) return *status;
    if (!matchLog.empty()) return VerifyMatchLog(matchLog);
    sim.setup.mode = ModeNamed(mode);
    if (auto bad = ReadPolicies(policy, sim.setup)) return ludo::cli::Fail(cli, *bad);
    for (Policy p : sim.setup.policy)
        sim.setup.timeDecisions = sim.setup.timeDecisions || p == Policy::Hard;

    if (!positionFile.empty()) {
        const auto file = ReadPositionFile(positionFile);
        if (!file.ok()) {
            std::cerr << "ludo-sim: " << file.status().message() << "\n";
            return ludo::cli::kBadCommandLine;
        }
        std::cout << AnalysePosition(*file, roll);
        return 0;
    }

    const auto started = std::chrono::steady_clock::now();
    const SimulationTotals totals = RunSimulation(sim);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << FormatSimulationReport(sim, totals, seconds, totals.cpuSeconds);
    return totals.brokenMatches == 0 ? 0 : 1;
}
