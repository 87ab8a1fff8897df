// The ludo-server program as an operator runs it: killed hard, stopped with SIGTERM.
#include <signal.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/ServerProcess.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;

// The real program, as an operator starts it, with the limits that would slow the test off.
struct ServerProcess : test::ServerProcess {
    explicit ServerProcess(const std::string& dbUrl)
        : test::ServerProcess(LUDO_SERVER_BIN, {"--db", dbUrl, "--fast-password-hash", "--log-level", "warn",
                                                  "--account-rate", "0", "--http-rate", "0", "--login-rate", "0"}) {}
};

// Built step by step: GCC 12 at -O3 warns falsely on "K" + std::to_string(i).
std::string Key(int i) {
    std::string key = std::to_string(i);
    key.insert(key.begin(), 'K');
    return key;
}

// Each test runs the server twice on one database: once while writes are in flight, and once more
// to read them back.
class ProcessTest : public ::testing::TestWithParam<std::string> {};

// Writes numbered keys until stopped; remembers which writes were answered with success.
struct Writer {
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledged{0};
    std::vector<int> acked;
    void Run(std::uint16_t port, const std::string& token) {
        net::HttpClient http("127.0.0.1", port);
        http.SetToken(token);
        for (int i = 0; !stop; ++i) {
            auto r = http.Post("/v1/userdata", {{"data", {{Key(i), std::to_string(i * 7)}}}});
            if (!r.ok()) break;  // the server is gone
            acked.push_back(i);
            ++acknowledged;
        }
    }
};

std::string Login(std::uint16_t port) {
    net::HttpClient http("127.0.0.1", port);
    auto r = http.Post("/v1/auth/guest", {{"custom_id", "kill-test"}, {"device_secret", "a-device-secret-1234"}});
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body.value("session_token", "");
}

void ExpectAllAcknowledgedWritesKept(const std::string& dbUrl, const std::vector<int>& acked) {
    ServerProcess again(dbUrl);
    net::HttpClient http("127.0.0.1", again.port());
    http.SetToken(Login(again.port()));
    auto data = http.Get("/v1/userdata");
    ASSERT_EQ(data.status, 200);
    for (int i : acked) {
        ASSERT_EQ(data.body["data"][Key(i)]["value"], std::to_string(i * 7)) << "lost write " << i;
    }
}

TEST_P(ProcessTest, KillNineDuringWritesLosesNoAcknowledgedWrite) {
    LUDO_SKIP_WITHOUT_DB(GetParam());
    // Declared outside the block, so the database outlives the first server process.
    TestDatabase db(GetParam());
    Writer writer;
    {
        ServerProcess server(db.url());
        std::string token = Login(server.port());
        // The thread uses server and token by reference, so it must be joined before the block
        // ends.
        std::thread t([&] { writer.Run(server.port(), token); });
        while (writer.acknowledged < 150) std::this_thread::sleep_for(2ms);
        // A process ended by a signal reports 128 plus the signal's number, here 137, as shells
        // do.
        EXPECT_EQ(server.Signal(SIGKILL), 128 + SIGKILL);
        writer.stop = true;
        t.join();
    }
    ASSERT_GE(writer.acked.size(), 150u);
    ExpectAllAcknowledgedWritesKept(db.url(), writer.acked);
}

TEST_P(ProcessTest, SigtermStopsCleanlyAfterFinishingAnswers) {
    LUDO_SKIP_WITHOUT_DB(GetParam());
    TestDatabase db(GetParam());
    Writer writer;
    {
        ServerProcess server(db.url());
        std::string token = Login(server.port());
        net::RealtimeClient ws;
        ASSERT_TRUE(ws.Connect("127.0.0.1", server.port()));
        std::thread t([&] { writer.Run(server.port(), token); });
        while (writer.acknowledged < 50) std::this_thread::sleep_for(2ms);
        EXPECT_EQ(server.Signal(SIGTERM), 0);
        writer.stop = true;
        t.join();
        // Realtime clients are told the server goes away.
        ws.WaitFor([](const Json&) { return false; }, 2s);
        EXPECT_TRUE(ws.closed());
        EXPECT_EQ(ws.closeCode(), 1001);
    }
    ExpectAllAcknowledgedWritesKept(db.url(), writer.acked);
}

// Runs ludo-server with `args` and returns its exit status and what it wrote to stderr (or to
// stdout, for help).
std::pair<int, std::string> RunServer(const std::vector<std::string>& args, bool stdoutOnly = false) {
    std::string cmd = std::string(LUDO_SERVER_BIN);
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += stdoutOnly ? " 2>/dev/null" : " 2>&1 >/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ProcessCommandLine, EveryBadSettingIsOneLineNamingItAndExitStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the one line must name
    };
    const std::vector<Case> cases = {
        {{"--log-level", "loud"}, "--log-level"},
        {{"--max-body", "-1"}, "--max-body"},
        {{"--max-body", "lots"}, "--max-body"},
        {{"--http-rate", "-3"}, "--http-rate"},
        {{"--workers", "0"}, "--workers"},
        {{"--hello-timeout", "0"}, "--hello-timeout"},
        {{"--ws-idle-timeout", "-5"}, "--ws-idle-timeout"},
        {{"--listen", "127.0.0.1"}, "--listen"},
        {{"--listen", "127.0.0.1:70000"}, "--listen"},
        {{"--listen", "not-an-address:7350"}, "--listen"},
        {{"--db", "sqlite:/nonexistent/dir/x.db"}, "--db"},
        {{"--db", "mysql://x"}, "--db"},
        {{"--remote-config", "/nonexistent/config.json"}, "--remote-config"},
        {{"--oidc", "apple,https://appleid.apple.com"}, "--oidc"},
        {{"--oidc", "myspace,a,b,c"}, "--oidc"},
        {{"--listen", "0.0.0.0:0", "--dev-identity-provider"}, "--dev-identity-provider"},
        {{"--no-such-option"}, "--no-such-option"},
    };
    for (const auto& c : cases) {
        auto [status, err] = RunServer(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(status, 2) << shown << err;
        EXPECT_NE(err.find(c.named), std::string::npos) << shown << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << shown << err;
    }
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir"));
    // --help shows every setting with its default.
    auto [status, help] = RunServer({"--help"}, true);
    EXPECT_EQ(status, 0);
    EXPECT_NE(help.find("--max-body"), std::string::npos);
    EXPECT_NE(help.find("131072"), std::string::npos) << help;
}

TEST(ProcessCommandLine, AFailureToStartIsLoggedAtEveryLogLevel) {
    test::ServerProcess holder(LUDO_SERVER_BIN, {"--db", "sqlite::memory:", "--log-level", "error"});
    const std::string busy = "127.0.0.1:" + std::to_string(holder.port());
    for (const char* level : {"error", "warn", "info"}) {
        auto [status, err] = RunServer({"--listen", busy, "--db", "sqlite::memory:", "--log-level", level});
        EXPECT_EQ(status, 1) << level;
        EXPECT_NE(err.find("cannot"), std::string::npos) << level << ": " << err;
    }
    auto [status, err] = RunServer({"--db", "postgresql://nobody@127.0.0.1:1/none", "--log-level", "error"});
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("database"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Databases, ProcessTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace ludo::test
