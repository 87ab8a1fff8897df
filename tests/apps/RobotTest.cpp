// The robot player as a checker from outside runs it: the real ludo program, headless, against a
// real ludo-server child process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/apps/ProgramRun.h"
#include "tests/support/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using ludo::testing::ProgramRun;
using ludo::testing::RunProgram;

struct RobotFixture : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("ludo-robot-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<ludo::test::ServerProcess> server;
    RobotFixture() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        server = std::make_unique<ludo::test::ServerProcess>(
            LUDO_SERVER_PATH, std::vector<std::string>{"--db", "sqlite:" + (dir / "server.db").string(),
                                                       "--fast-password-hash", "--log-level", "warn",
                                                       "--login-rate", "0", "--http-rate", "0", "--account-rate", "0"});
    }
    ProgramRun Robot(const std::string& args, const std::string& log) {
        return RunProgram(std::string(LUDO_PATH) + " --headless --memory-settings --server http://127.0.0.1:" +
                              std::to_string(server->port()) + " --robot login --match-log " + (dir / log).string() +
                              " " + args,
                          fs::current_path());
    }
    // A robot that plays a match: `task` online, host or join:CODE.
    std::string PlayerCommand(const std::string& task, const std::string& args, const std::string& log) {
        return std::string(LUDO_PATH) + " --headless --memory-settings --server http://127.0.0.1:" +
               std::to_string(server->port()) + " --robot " + task + " --match-log " + (dir / log).string() +
               " --robot-timeout 600 " + args;
    }
    std::string Log(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

std::string AccountOf(const std::string& output) {
    auto at = output.find("account: ");
    if (at == std::string::npos) return "";
    return output.substr(at + 9, output.find('\n', at) - at - 9);
}

TEST_F(RobotFixture, AGuestAndAnEmailAccountLogInThroughTheScreensAndSayWhoTheyAre) {
    const ProgramRun guest = Robot("", "guest.log");
    EXPECT_EQ(guest.status, 0) << guest.output;
    EXPECT_EQ(AccountOf(guest.output).size(), 16u) << guest.output;
    EXPECT_NE(Log("guest.log").find("tap LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest"), std::string::npos);
    EXPECT_NE(Log("guest.log").find("player data uploaded"), std::string::npos);

    // A new address signs up; the second run finds it taken and signs in to the same account.
    const ProgramRun first = Robot("--login email:robo@example.com:secret1", "first.log");
    EXPECT_EQ(first.status, 0) << first.output;
    const ProgramRun second = Robot("--login email:robo@example.com:secret1", "second.log");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(AccountOf(first.output), AccountOf(second.output));
    EXPECT_NE(Log("second.log").find("signed in robo@example.com"), std::string::npos) << Log("second.log");
    EXPECT_EQ(Log("second.log").find("secret1"), std::string::npos) << "the password is in the log";
}

TEST_F(RobotFixture, AWrongPasswordOrNoServerFailWithOneLineSayingWhy) {
    ASSERT_EQ(Robot("--login email:cat@example.com:secret1", "made.log").status, 0);
    const ProgramRun wrong = Robot("--login email:cat@example.com:secret9 --robot-timeout 60", "wrong.log");
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.output.find("ludo: robot: sign-in refused"), std::string::npos) << wrong.output;
    EXPECT_EQ(wrong.lines(), 1) << wrong.output;
    EXPECT_EQ(AccountOf(wrong.output), "");

    server->Signal(SIGKILL);
    const ProgramRun down = Robot("--robot-timeout 30", "down.log");
    EXPECT_NE(down.status, 0);
    EXPECT_NE(down.output.find("ludo: robot: waiting for the menu: Logging Error!"), std::string::npos) << down.output;
}

TEST_F(RobotFixture, AServerThatNeverAnswersEndsAtTheRobotsTimeOutWithOneLine) {
    // A port that takes connections and never answers them: the login waits, the robot does not.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const ProgramRun run = RunProgram(std::string(LUDO_PATH) + " --headless --memory-settings --server http://127.0.0.1:" +
                                          std::to_string(ntohs(address.sin_port)) + " --robot login --match-log " +
                                          (dir / "silent.log").string() + " --robot-timeout 2",
                                      fs::current_path());
    ::close(silent);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.lines(), 1) << run.output;
    EXPECT_NE(run.output.find("ludo: robot: timed out after 2 s waiting for the menu"), std::string::npos) << run.output;
    EXPECT_NE(Log("silent.log").find("failed: timed out"), std::string::npos) << Log("silent.log");
}

}  // namespace

namespace {

// The lines of a match log that only its own device writes ("me ...") and those of the shared match.
struct MatchLog {
    std::vector<std::string> own;
    std::string shared;
};

MatchLog SplitLog(const std::string& text) {
    MatchLog log;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("me ", 0) == 0) log.own.push_back(line);
        else log.shared += line + "\n";
    }
    return log;
}

// The match log: the same events in the same order, whoever wrote it, and each device's own
// holdings before and after.
void ExpectOneMatch(const std::string& a, const std::string& b) {
    const MatchLog first = SplitLog(a), second = SplitLog(b);
    EXPECT_GT(std::count(first.shared.begin(), first.shared.end(), '\n'), 40) << a;
    EXPECT_NE(first.shared.find("roll "), std::string::npos);
    EXPECT_NE(first.shared.find("finish "), std::string::npos) << "the match ran to its end";
    EXPECT_EQ(first.shared, second.shared);
    for (const MatchLog* log : {&first, &second}) {
        ASSERT_GE(log->own.size(), 2u) << a << b;
        EXPECT_EQ(log->own.front().rfind("me before coins ", 0), 0u) << log->own.front();
        EXPECT_EQ(log->own.back().rfind("me after coins ", 0), 0u) << log->own.back();
    }
}

// The coins a log's "me before" or "me after" line names.
int CoinsIn(const std::string& line) {
    const auto at = line.find("coins ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 6));
}

}  // namespace

TEST_F(RobotFixture, TwoRobotsMeetInARandomRoomAndLogTheSameMatch) {
    const std::string args = "--mode quick --seats 2 --bet 0";
    auto ann = std::async(std::launch::async, [&] { return RunProgram(PlayerCommand("online", args, "ann.log")); });
    auto bob = std::async(std::launch::async, [&] { return RunProgram(PlayerCommand("online", args, "bob.log")); });
    const ProgramRun a = ann.get(), b = bob.get();
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    ExpectOneMatch(Log("ann.log"), Log("bob.log"));
    // The server drew the rolls; either log lets anyone check them all.
    for (const char* log : {"ann.log", "bob.log"}) {
        const ProgramRun verify = RunProgram(std::string(LUDO_SIM_PATH) + " --verify " + (dir / log).string(), fs::current_path());
        EXPECT_EQ(verify.status, 0) << log << ": " << verify.output;
        EXPECT_NE(verify.output.find("rolls of this match check out"), std::string::npos) << verify.output;
    }
    // Two people, no computer seat.
    EXPECT_EQ(Log("ann.log").find("_BOT_"), std::string::npos) << Log("ann.log");
    // The winner's fee comes back twice over, the other's is gone: the first card's fee each.
    const MatchLog annLog = SplitLog(Log("ann.log")), bobLog = SplitLog(Log("bob.log"));
    ASSERT_GE(annLog.own.size(), 3u);
    ASSERT_GE(bobLog.own.size(), 3u);
    const int annChange = CoinsIn(annLog.own.back()) - CoinsIn(annLog.own.front());
    const int bobChange = CoinsIn(bobLog.own.back()) - CoinsIn(bobLog.own.front());
    EXPECT_EQ(annChange + bobChange, 0) << annLog.own.back() << " / " << bobLog.own.back();
    EXPECT_NE(annChange, 0);
    const bool annWon = annLog.own[1].rfind("me result place 1 ", 0) == 0;
    EXPECT_NE(annWon, bobLog.own[1].rfind("me result place 1 ", 0) == 0) << annLog.own[1] << " / " << bobLog.own[1];
    EXPECT_NE((annWon ? annLog : bobLog).own[1].find(" chest "), std::string::npos);
}

TEST_F(RobotFixture, AHostPrintsItsRoomCodeAndARobotJoiningByItPlaysTheSameMatch) {
    const fs::path said = dir / "host.out";
    auto host = std::async(std::launch::async, [&] {
        return RunProgram(PlayerCommand("host", "--mode master", "host.log") + " > " + said.string());
    });
    std::string code;
    for (int i = 0; i < 600 && code.empty(); ++i) {
        std::ifstream in(said);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("room code: ", 0) == 0) code = line.substr(11);
        if (code.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(code.size(), 8u) << "no room code printed";
    const ProgramRun guest = RunProgram(PlayerCommand("join:" + code, "", "guest.log"));
    const ProgramRun h = host.get();
    ASSERT_EQ(guest.status, 0) << guest.output;
    ASSERT_EQ(h.status, 0) << h.output;
    ExpectOneMatch(Log("host.log"), Log("guest.log"));
}
