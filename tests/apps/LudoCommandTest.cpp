// The ludo program as a user starts it: bad command lines, --help, and finding its data from
// another folder.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/apps/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using ludo::testing::ProgramRun;
using ludo::testing::RunProgram;

ProgramRun Ludo(const std::string& args, const fs::path& folder = fs::current_path(), const std::string& env = "") {
    return RunProgram(env + (env.empty() ? "" : " ") + std::string(LUDO_PATH) + " " + args, folder);
}

fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("ludo-command-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(LudoCommand, BadCommandLinesExitWithStatus2AndOneLineNamingTheArgument) {
    const fs::path empty = FreshFolder("empty");
    const std::pair<std::string, std::string> cases[] = {
        {"--after abc --screenshot x.png", "--after: must be a number from 0 to 3600, got 'abc'"},
        {"--headless --screenshot x.png --after 4000", "--after: must be from 0 to 3600, got 4000"},
        {"--width 12.5", "--width: must be a whole number from 90 to 4096, got '12.5'"},
        {"--height 99999", "--height: must be from 160 to 4096, got 99999"},
        {"--bogus", "not expected: --bogus"},
        {"stray", "not expected: stray"},
        {"--width", "--width"},
        {"--headless", "--headless needs --screenshot FILE, --run-for SECONDS or --robot TASK"},
        {"--robot login", "--robot needs --headless"},
        {"--headless --robot dance", "--robot: login, online, host or join:CODE"},
        {"--headless --robot join:1234", "--robot join:CODE: the code has eight digits"},
        {"--headless --robot online --seats 3", "--seats: 2 or 4"},
        {"--headless --robot login --login email:nobody", "--login: email:ADDRESS:PASSWORD needs both"},
        {"--headless --server https://127.0.0.1:1 --run-for 1", "https is not supported"},
        {"--after 3", "--after requires --screenshot"},
        {"--run-for 2", "--run-for needs --headless"},
        {"--headless --run-for 2 --screenshot x.png", "--screenshot excludes --run-for"},
        {"--headless --run-for 1 --press-back-at 2", "--press-back-at must come before the end of the run"},
        {"--press-back-at 2", "--press-back-at needs --screenshot or --run-for"},
        {"--headless --screenshot /nonexistent-folder/x.png", "--screenshot: the folder /nonexistent-folder does not exist"},
        {"--assets " + empty.string(), "--assets: " + empty.string() + " holds no game data"},
        {"--memory-settings --data-dir /tmp", "--data-dir excludes --memory-settings"},
    };
    for (const auto& [args, message] : cases) {
        const ProgramRun run = Ludo(args);
        EXPECT_EQ(run.status, 2) << args << "\n" << run.output;
        EXPECT_EQ(run.lines(), 1) << args << "\n" << run.output;
        EXPECT_EQ(run.output.rfind("ludo: ", 0), 0u) << args << "\n" << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << args << "\n" << run.output;
    }
    const ProgramRun env = Ludo("--headless --run-for 1", fs::current_path(), "LUDO_ASSETS=" + empty.string());
    EXPECT_EQ(env.status, 2) << env.output;
    EXPECT_NE(env.output.find("LUDO_ASSETS: " + empty.string() + " holds no game data"), std::string::npos) << env.output;
}

TEST(LudoCommand, HelpSaysAWindowIsTheDefaultAndShowsTheDefaults) {
    const ProgramRun run = Ludo("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("phone-shaped window (the default"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--width PIXELS=540"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--after SECONDS=0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Exit status"), std::string::npos) << run.output;
}

// Whether the pixel is clearly green: the PLAY OFFLINE button's art, not a grey stand-in.
bool Green(SDL_Surface* shot, int x, int y) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
    const Uint32 p = static_cast<Uint32*>(rgb->pixels)[y * (rgb->pitch / 4) + x];
    SDL_FreeSurface(rgb);
    const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    return g > r + 60 && g > b + 60;
}

TEST(LudoCommand, StartedFromAnotherFolderItFindsItsArt) {
    const fs::path folder = FreshFolder("elsewhere");
    const ProgramRun run = Ludo("--headless --memory-settings --screenshot login.png --after 6", folder);
    ASSERT_EQ(run.status, 0) << run.output;
    SDL_Surface* shot = IMG_Load((folder / "login.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // The login screen's PLAY OFFLINE button, left and right of its label.
    EXPECT_TRUE(Green(shot, 95, 490));
    EXPECT_TRUE(Green(shot, 445, 490));
    SDL_FreeSurface(shot);
}

TEST(LudoCommand, WithoutItsDataItSaysSoInOneLineAndFails) {
    // A copy of the program far from any checkout finds no data.
    const fs::path alone = FreshFolder("alone");
    fs::copy_file(LUDO_PATH, alone / "ludo");
    const ProgramRun lost = RunProgram("./ludo --headless --memory-settings --run-for 1", alone);
    EXPECT_EQ(lost.status, 1) << lost.output;
    EXPECT_EQ(lost.lines(), 1) << lost.output;
    EXPECT_NE(lost.output.find("ludo: cannot find the game data (looked in "), std::string::npos) << lost.output;

    // Data whose catalogue is broken is refused before any window opens.
    const fs::path broken = FreshFolder("broken");
    fs::create_directory_symlink(fs::path(LUDO_SOURCE_DIR) / "assets" / "art", broken / "art");
    fs::copy(fs::path(LUDO_SOURCE_DIR) / "assets" / "data", broken / "data");
    std::ofstream(broken / "data" / "dice.json") << "{\"customDices\": [";
    const ProgramRun bad = Ludo("--headless --memory-settings --run-for 1 --assets " + broken.string());
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_EQ(bad.lines(), 1) << bad.output;
    EXPECT_NE(bad.output.find("ludo: the game data cannot be read: "), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("dice.json"), std::string::npos) << bad.output;
}

}  // namespace
