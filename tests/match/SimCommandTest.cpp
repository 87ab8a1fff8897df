// The ludo-sim program as a user runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// The status is the exit code, or -1 if the program did not exit normally; the output holds both
// standard streams.
struct SimRun {
    int status;
    std::string output;
};

// Runs the program through a shell, so the arguments are split at spaces and a path containing one
// would need quoting.
SimRun Sim(const std::string& args) {
    // popen passes on standard output only; the redirection adds the error messages that the tests
    // look for.
    const std::string command = std::string(LUDO_SIM_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // Waits for the program to end, and must come after the read loop has drained the pipe.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(SimCommand, BadArgumentsExitWithStatus2AndSayWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"--seats 5", "--seats must be 2, 3 or 4"},
        {"--mode chess", "--mode must be classic, quick or master"},
        {"--games 0", "--games needs a whole number"},
        {"--games", "missing value after --games"},
        {"--policy clever", "--policy must be heuristic or random"},
        {"--frobnicate 1", "unknown argument --frobnicate"},
        {"--position x.json", "--position and --roll go together"},
        {"--roll 7 --position x.json", "--roll must be 1 to 6"},
        {"--position /nonexistent.json --roll 3", "cannot be read"},
    };
    // Status 2 is shared by wrong arguments and unreadable files, so the message is what tells the
    // cases apart.
    for (const auto& [args, message] : cases) {
        const SimRun run = Sim(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.output.find(message), std::string::npos) << args << "\n" << run.output;
    }
}

TEST(SimCommand, PlaysMatchesAndAnalysesPositions) {
    const SimRun run = Sim("--games 50 --seats 3 --mode master --policy random --seed 4 --threads 2");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("50 Master matches, 3 seats, policy random"), std::string::npos) << run.output;

    const std::string path = ::testing::TempDir() + "position.json";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(path) << R"({"mode": "quick", "turn": 0, "seats": [
        {"seat": 0, "pawns": [-1, -1, -1, -1]}, {"seat": 2, "pawns": [-1, -1, -1, -1]}]})";
    const SimRun analysis = Sim("--position " + path + " --roll 6");
    EXPECT_EQ(analysis.status, 0) << analysis.output;
    // A 6 lets all four yard pawns out and no computer plays the seat, so the choice stays open.
    EXPECT_NE(analysis.output.find("waiting for a tap"), std::string::npos) << analysis.output;

    // Opening the file again replaces its content. A single seat is below the minimum of two.
    std::ofstream(path) << R"({"mode": "quick", "turn": 0, "seats": [{"seat": 0}]})";
    const SimRun bad = Sim("--position " + path + " --roll 6");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("seats: must be a list of 2 to 4 seats"), std::string::npos) << bad.output;
}

}  // namespace
