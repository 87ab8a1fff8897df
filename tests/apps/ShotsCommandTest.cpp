// The ludo-shots program as a developer runs it (./dev shots DIR).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/apps/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using ludo::testing::ProgramRun;

ProgramRun Shots(const std::string& args) {
    return ludo::testing::RunProgram(std::string(LUDO_SHOTS_PATH) + " " + args);
}

TEST(ShotsCommand, BadArgumentsExitWithStatus2AndOneLineNamingTheArgument) {
    const std::string dir = ::testing::TempDir();
    const std::pair<std::string, const char*> cases[] = {
        {"/nonexistent-folder", "DIR: the folder /nonexistent-folder does not exist"},
        {"", "DIR is required"},
        {dir + " --width abc", "--width: must be a whole number from 90 to 4096, got 'abc'"},
        {dir + " --height 20", "--height: must be from 160 to 4096, got 20"},
        {dir + " --only nothing-such", "--only: no picture is named 'nothing-such'"},
        {dir + " stray", "not expected: stray"},
        {"--list " + dir, "DIR excludes --list"},
    };
    for (const auto& [args, message] : cases) {
        const ProgramRun run = Shots(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.lines(), 1) << args << "\n" << run.output;
        EXPECT_TRUE(run.says(message)) << args << "\n" << run.output;
    }
}

TEST(ShotsCommand, WritesTheNamedPicturesAndListsThemAll) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("ludo-shots-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const ProgramRun run = Shots(dir.string() + " --only login --only winner");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::file_size(dir / "login.png") > 10000);
    EXPECT_TRUE(fs::file_size(dir / "winner.png") > 10000);
    EXPECT_FALSE(fs::exists(dir / "menu-home.png"));

    const ProgramRun list = Shots("--list");
    EXPECT_EQ(list.status, 0);
    for (const char* name : {"login.png", "login-no-network.png", "menu-home.png", "offline-setup.png", "match-classic-4.png",
                             "match-master-3-block.png", "pawn-choice.png", "winner.png", "exit.png"})
        EXPECT_TRUE(list.says(name)) << name << "\n" << list.output;
}

}  // namespace
