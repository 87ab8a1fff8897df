// ludo-sim: whole matches between computer seats on the rules core, or the analysis of one position.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "apps/common/CommandLine.h"
#include "game/match/notation/PositionFile.h"
#include "game/match/notation/SimulationReport.h"

namespace {

using namespace ludo::match;

Mode ModeNamed(const std::string& name) {
    return name == "quick" ? Mode::Quick : name == "master" ? Mode::Master : Mode::Classic;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "ludo-sim. Plays whole matches between computer seats and prints their statistics, or, with --position\n"
        "and --roll, analyses one position (JSON, see docs/position-format.md) for a roll of the seat in turn."};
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
    cli.add_option("--policy", policy, "how the computer seats choose: heuristic or random")
        ->type_name("POLICY")
        ->check(ludo::cli::OneOf({"heuristic", "random"}));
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
    cli.footer("Exit status: 0 done; 1 a match broke a rule invariant; 2 a bad command line or position file.");
    if (auto status = ludo::cli::Parse(cli, argc, argv)) return *status;
    sim.setup.mode = ModeNamed(mode);
    sim.setup.policy = policy == "random" ? Policy::Random : Policy::Heuristic;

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
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << FormatSimulationReport(sim, totals, seconds);
    return totals.brokenMatches == 0 ? 0 : 1;
}
