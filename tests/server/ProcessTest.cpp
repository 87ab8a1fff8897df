// The ludo-server program as an operator runs it: killed hard, stopped with SIGTERM.
#include <signal.h>

#include <atomic>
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
    TestDatabase db(GetParam());
    Writer writer;
    {
        ServerProcess server(db.url());
        std::string token = Login(server.port());
        std::thread t([&] { writer.Run(server.port(), token); });
        while (writer.acknowledged < 150) std::this_thread::sleep_for(2ms);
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

INSTANTIATE_TEST_SUITE_P(Databases, ProcessTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace ludo::test
