// ludo-sim: whole matches between computer seats on the rules core, or the analysis of one position.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "game/match/notation/PositionFile.h"
#include "game/match/notation/SimulationReport.h"

namespace {

using namespace ludo::match;

constexpr const char* kUsage =
    "usage: ludo-sim [--games N] [--seats 2|3|4] [--mode classic|quick|master]\n"
    "                [--policy heuristic|random] [--seed S] [--threads T]\n"
    "       ludo-sim --position FILE --roll N\n"
    "\n"
    "Plays N whole matches between computer seats and prints their statistics, or analyses the\n"
    "position in FILE (JSON, see docs/position-format.md) for one roll of the seat in turn.\n";

struct Arguments {
    SimulationOptions sim;
    std::optional<std::string> positionFile;
    std::optional<int> roll;
};

template <typename T>
std::optional<T> Number(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Parses the command line; on a bad argument prints why and returns nothing.
std::optional<Arguments> Parse(int argc, char** argv) {
    Arguments args;
    args.sim.threads = 1;
    const auto bad = [](const std::string& why) {
        std::cerr << "ludo-sim: " << why << "\n\n" << kUsage;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (i + 1 >= argc) return bad("missing value after " + std::string(flag));
        const std::string_view value = argv[++i];
        const std::string shown = std::string(flag) + " " + std::string(value);
        if (flag == "--games") {
            auto n = Number<std::int64_t>(value);
            if (!n || *n < 1) return bad("--games needs a whole number of at least 1, got " + shown);
            args.sim.games = *n;
        } else if (flag == "--seats") {
            auto n = Number<int>(value);
            if (!n || *n < 2 || *n > 4) return bad("--seats must be 2, 3 or 4, got " + shown);
            args.sim.setup.players = *n;
        } else if (flag == "--mode") {
            if (value == "classic") args.sim.setup.mode = Mode::Classic;
            else if (value == "quick") args.sim.setup.mode = Mode::Quick;
            else if (value == "master") args.sim.setup.mode = Mode::Master;
            else return bad("--mode must be classic, quick or master, got " + shown);
        } else if (flag == "--policy") {
            if (value == "heuristic") args.sim.setup.policy = Policy::Heuristic;
            else if (value == "random") args.sim.setup.policy = Policy::Random;
            else return bad("--policy must be heuristic or random, got " + shown);
        } else if (flag == "--seed") {
            auto n = Number<std::uint64_t>(value);
            if (!n) return bad("--seed needs a whole number, got " + shown);
            args.sim.seed = *n;
        } else if (flag == "--threads") {
            auto n = Number<int>(value);
            if (!n || *n < 1 || *n > 256) return bad("--threads must be 1 to 256, got " + shown);
            args.sim.threads = *n;
        } else if (flag == "--position") {
            args.positionFile = std::string(value);
        } else if (flag == "--roll") {
            auto n = Number<int>(value);
            if (!n || *n < 1 || *n > 6) return bad("--roll must be 1 to 6, got " + shown);
            args.roll = *n;
        } else {
            return bad("unknown argument " + std::string(flag));
        }
    }
    if (args.positionFile.has_value() != args.roll.has_value())
        return bad("--position and --roll go together");
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = Parse(argc, argv);
    if (!args) return 2;

    if (args->positionFile) {
        const auto file = ReadPositionFile(*args->positionFile);
        if (!file.ok()) {
            std::cerr << "ludo-sim: " << file.status().message() << "\n";
            return 2;
        }
        std::cout << AnalysePosition(*file, *args->roll);
        return 0;
    }

    const auto started = std::chrono::steady_clock::now();
    const SimulationTotals totals = RunSimulation(args->sim);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << FormatSimulationReport(args->sim, totals, seconds);
    return totals.brokenMatches == 0 ? 0 : 1;
}
