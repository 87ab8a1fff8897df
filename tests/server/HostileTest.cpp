// ludo-server as a hostile client and an unlucky operator try it: every input that once ended
// the process, took an account over or grew memory without bound.
#include <gtest/gtest.h>

#include <thread>

#include "server/net/Beast.h"
#include "server/net/WsFrame.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;

// The server still answers: no input above may have ended it.
void ExpectAlive(TestServer& server) {
    auto health = server.Http().Get("/healthz");
    ASSERT_EQ(health.status, 200);
}

TEST(Hostile, NoSingleRequestEndsTheProcess) {
    TestServer server;
    auto a = server.Guest();
    struct Case {
        const char* what;
        std::string method, target, body;
        bool session;
        int status;
        const char* code;
    };
    std::vector<Case> cases;
    // "create" of every type but a flag, in both logins that read it.
    for (const char* create : {R"("yes")", "0", "null", "[]", "{}"}) {
        cases.push_back({"guest create", "POST", "/v1/auth/guest",
                         std::string(R"({"custom_id": "dev-x", "device_secret": "0123456789abcdef0", "create": )") +
                             create + "}",
                         false, 400, "invalid_field"});
        cases.push_back({"provider create", "POST", "/v1/auth/google",
                         std::string(R"({"id_token": "x.y", "create": )") + create + "}", false, 400, "invalid_field"});
    }
    // Bytes that are no text, where they are copied into an answer.
    cases.push_back({"byte 0x80 in the path", "GET", "/v1/\x80", "", false, 400, "invalid_target"});
    cases.push_back({"escaped 0xFF in the path", "GET", "/v1/%FF\xFF", "", false, 400, "invalid_target"});
    cases.push_back({"user data keys", "GET", "/v1/userdata?keys=%FF", "", true, 400, "invalid_target"});
    cases.push_back({"user data account", "GET", "/v1/userdata?account_id=%FF", "", true, 400, "invalid_target"});
    cases.push_back({"profile account", "GET", "/v1/profile?account_id=%FF", "", true, 400, "invalid_target"});
    cases.push_back({"function name", "POST", "/v1/functions/\xFF", "{}", true, 400, "invalid_target"});
    cases.push_back({"nested analytics", "POST", "/v1/analytics/events",
                     R"({"events": [{"name": "x", "params": )" + std::string(5000, '[') + std::string(5000, ']') + "}]}",
                     true, 400, "malformed_json"});
    for (const auto& c : cases) {
        auto http = server.Http(c.session ? a.token : "");
        auto r = http.Raw(c.method, c.target, c.body);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << http.lastText();
        EXPECT_EQ(r.errorCode(), c.code) << c.what;
        ExpectAlive(server);
    }
    // The sign-in form with subjects that are not UTF-8: overlong, a surrogate, past U+10FFFF.
    for (const char* subject : {"%C0%80", "%ED%A0%80", "%F4%90%80%80", "%FF", "a%00b"}) {
        auto http = server.Http();
        auto r = http.Raw("POST", "/v1/idp/apple/token", std::string("subject=") + subject,
                          "application/x-www-form-urlencoded");
        EXPECT_EQ(r.status, 400) << subject;
        ExpectAlive(server);
    }
}

TEST(Hostile, TheDevelopmentIdentityProviderIsOffUnlessAskedFor) {
    std::string devToken;
    {
        TestServer on;  // the tests ask for it
        auto health = on.Http().Get("/healthz");
        ASSERT_TRUE(health.body.contains("warnings")) << health.body.dump();
        auto issued = on.Http().Post("/v1/idp/google/token", {{"subject", "victim"}});
        ASSERT_EQ(issued.status, 200);
        devToken = issued.body["id_token"];
        EXPECT_EQ(on.Http().Post("/v1/auth/google", {{"id_token", devToken}}).status, 200);
    }
    TestServer off("sqlite", [](server::ServerConfig& c) { c.devIdentityProvider = false; });
    auto http = off.Http();
    EXPECT_FALSE(http.Get("/healthz").body.contains("warnings"));
    EXPECT_EQ(http.Get("/v1/idp/google/signin?redirect_uri=http://127.0.0.1:9/cb").status, 404);
    EXPECT_EQ(http.Raw("POST", "/v1/idp/google/token", "subject=victim", "application/x-www-form-urlencoded").status, 404);
    for (const char* p : {"facebook", "apple", "google"}) {
        auto login = http.Post(std::string("/v1/auth/") + p, {{"id_token", devToken}});
        EXPECT_EQ(login.status, 404) << p;
        EXPECT_EQ(login.errorCode(), "provider_not_configured") << p;
    }
}

TEST(Hostile, TheSignInPageLinksBackOnlyToThisMachine) {
    TestServer server;
    struct Case {
        std::string redirect;
        bool linked;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:5000/cb", true},
        {"http://localhost/cb", true},
        {"http://[::1]:8080/cb?x=1", true},
        {"http://localhost:80@elsewhere.example/cb", false},
        {"http://127.0.0.1@elsewhere.example/", false},
        {"http://127.0.0.1.elsewhere.example/", false},
        {"http://localhost\\@elsewhere.example/", false},
        {"http://localhost:99999/", false},
        {"https://elsewhere.example/", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        auto http = server.Http();
        http.Raw("POST", "/v1/idp/facebook/token",
                 "subject=ann&redirect_uri=" + c.redirect, "application/x-www-form-urlencoded");
        EXPECT_EQ(http.lastText().find("id=\"back\"") != std::string::npos, c.linked) << c.redirect;
    }
}

// A client that upgrades and then only writes: it never reads and never says hello.
struct Writer {
    server::asio::io_context io;
    server::websocket::stream<server::tcp::socket> ws{io};
    explicit Writer(std::uint16_t port) {
        ws.next_layer().connect({server::asio::ip::make_address("127.0.0.1"), port});
        ws.handshake("127.0.0.1", "/v1/realtime");
    }
    // Writes masked ping frames until the server gives up on this connection, or `limit`.
    int Pings(int limit) {
        const std::array<std::uint8_t, 4> mask{1, 2, 3, 4};
        std::string payload(125, 'p');
        server::ws::Unmask(payload.data(), payload.size(), mask);
        char head[server::ws::kMaxHeaderBytes];
        std::string frame(head, server::ws::EncodeHeader(server::ws::kPing, 125, head, &mask));
        frame += payload;
        std::string burst;
        for (int i = 0; i < 100; ++i) burst += frame;
        int sent = 0;
        for (; sent < limit; sent += 100) {
            server::beast::error_code ec;
            server::asio::write(ws.next_layer(), server::asio::buffer(burst), ec);
            if (ec) break;
        }
        return sent;
    }
};

TEST(Hostile, PongsCountInTheQueueOfAClientThatNeverReads) {
    TestServer server("sqlite", [](server::ServerConfig& c) { c.maxWsQueueBytes = 256 * 1024; });
    Writer w(server.port());
    const int sent = w.Pings(2'000'000);
    EXPECT_LT(sent, 2'000'000) << "the server kept taking pings it could not answer";
    EXPECT_GE(server.server().metrics().wsSlowDropped.load(), 1);
    ExpectAlive(server);
}

TEST(Hostile, ConnectionsWithoutHelloHaveADeadlineAndALimitOfTheirOwn) {
    TestServer server("sqlite", [](server::ServerConfig& c) {
        c.helloTimeoutSeconds = 1;
        c.maxUnauthenticated = 3;
        c.maxConnections = 5;
        c.maxHttpConnections = 50;
    });
    std::vector<std::unique_ptr<net::RealtimeClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<net::RealtimeClient>());
        ASSERT_TRUE(idle.back()->Connect("127.0.0.1", server.port()));
    }
    // A fourth without hello is refused at the upgrade; HTTP goes on regardless.
    net::RealtimeClient fourth;
    EXPECT_FALSE(fourth.Connect("127.0.0.1", server.port()));
    ExpectAlive(server);
    // Pings keep none of them: without hello they are closed at the deadline (on the
    // time-outs' clock).
    auto allClosed = [&] {
        for (auto& c : idle) c->Send({{"t", "ping"}});
        return std::all_of(idle.begin(), idle.end(), [](const auto& c) { return c->closed(); });
    };
    EXPECT_TRUE(server.AdvanceTimersUntil(allClosed, 200ms, 5s));
    EXPECT_EQ(server.server().metrics().wsHelloTimeouts.load(), 3);
    // Then the seats are free again, and one that says hello stays.
    auto stays = server.Connect(server.Guest());
    server.AdvanceTimers(1500ms);
    stays->Send({{"t", "ping"}});
    EXPECT_TRUE(stays->WaitType("pong", 5s));
}

// A figure of /metrics.
double Metric(TestServer& server, const std::string& name) {
    auto http = server.Http();
    http.Get("/metrics");
    const std::string& text = http.lastText();
    auto at = text.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::stod(text.substr(at + name.size() + 2));
}

TEST(Hostile, WhatRoomsKeepForPausedMembersIsBoundedInBytes) {
    // Once by the room's own limit, once by the server's limit for everything it buffers.
    for (bool roomLimit : {true, false}) {
        const std::size_t limit = 64 * 1024;
        TestServer server("sqlite", [&](server::ServerConfig& c) {
            if (roomLimit) c.maxRoomHistoryBytes = limit;
            else c.maxBufferedBytes = limit;
        });
        auto a = server.Guest();
        auto b = server.Guest();
        auto aws = server.Connect(a);
        Json welcome;
        auto bws = server.Connect(b, "1.4", 60, &welcome);
        aws->Send({{"t", "create"}, {"name", "kept"}});
        ASSERT_TRUE(aws->WaitType("joined", 5s));
        bws->Send({{"t", "join"}, {"name", "kept"}});
        ASSERT_TRUE(bws->WaitType("joined", 5s));
        const auto lastRs = bws->lastRs();
        bws->Drop();
        ASSERT_TRUE(aws->WaitType("player_paused", 5s));
        const std::string phrase(8000, 'x');
        for (int i = 0; i < 100; ++i) aws->Send({{"t", "event"}, {"code", 175}, {"content", phrase + ";" + a.id}});
        aws->Send({{"t", "ping"}});
        ASSERT_TRUE(aws->WaitType("pong", 5s));
        const double kept = Metric(server, "ludo_room_history_bytes");
        EXPECT_GT(kept, 0) << roomLimit;
        EXPECT_LE(kept, static_cast<double>(limit)) << roomLimit;
        EXPECT_GT(Metric(server, "ludo_room_history_trimmed_total"), 0) << roomLimit;
        // What went cannot be replayed: the resume says so instead of skipping it silently.
        net::RealtimeClient back;
        ASSERT_TRUE(back.Connect("127.0.0.1", server.port()));
        auto resumed = back.Hello(server.RoomToken(b), "1.4", 60,
                                  std::make_pair(welcome["resume_token"].get<std::string>(), lastRs));
        ASSERT_TRUE(resumed);
        EXPECT_EQ((*resumed)["code"], "history_lost") << resumed->dump();
    }
}

TEST(Hostile, PasswordHashingCannotHoldUpOtherRequests) {
    TestServer server("sqlite", [](server::ServerConfig& c) {
        c.workers = 1;
        c.hashThreads = 1;
        c.hashQueueLimit = 3;
        c.passwordOps = 3;  // a real cost: each login takes a while
        c.passwordMemBytes = 32u * 1024u * 1024u;
    });
    std::atomic<int> done{0};
    std::vector<int> statuses(8);
    std::vector<std::thread> logins;
    for (int i = 0; i < 8; ++i) {
        logins.emplace_back([&, i] {
            auto http = server.Http();
            statuses[static_cast<std::size_t>(i)] =
                http.Post("/v1/auth/email/login", {{"email", "x" + std::to_string(i) + "@example.com"}, {"password", "whatever"}})
                    .status;
            ++done;
        });
    }
    while (server.server().metrics().hashRefused.load() == 0 && done < 8) std::this_thread::sleep_for(1ms);
    // The logins that were taken are still hashing, one after another, when a plain read is
    // answered: it does not wait behind them.
    EXPECT_EQ(server.Http().Get("/v1/config").status, 200);
    EXPECT_LT(done.load(), 8);
    for (auto& t : logins) t.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 8 - std::count(statuses.begin(), statuses.end(), 503));
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 503), 1);
}

}  // namespace
}  // namespace ludo::test
