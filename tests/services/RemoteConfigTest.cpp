// The services seam end to end: a screen-side call goes through the network thread to a real
// ludo-server and its answer comes back through the main-thread queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "services/ServerConnection.h"
#include "services/config/ServerRemoteConfig.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using engine::StatusCode;
using services::ServerConnection;

// Drains the queue as the frame loop does until `done` is set or a generous bound passes.
void PumpUntil(engine::MainThreadQueue& queue, const bool& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

net::Deliver Into(engine::MainThreadQueue& queue) {
    return [&queue](std::function<void()> work) { queue.Post(std::move(work)); };
}

TEST(RemoteConfig, FetchedValuesReplaceTheDefaultsAndArriveOnTheCallersThread) {
    test::TestServer server("sqlite", [](server::ServerConfig& c) {
        c.remoteConfig = {{"BanPerSession", 5}, {"IntPerSession", 7.5}, {"Motd", "hello"}};
    });
    engine::MainThreadQueue queue;
    ServerConnection connection(Into(queue), {"127.0.0.1", server.port()});
    auto& config = *connection.services().remoteConfig;
    config.SetDefaults({{"BanPerSession", 22}, {"RewPerSession", 22}});
    EXPECT_EQ(config.GetNumber("BanPerSession"), 22);

    bool done = false;
    engine::Status status = engine::Status::Internal("no answer");
    std::thread::id answeredOn;
    config.FetchAndActivate([&](engine::Status s) {
        status = s;
        answeredOn = std::this_thread::get_id();
        done = true;
    });
    PumpUntil(queue, done);
    ASSERT_TRUE(status.ok()) << status.ToString();
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(config.GetNumber("BanPerSession"), 5);
    EXPECT_EQ(config.GetNumber("IntPerSession"), 7.5);
    EXPECT_EQ(config.GetNumber("RewPerSession"), 22)
        << "a key the server does not send keeps its default";
    EXPECT_EQ(config.GetNumber("Motd", -1), -1) << "texts are not numbers";
}

TEST(RemoteConfig, AnUnreachableServerAnswersUnavailableAndKeepsTheDefaults) {
    std::uint16_t closedPort = 0;
    {
        test::TestServer gone;  // a port that was just free: nothing listens there now
        closedPort = gone.port();
    }
    engine::MainThreadQueue queue;
    ServerConnection connection(Into(queue), {"127.0.0.1", closedPort});
    auto& config = *connection.services().remoteConfig;
    config.SetDefaults({{"BanPerSession", 22}});
    bool done = false;
    engine::Status status;
    config.FetchAndActivate([&](engine::Status s) {
        status = s;
        done = true;
    });
    PumpUntil(queue, done);
    ASSERT_TRUE(done);
    EXPECT_EQ(status.code(), StatusCode::kUnavailable) << status.ToString();
    EXPECT_EQ(config.GetNumber("BanPerSession"), 22);
}

TEST(Endpoint, ParsesHostAndPortAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"127.0.0.1:7350", true, "127.0.0.1", 7350},
        {"game.example:80", true, "game.example", 80},
        {"[::1]:9000", true, "::1", 9000},
        {"localhost", false, "", 0},
        {":7350", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12ab", false, "", 0},
        {"host:", false, "", 0},
    };
    for (const auto& c : cases) {
        auto parsed = net::Endpoint::Parse(c.text);
        EXPECT_EQ(parsed.ok(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(parsed.status().code(), StatusCode::kInvalidArgument) << c.text;
            continue;
        }
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
    }
}

}  // namespace
}  // namespace ludo
