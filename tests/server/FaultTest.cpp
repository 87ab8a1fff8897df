// Faults survived by two ludo-server child processes on PostgreSQL and a Redis of the test's
// own: a node killed with SIGKILL during matches, Redis restarted during matches, a node frozen,
// PostgreSQL restarted under writes, and (as root, in a network namespace the test makes) a
// node cut off from Redis by nftables. tools/fault-drill.sh does the same by hand under load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "server/auth/Crypto.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/ServerProcess.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;
using net::RealtimeClient;

std::uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool Reachable(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A redis-server of this test alone, so that restarting it disturbs nobody else.
class RedisProcess {
public:
    RedisProcess() : port_(FreePort()) { Start(); }
    std::uint16_t port() const { return port_; }
    ~RedisProcess() { Kill(); }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    void Start() {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string port = std::to_string(port_);
            // Also on 127.0.0.2, so that a test can cut one node's way to it and not the other's.
            execlp("redis-server", "redis-server", "--bind", "127.0.0.1", "127.0.0.2", "--port",
                   port.c_str(), "--save", "", "--appendonly", "no", "--loglevel", "warning",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !Reachable(port_); ++i) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(Reachable(port_)) << "redis-server did not start";
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::uint16_t port_;
    pid_t pid_ = -1;
};

std::string RedisAvailable() {
    return std::system("command -v redis-server >/dev/null 2>&1") == 0 ? "yes" : "";
}

struct Player {
    TestAccount account;
    std::unique_ptr<RealtimeClient> ws;
    Json welcome;
};

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PgBaseUrl().empty() || RedisAvailable().empty())
            GTEST_SKIP() << "no PostgreSQL or redis-server for tests (tools/test-services.sh)";
        db_ = std::make_unique<TestDatabase>("postgresql");
        cluster_ = "f" + server::RandomHex(10);
    }

    std::unique_ptr<ServerProcess> StartNode(int n, const std::string& db,
                                             const std::string& redis) {
        std::vector<std::string> args = {"--db",
                                         db,
                                         "--log-level",
                                         "error",
                                         "--fast-password-hash",
                                         "--http-rate",
                                         "0",
                                         "--login-rate",
                                         "0",
                                         "--account-rate",
                                         "0",
                                         "--ws-rate",
                                         "0"};
        if (!redis.empty()) {
            for (const std::string a : {"--redis", redis.c_str(), "--cluster", cluster_.c_str()})
                args.push_back(a);
            args.push_back("--node-id");
            args.push_back(std::to_string(n));
        }
        return std::make_unique<ServerProcess>(LUDO_SERVER_BIN, args);
    }

    static TestAccount Guest(std::uint16_t port) {
        net::HttpClient http("127.0.0.1", port);
        auto r = http.Post("/v1/auth/guest", {{"custom_id", "device-" + server::RandomHex(12)},
                                              {"device_secret", server::RandomToken(24)}});
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return {r.body.value("account_id", ""), r.body.value("session_token", "")};
    }
    static std::string RoomToken(std::uint16_t port, const TestAccount& a) {
        net::HttpClient http("127.0.0.1", port);
        http.SetToken(a.token);
        return http.Post("/v1/realtime/token", Json::object()).body.value("token", "");
    }
    static Player Connect(std::uint16_t port, int backgroundTimeout) {
        Player p{Guest(port), std::make_unique<RealtimeClient>(), Json()};
        EXPECT_TRUE(p.ws->Connect("127.0.0.1", port));
        auto w = p.ws->Hello(RoomToken(port, p.account), "1.4", backgroundTimeout);
        EXPECT_TRUE(w && (*w)["t"] == "welcome");
        if (w) p.welcome = *w;
        return p;
    }
    static Json Expect(RealtimeClient& c, const std::string& type,
                       std::chrono::milliseconds wait = 5s) {
        auto m = c.WaitType(type, wait);
        EXPECT_TRUE(m) << "no \"" << type << "\" arrived";
        return m ? *m : Json();
    }
    static void Send(Player& p, int i) {
        p.ws->Send(
            {{"t", "event"}, {"code", 176}, {"content", std::to_string(i) + ";" + p.account.id}});
    }
    // Events `from..to-1` of `sender`, each once and in order, as `receiver` gets them.
    static void ExpectEvents(RealtimeClient& receiver, const Player& sender, int from, int to) {
        for (int i = from; i < to; ++i) {
            auto e = receiver.WaitType("event", 8s);
            ASSERT_TRUE(e) << "event " << i << " did not arrive";
            ASSERT_EQ((*e)["content"], std::to_string(i) + ";" + sender.account.id);
        }
    }
    // Resumes the paused seat of `p` through `port`, saying hello again while the node cannot
    // look the seat up yet.
    static std::optional<Json> Resume(std::uint16_t port, Player& p, std::int64_t lastRs,
                                      std::unique_ptr<RealtimeClient>& back) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            back = std::make_unique<RealtimeClient>();
            if (!back->Connect("127.0.0.1", port)) return std::nullopt;
            auto answer =
                back->Hello(RoomToken(port, p.account), "1.4", 30,
                            std::make_pair(p.welcome["resume_token"].get<std::string>(), lastRs));
            if (!answer || (*answer)["t"] != "error" || (*answer)["code"] != "storage_unavailable")
                return answer;
            back->Close();
            std::this_thread::sleep_for(250ms);
        }
        return std::nullopt;
    }

    std::unique_ptr<TestDatabase> db_;
    std::string cluster_;
};

TEST_F(FaultTest, ANodeKilledDuringMatchesLosesOnlyItsRoomsAndNoAcknowledgedWrite) {
    RedisProcess redis;
    auto n1 = StartNode(1, db_->url(), redis.url());
    auto n2 = StartNode(2, db_->url(), redis.url());
    std::this_thread::sleep_for(500ms);
    // Room one lives on node 1 with a member from node 2; room two on node 2 with one from node 1.
    auto a = Connect(n1->port(), 30), b = Connect(n2->port(), 30);
    auto c = Connect(n2->port(), 30), d = Connect(n1->port(), 30);
    a.ws->Send({{"t", "create"}, {"name", "on-one"}});
    Expect(*a.ws, "joined");
    b.ws->Send({{"t", "join"}, {"name", "on-one"}});
    Expect(*b.ws, "joined");
    c.ws->Send({{"t", "create"}, {"name", "on-two"}});
    Expect(*c.ws, "joined");
    d.ws->Send({{"t", "join"}, {"name", "on-two"}});
    Expect(*d.ws, "joined");
    for (int i = 0; i < 5; ++i) Send(c, i);
    ExpectEvents(*d.ws, c, 0, 5);
    const auto dLastRs = d.ws->lastRs();

    net::HttpClient http("127.0.0.1", n1->port());
    http.SetToken(a.account.token);
    auto written = http.Post("/v1/userdata", {{"data", {{"COINS", "777"}, {"GEMS", "12"}}}});
    ASSERT_EQ(written.status, 200) << written.body.dump();

    n1->Signal(SIGKILL);
    // Node 2 sees the heartbeat stop: its member of room one is told (its socket closes and the
    // seat cannot be resumed), and room two keeps the member from node 1 paused.
    b.ws->WaitFor([](const Json&) { return false; }, 9s);
    ASSERT_TRUE(b.ws->closed());
    EXPECT_EQ(Expect(*c.ws, "player_paused", 9s)["actor"], 2);
    for (int i = 5; i < 10; ++i) Send(c, i);
    c.ws->Send({{"t", "ping"}});
    Expect(*c.ws, "pong");

    std::unique_ptr<RealtimeClient> bBack;
    auto told = Resume(n2->port(), b, 0, bBack);
    ASSERT_TRUE(told);
    EXPECT_EQ((*told)["t"], "resume_failed");
    EXPECT_EQ((*told)["code"], "unknown_session");

    // The member from node 1 comes back through node 2 and misses nothing.
    std::unique_ptr<RealtimeClient> dBack;
    auto resumed = Resume(n2->port(), d, dLastRs, dBack);
    ASSERT_TRUE(resumed);
    ASSERT_EQ((*resumed)["t"], "resumed") << resumed->dump();
    ExpectEvents(*dBack, c, 5, 10);
    EXPECT_FALSE(dBack->WaitType("event", 300ms));

    // What node 1 acknowledged before it died is there.
    net::HttpClient http2("127.0.0.1", n2->port());
    http2.SetToken(a.account.token);
    auto read = http2.Get("/v1/userdata?keys=COINS,GEMS");
    ASSERT_EQ(read.status, 200) << read.body.dump();
    EXPECT_EQ(read.body["data"]["COINS"]["value"], "777");
    EXPECT_EQ(read.body["data"]["GEMS"]["value"], "12");
}

TEST_F(FaultTest, RedisRestartedDuringMatchesEndsOnlyTheLinksAndMembersResumeWithoutLossOrDoubles) {
    RedisProcess redis;
    auto n1 = StartNode(1, db_->url(), redis.url());
    auto n2 = StartNode(2, db_->url(), redis.url());
    std::this_thread::sleep_for(500ms);
    auto a = Connect(n1->port(), 30), b = Connect(n2->port(), 30);
    auto c = Connect(n1->port(), 30), d = Connect(n1->port(), 30);
    a.ws->Send({{"t", "create"}, {"name", "linked"}});
    Expect(*a.ws, "joined");
    b.ws->Send({{"t", "join"}, {"name", "linked"}});
    Expect(*b.ws, "joined");
    c.ws->Send({{"t", "create"}, {"name", "local"}});
    Expect(*c.ws, "joined");
    d.ws->Send({{"t", "join"}, {"name", "local"}});
    Expect(*d.ws, "joined");
    for (int i = 0; i < 5; ++i) Send(a, i);
    ExpectEvents(*b.ws, a, 0, 5);
    const auto lastRs = b.ws->lastRs();

    redis.Kill();
    // A room whose members share a node does not need the broker at all.
    for (int i = 0; i < 5; ++i) Send(c, i);
    ExpectEvents(*d.ws, c, 0, 5);
    // The member on the other node is told to resume (1012) and its seat waits.
    b.ws->WaitFor([](const Json&) { return false; }, 3s);
    EXPECT_TRUE(b.ws->closed());
    EXPECT_EQ(Expect(*a.ws, "player_paused")["actor"], 2);
    for (int i = 5; i < 15; ++i) Send(a, i);
    a.ws->Send({{"t", "ping"}});
    Expect(*a.ws, "pong");

    redis.Start();
    std::unique_ptr<RealtimeClient> back;
    auto resumed = Resume(n2->port(), b, lastRs, back);
    ASSERT_TRUE(resumed);
    ASSERT_EQ((*resumed)["t"], "resumed") << resumed->dump();
    ExpectEvents(*back, a, 5, 15);
    EXPECT_FALSE(back->WaitType("event", 300ms)) << "an event came twice";
    for (int i = 15; i < 20; ++i) Send(a, i);
    ExpectEvents(*back, a, 15, 20);
}

TEST_F(FaultTest, AFrozenNodeStallsNoOtherAndItsLinkedSeatsPauseWhenItWakes) {
    RedisProcess redis;
    auto n1 = StartNode(1, db_->url(), redis.url());
    auto n2 = StartNode(2, db_->url(), redis.url());
    std::this_thread::sleep_for(500ms);
    auto a = Connect(n1->port(), 30), b = Connect(n2->port(), 30);
    auto c = Connect(n2->port(), 30), d = Connect(n2->port(), 30);
    a.ws->Send({{"t", "create"}, {"name", "frozen"}});
    Expect(*a.ws, "joined");
    b.ws->Send({{"t", "join"}, {"name", "frozen"}});
    Expect(*b.ws, "joined");
    c.ws->Send({{"t", "create"}, {"name", "alive"}});
    Expect(*c.ws, "joined");
    d.ws->Send({{"t", "join"}, {"name", "alive"}});
    Expect(*d.ws, "joined");

    ::kill(n1->pid(), SIGSTOP);
    // Node 2's own rooms go on while node 1 hangs, and its member of node 1's room is told
    // once node 1's heartbeat has stopped.
    for (int i = 0; i < 10; ++i) {
        Send(c, i);
        ExpectEvents(*d.ws, c, i, i + 1);
        std::this_thread::sleep_for(300ms);
    }
    b.ws->WaitFor([](const Json&) { return false; }, 7s);
    EXPECT_TRUE(b.ws->closed());

    ::kill(n1->pid(), SIGCONT);
    // Node 1 wakes with the seat still taken; its first frames for it find no one, so it pauses.
    for (int i = 0; i < 3; ++i) Send(a, i);
    EXPECT_EQ(Expect(*a.ws, "player_paused", 8s)["actor"], 2);
    Send(c, 10);
    ExpectEvents(*d.ws, c, 10, 11);
}

// A PostgreSQL cluster of the test's own (tools/test-services.sh pg-start), its address.
std::string StartPrivatePostgres(const std::string& name) {
    std::string url;
    if (FILE* p = ::popen(("tools/test-services.sh pg-start " + name).c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p)) {
            std::string s(line);
            if (auto at = s.find("LUDO_TEST_PG="); at != std::string::npos)
                url = s.substr(at + 13, s.find_last_not_of("\n") - at - 12);
        }
        ::pclose(p);
    }
    return url;
}

TEST_F(FaultTest, ANodeCutOffFromRedisStallsNoOtherAndItsMembersResumeElsewhere) {
    // A network of the test's own: only loopback, where nftables may cut what it likes. The
    // shared test database is out of its reach, so the test has a PostgreSQL of its own.
    db_.reset();
    // The test process goes back to its own network when the test ends, however it ends.
    struct Network {
        int original = ::open("/proc/self/ns/net", O_RDONLY);
        ~Network() {
            if (original >= 0) {
                (void)::setns(original, CLONE_NEWNET);
                ::close(original);
            }
        }
    } network;
    if (::geteuid() != 0 || network.original < 0 || ::unshare(CLONE_NEWNET) != 0 ||
        std::system("ip link set lo up") != 0 || std::system("command -v nft >/dev/null") != 0)
        GTEST_SKIP() << "needs root, network namespaces, ip and nft (tools/fault-drill.sh "
                        "partition does it by hand)";
    const std::string pg = "part-" + server::RandomHex(6);
    const std::string url = StartPrivatePostgres(pg);
    ASSERT_FALSE(url.empty()) << "a private PostgreSQL did not start";
    RedisProcess redis;
    // Node 1 reaches Redis at 127.0.0.2, node 2 at 127.0.0.1: the cut is node 1's alone.
    auto n1 = StartNode(1, url, "redis://127.0.0.2:" + std::to_string(redis.port()));
    auto n2 = StartNode(2, url, redis.url());
    std::this_thread::sleep_for(500ms);
    auto a = Connect(n1->port(), 30), b = Connect(n2->port(), 30);
    auto c = Connect(n2->port(), 30), d = Connect(n1->port(), 30);
    auto e = Connect(n2->port(), 30), f = Connect(n2->port(), 30);
    for (auto& [creator, joiner, name] :
         {std::tuple{&a, &b, "cut-home"}, {&c, &d, "kept-home"}, {&e, &f, "local"}}) {
        creator->ws->Send({{"t", "create"}, {"name", name}});
        Expect(*creator->ws, "joined");
        joiner->ws->Send({{"t", "join"}, {"name", name}});
        Expect(*joiner->ws, "joined");
    }
    for (int i = 0; i < 3; ++i) Send(c, i);
    ExpectEvents(*d.ws, c, 0, 3);
    const auto dLastRs = d.ws->lastRs();

    const std::string port = std::to_string(redis.port());
    ASSERT_EQ(std::system(("nft add table inet cut && nft add chain inet cut out '{ type filter "
                           "hook output priority 0; }' && "
                           "nft add rule inet cut out ip daddr 127.0.0.2 tcp dport " +
                           port +
                           " drop && "
                           "nft add rule inet cut out ip saddr 127.0.0.2 tcp sport " +
                           port + " drop")
                              .c_str()),
              0);
    // Node 2's own room goes on throughout.
    for (int i = 0; i < 18; ++i) {
        Send(e, i);
        ExpectEvents(*f.ws, e, i, i + 1);
        std::this_thread::sleep_for(400ms);
    }
    b.ws->WaitFor([](const Json&) { return false; }, 2s);
    // Both sides have given up the link: node 1's room is gone for its member on node 2, node
    // 2's room waits for its member from node 1, and node 1 told that member to resume.
    EXPECT_TRUE(b.ws->closed());
    EXPECT_EQ(Expect(*c.ws, "player_paused")["actor"], 2);
    d.ws->WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(d.ws->closed());
    EXPECT_EQ(Expect(*a.ws, "player_paused")["actor"], 2);
    for (int i = 3; i < 8; ++i) Send(c, i);

    // The member from node 1 comes back through the node that still reaches Redis.
    std::unique_ptr<RealtimeClient> back;
    auto resumed = Resume(n2->port(), d, dLastRs, back);
    ASSERT_TRUE(resumed);
    ASSERT_EQ((*resumed)["t"], "resumed") << resumed->dump();
    ExpectEvents(*back, c, 3, 8);

    (void)std::system("nft delete table inet cut");
    n1.reset();
    n2.reset();
    (void)std::system(("tools/test-services.sh pg-stop " + pg).c_str());
}

TEST_F(FaultTest, PostgresRestartedUnderWritesFailsCleanlyAndHalfWritesNothing) {
    const std::string name = "fault-" + server::RandomHex(6);
    const std::string url = StartPrivatePostgres(name);
    ASSERT_FALSE(url.empty()) << "a private PostgreSQL did not start";
    auto node = StartNode(1, url, "");
    auto player = Guest(node->port());

    std::atomic<bool> running{true};
    std::atomic<int> acknowledged{0}, refused{0}, other{0};
    std::thread writer([&] {
        net::HttpClient http("127.0.0.1", node->port());
        http.SetToken(player.token);
        for (int v = 1; running; ++v) {
            const std::string value = std::to_string(v);
            Json data;
            for (int k = 0; k < 5; ++k) data["K" + std::to_string(k)] = value;
            auto r = http.Post("/v1/userdata", {{"data", data}});
            if (r.status == 200)
                acknowledged = v;
            else if (r.status == 503 && r.body["error"]["code"] == "storage_unavailable") {
                ++refused;
                std::this_thread::sleep_for(20ms);  // as a client backs off
            } else
                ++other;
        }
    });
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(std::system(("tools/test-services.sh pg-restart " + name).c_str()), 0);
    std::this_thread::sleep_for(1500ms);
    const int before = acknowledged;
    std::this_thread::sleep_for(1s);
    running = false;
    writer.join();
    EXPECT_GT(acknowledged.load(), before) << "writes did not succeed again after the restart";
    EXPECT_EQ(other.load(), 0) << "a write failed other than with storage_unavailable";

    net::HttpClient http("127.0.0.1", node->port());
    http.SetToken(player.token);
    auto read = http.Get("/v1/userdata?keys=K0,K1,K2,K3,K4");
    ASSERT_EQ(read.status, 200);
    const std::string v = read.body["data"]["K0"]["value"];
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(read.body["data"]["K" + std::to_string(k)]["value"], v)
            << "a write was half done";
    EXPECT_GE(std::stoi(v), acknowledged.load());
    node.reset();
    (void)std::system(("tools/test-services.sh pg-stop " + name).c_str());
    std::printf("writes refused during the restart: %d\n", refused.load());
}

}  // namespace
}  // namespace ludo::test
