// The ludo-sim program as a user runs it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/apps/ProgramRun.h"

namespace {

using ludo::testing::ProgramRun;

ProgramRun Sim(const std::string& args) { return ludo::testing::RunProgram(std::string(LUDO_SIM_PATH) + " " + args); }

TEST(SimCommand, BadArgumentsExitWithStatus2AndOneLineNamingTheArgument) {
    const std::pair<const char*, const char*> cases[] = {
        {"--seats 5", "--seats: must be from 2 to 4, got 5"},
        {"--seats two", "--seats: must be a whole number from 2 to 4, got 'two'"},
        {"--mode chess", "--mode: must be classic, quick or master, got 'chess'"},
        {"--games 0", "--games: must be from 1 to"},
        {"--games", "--games: 1 required N missing"},
        {"--policy clever", "--policy: must be heuristic, random or hard, got 'clever'"},
        {"--policy hard,clever", "--policy: must be heuristic, random or hard, got 'clever'"},
        {"--policy hard,random", "--policy: 2 policies for 4 seats; give one, or one per seat"},
        {"--threads 0", "--threads: must be from 1 to 256, got 0"},
        {"--frobnicate", "not expected: --frobnicate"},
        {"stray", "not expected: stray"},
        {"--position x.json", "--position requires --roll"},
        {"--roll 3", "--roll requires --position"},
        {"--roll 7 --position x.json", "--roll: must be from 1 to 6, got 7"},
        {"--position /nonexistent.json --roll 3", "/nonexistent.json: cannot be read"},
    };
    for (const auto& [args, message] : cases) {
        const ProgramRun run = Sim(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.lines(), 1) << args << "\n" << run.output;
        EXPECT_EQ(run.output.rfind("ludo-sim: ", 0), 0u) << args << "\n" << run.output;
        EXPECT_TRUE(run.says(message)) << args << "\n" << run.output;
    }
}

TEST(SimCommand, HelpShowsEveryDefault) {
    const ProgramRun run = Sim("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* shown : {"--games N=1000", "--seats N=4", "--mode MODE=classic", "--policy POLICY=heuristic",
                              "--seed S=1", "--threads T=1", "--check-invariants"})
        EXPECT_TRUE(run.says(shown)) << shown << "\n" << run.output;
}

TEST(SimCommand, PlaysMatchesAndAnalysesPositions) {
    const ProgramRun run = Sim("--games 50 --seats 3 --mode master --policy random --seed 4 --threads 2");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.says("50 Master matches, 3 seats, policy random")) << run.output;

    const ProgramRun mixed = Sim("--games 4 --seats 2 --policy hard,heuristic --no-check-invariants");
    EXPECT_EQ(mixed.status, 0) << mixed.output;
    for (const char* shown : {"policy hard,heuristic", "Time per decision", "hard: ", "heuristic: ", "processor time"})
        EXPECT_TRUE(mixed.says(shown)) << shown << "\n" << mixed.output;

    const std::string path = ::testing::TempDir() + "position.json";
    std::ofstream(path) << R"({"mode": "quick", "turn": 0, "seats": [
        {"seat": 0, "pawns": [-1, -1, -1, -1]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})";
    const ProgramRun analysis = Sim("--position " + path + " --roll 6");
    EXPECT_EQ(analysis.status, 0) << analysis.output;
    EXPECT_TRUE(analysis.says("waiting for a tap")) << analysis.output;

    std::ofstream(path) << R"({"mode": "quick", "turn": 0, "seats": [{"seat": 0}]})";
    const ProgramRun bad = Sim("--position " + path + " --roll 6");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.says("seats: must be a list of 2 to 4 seats")) << bad.output;
}

}  // namespace
