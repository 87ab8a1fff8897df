// Push delivery against a real ludo-server: a message one account's server function sends reaches
// another device live; one sent while that device was away arrives on its next connection, once.
#include <gtest/gtest.h>

#include "services/ServerConnection.h"
#include "services/backend/BackendService.h"
#include "services/push/PushService.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/Pump.h"

namespace ludo {
namespace {

using testing::Await;
using testing::AwaitDone;

struct Device {
    engine::MainThreadQueue queue;
    services::ServerConnection connection;
    services::BackendService& backend;
    services::PushService& push;
    std::vector<services::PushMessage> received;
    Device(std::uint16_t port, const std::string& id)
        : connection(testing::Into(queue), {"127.0.0.1", port}),
          backend(*connection.services().backend),
          push(*connection.services().push) {
        auto r = Await<services::LoginResult>(queue, [&](auto cb) {
            backend.LoginWithCustomId(id, "0123456789abcdef0123456789abcdef", true, cb);
        });
        EXPECT_TRUE(r.ok()) << r.status().ToString();
        push.SetHandler([this](const services::PushMessage& m) { received.push_back(m); });
    }
    void Open() { ASSERT_TRUE(AwaitDone(queue, [&](auto cb) { push.Connect(cb); }).ok()); }
    bool WaitFor(std::size_t count, double seconds = 10) {
        return testing::PumpUntil(queue, [&] { return received.size() >= count; }, seconds);
    }
    void Befriend(const std::string& id) {
        EXPECT_TRUE(AwaitDone(queue, [&](auto cb) { backend.AddFriend(id, cb); }).ok());
    }
    void Call(const std::string& function, const std::string& params) {
        auto r = Await<std::string>(queue, [&](auto cb) { backend.CallFunction(function, params, cb); });
        ASSERT_TRUE(r.ok()) << function << ": " << r.status().ToString();
    }
};

TEST(Push, AFriendRequestArrivesLiveAndOneSentWhileAwayArrivesOnceOnTheNextConnection) {
    test::TestServer server;
    Device ann(server.port(), "device-ann");
    auto bob = std::make_unique<Device>(server.port(), "device-bob");
    const std::string bobId = bob->backend.accountId();
    const std::string annId = ann.backend.accountId();
    bob->Open();
    EXPECT_TRUE(bob->push.connected());

    ann.Call("AddFriend", R"({"TargetId":")" + bobId + R"(","Body":"Ann Sent you Friend Request"})");
    ASSERT_TRUE(bob->WaitFor(1)) << "the live message did not come";
    const auto custom = nlohmann::json::parse(bob->received[0].customDataJson);
    EXPECT_EQ(custom["MessageCode"], "FRIEND_REQUEST");
    EXPECT_EQ(custom["SenderId"], annId);
    EXPECT_EQ(bob->received[0].body, "Ann Sent you Friend Request");

    // Bob goes away; a challenge (friends only) waits for him on the server.
    ann.Befriend(bobId);
    bob->Befriend(annId);
    bob.reset();
    ann.Call("SendChallenge", R"({"TargetId":")" + bobId + R"(","Body":"Ann Challenged you","Region":2,"Mode":1})");
    bob = std::make_unique<Device>(server.port(), "device-bob");
    bob->Open();
    ASSERT_TRUE(bob->WaitFor(1)) << "the kept message did not come";
    bob->WaitFor(2, 1.0);  // anything else that would (wrongly) come again
    ASSERT_EQ(bob->received.size(), 1u) << "the acknowledged friend request came again";
    EXPECT_EQ(nlohmann::json::parse(bob->received[0].customDataJson)["MessageCode"], "CHALLENGE_TO_PLAY");
    EXPECT_EQ(nlohmann::json::parse(bob->received[0].customDataJson)["Region"], "2");

    // Handled and acknowledged: a third connection gets nothing.
    testing::PumpUntil(bob->queue, [] { return false; }, 0.3);
    bob = std::make_unique<Device>(server.port(), "device-bob");
    bob->Open();
    bob->WaitFor(1, 1.0);
    EXPECT_TRUE(bob->received.empty()) << "a handled message was delivered twice";
}

}  // namespace
}  // namespace ludo
