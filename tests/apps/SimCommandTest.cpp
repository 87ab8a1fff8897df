// The ludo-sim program as a user runs it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "game/match/fairdice/MatchLogDice.h"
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

namespace {

// A robot's match log of 60 rolls over two seats, with the lines the dice add; `change` edits it.
std::string WriteMatchLog(const std::string& name, const std::function<void(std::vector<std::string>&)>& change) {
    namespace fair = ludo::match::fair;
    const std::string seed = fair::NewSecret(), a = fair::NewSecret(), b = fair::NewSecret();
    const auto key = fair::DiceKey::Make(seed, {{"9F2C", a}, {"B07A", b}});
    std::vector<std::string> lines = {fair::DiceHashLine(fair::SeedHash(seed)), fair::DiceContributionLine("9F2C", a),
                                      fair::DiceContributionLine("B07A", b)};
    for (std::uint64_t n = 0; n < 60; ++n) {
        const std::string seat = n % 2 ? "_BOT_2" : "9F2C";
        lines.push_back("turn " + seat);
        lines.push_back("roll " + seat + " " + std::to_string(key->Roll(n)));
        lines.push_back("move " + seat + " 0 " + std::to_string(key->Roll(n)));
    }
    lines.push_back(fair::DiceSeedLine(seed));
    change(lines);
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path);
    for (const auto& l : lines) out << l << "\n";
    return path;
}

TEST(SimCommand, VerifiesTheDiceOfAMatchLog) {
    const ProgramRun fine = Sim("--verify " + WriteMatchLog("fine.log", [](auto&) {}));
    EXPECT_EQ(fine.status, 0) << fine.output;
    EXPECT_TRUE(fine.says("All 60 rolls of this match check out")) << fine.output;

    // Roll 8 is the 8th roll line, the 23rd line (three dice lines, then three per roll).
    const ProgramRun changed = Sim("--verify " + WriteMatchLog("changed.log", [](auto& lines) {
        std::string& roll = lines[3 + 7 * 3 + 1];
        roll.back() = roll.back() == '6' ? '1' : static_cast<char>(roll.back() + 1);
    }));
    EXPECT_EQ(changed.status, 1) << changed.output;
    EXPECT_TRUE(changed.says("Roll 8 of 60 (_BOT_2) was a")) << changed.output;

    const ProgramRun otherSeed = Sim("--verify " + WriteMatchLog("seed.log", [](auto& lines) {
        lines.back() = ludo::match::fair::DiceSeedLine(ludo::match::fair::NewSecret());
    }));
    EXPECT_EQ(otherSeed.status, 1) << otherSeed.output;
    EXPECT_TRUE(otherSeed.says("does not match the hash")) << otherSeed.output;

    const ProgramRun unrevealed = Sim("--verify " + WriteMatchLog("open.log", [](auto& lines) { lines.pop_back(); }));
    EXPECT_EQ(unrevealed.status, 2) << unrevealed.output;
    EXPECT_TRUE(unrevealed.says("no dice-seed line: the seed was not revealed yet")) << unrevealed.output;

    const ProgramRun missing = Sim("--verify /nonexistent.log");
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.says("/nonexistent.log: cannot be read")) << missing.output;
}

}  // namespace
