// The backend service against a real ludo-server: every login kind, the player's data with its
// permissions, server functions, achievements. Answers arrive through the main-thread queue.
#include <gtest/gtest.h>

#include "services/ServerConnection.h"
#include "services/backend/BackendService.h"
#include "services/gameservices/GameServices.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/Pump.h"

namespace ludo {
namespace {

using engine::StatusCode;
using services::LoginResult;
using services::UserData;
using testing::Await;
using testing::AwaitDone;

struct Client {
    engine::MainThreadQueue queue;
    services::ServerConnection connection;
    services::BackendService& backend;
    explicit Client(std::uint16_t port)
        : connection(testing::Into(queue), {"127.0.0.1", port}), backend(*connection.services().backend) {}

    engine::StatusOr<LoginResult> Guest(const std::string& id, const std::string& secret, bool create = true) {
        return Await<LoginResult>(queue, [&](auto cb) { backend.LoginWithCustomId(id, secret, create, cb); });
    }
    engine::StatusOr<UserData> Read(const std::string& account = "", std::vector<std::string> keys = {}) {
        return Await<UserData>(queue, [&](auto cb) { backend.GetUserData(account, keys, cb); });
    }
    engine::Status Write(const UserData& values, bool isPublic) {
        return AwaitDone(queue, [&](auto cb) { backend.UpdateUserData(values, isPublic, cb); });
    }
};

const std::string kSecret = "0123456789abcdef0123456789abcdef";

TEST(Backend, AGuestLoginCreatesOnceAndNeedsTheDeviceSecretAfterwards) {
    test::TestServer server;
    Client a(server.port());
    auto first = a.Guest("device-one", kSecret);
    ASSERT_TRUE(first.ok()) << first.status().ToString();
    EXPECT_TRUE(first->newlyCreated);
    EXPECT_TRUE(a.backend.loggedIn());
    EXPECT_EQ(a.backend.accountId(), first->accountId);

    Client b(server.port());
    auto again = b.Guest("device-one", kSecret);
    ASSERT_TRUE(again.ok()) << again.status().ToString();
    EXPECT_FALSE(again->newlyCreated);
    EXPECT_EQ(again->accountId, first->accountId);

    Client thief(server.port());
    auto stolen = thief.Guest("device-one", "another-secret-of-enough-length");
    EXPECT_EQ(stolen.status().code(), StatusCode::kRejected) << stolen.status().ToString();
    EXPECT_FALSE(thief.backend.loggedIn());

    auto absent = thief.Guest("device-never-seen", kSecret, /*create=*/false);
    EXPECT_EQ(absent.status().code(), StatusCode::kRejected);
}

TEST(Backend, PrivateKeysAreReadByTheOwnerOnlyAndWritesAreLimitedToTenKeys) {
    test::TestServer server;
    Client owner(server.port()), other(server.port());
    ASSERT_TRUE(owner.Guest("device-owner", kSecret).ok());
    ASSERT_TRUE(other.Guest("device-other", kSecret).ok());

    ASSERT_TRUE(owner.Write({{"COINS", "12345"}, {"PLAYER_NAME", "Ann_Smith"}}, true).ok());
    ASSERT_TRUE(owner.Write({{"UNIQUE_IDENTIFIER", "device-owner"}}, false).ok());
    auto own = owner.Read();
    ASSERT_TRUE(own.ok()) << own.status().ToString();
    EXPECT_EQ((*own)["COINS"], "12345");
    EXPECT_EQ((*own)["UNIQUE_IDENTIFIER"], "device-owner");

    auto seen = other.Read(owner.backend.accountId());
    ASSERT_TRUE(seen.ok()) << seen.status().ToString();
    EXPECT_EQ((*seen)["PLAYER_NAME"], "Ann_Smith");
    EXPECT_FALSE(seen->contains("UNIQUE_IDENTIFIER")) << "a private key reached another player";

    auto some = owner.Read("", {"COINS"});
    ASSERT_TRUE(some.ok());
    EXPECT_EQ(some->size(), 1u);

    UserData eleven;
    for (int i = 0; i < 11; ++i) eleven[std::string(1, static_cast<char>('A' + i))] = "v";
    EXPECT_EQ(owner.Write(eleven, true).code(), StatusCode::kInvalidArgument) << "nothing is sent beyond ten keys";
    EXPECT_EQ(owner.Write({{"bad key!", "v"}}, true).code(), StatusCode::kRejected);
}

TEST(Backend, EmailSignUpSignInAndAPasswordResetThroughTheOutbox) {
    test::LogCapture log;
    test::TestServer server;
    Client c(server.port());
    auto made = Await<LoginResult>(c.queue, [&](auto cb) { c.backend.RegisterEmail("ann@example.com", "secret1", "Ann123", cb); });
    ASSERT_TRUE(made.ok()) << made.status().ToString();
    EXPECT_TRUE(made->newlyCreated);

    auto taken = Await<LoginResult>(c.queue, [&](auto cb) { c.backend.RegisterEmail("Ann@example.com", "secret1", "", cb); });
    EXPECT_EQ(taken.status().code(), StatusCode::kRejected);

    ASSERT_TRUE(AwaitDone(c.queue, [&](auto cb) { c.backend.LogOut(cb); }).ok());
    EXPECT_FALSE(c.backend.loggedIn());
    auto wrong = Await<LoginResult>(c.queue, [&](auto cb) { c.backend.LoginWithEmail("ann@example.com", "secret9", cb); });
    EXPECT_EQ(wrong.status().code(), StatusCode::kRejected);
    auto in = Await<LoginResult>(c.queue, [&](auto cb) { c.backend.LoginWithEmail("ann@example.com", "secret1", cb); });
    ASSERT_TRUE(in.ok()) << in.status().ToString();
    EXPECT_EQ(in->accountId, made->accountId);

    EXPECT_EQ(AwaitDone(c.queue, [&](auto cb) { c.backend.SendRecoveryEmail("nobody@example.com", cb); }).code(),
              StatusCode::kRejected);
    ASSERT_TRUE(AwaitDone(c.queue, [&](auto cb) { c.backend.SendRecoveryEmail("ann@example.com", cb); }).ok());
    std::string token = log.FindValue("password reset", "reset_token");
    ASSERT_FALSE(token.empty());
    auto reset = server.Http().Post("/v1/auth/email/reset", {{"reset_token", token}, {"password", "secret2"}});
    ASSERT_EQ(reset.status, 200) << reset.body.dump();
    auto renewed = Await<LoginResult>(c.queue, [&](auto cb) { c.backend.LoginWithEmail("ann@example.com", "secret2", cb); });
    ASSERT_TRUE(renewed.ok()) << renewed.status().ToString();
    EXPECT_EQ(renewed->accountId, made->accountId);
}

TEST(Backend, IdentityLoginsThroughTheDevelopmentProviderKeepTheirProvider) {
    test::TestServer server;
    for (const std::string provider : {"facebook", "apple", "google"}) {
        auto issued = server.Http().Post("/v1/idp/" + provider + "/token",
                                         {{"subject", provider + "-1001"}, {"name", "Ann"}, {"email", "ann@example.com"}});
        ASSERT_EQ(issued.status, 200) << issued.body.dump();
        const std::string token = issued.body.value("id_token", "");
        Client c(server.port());
        auto in = Await<LoginResult>(c.queue, [&](auto cb) { c.backend.LoginWithIdentity(provider, token, true, cb); });
        ASSERT_TRUE(in.ok()) << provider << ": " << in.status().ToString();
        EXPECT_TRUE(in->newlyCreated);
        const std::string elsewhere = provider == "facebook" ? "apple" : "facebook";
        Client d(server.port());
        auto crossed = Await<LoginResult>(d.queue, [&](auto cb) { d.backend.LoginWithIdentity(elsewhere, token, true, cb); });
        EXPECT_EQ(crossed.status().code(), StatusCode::kRejected) << "a " << provider << " token opened " << elsewhere;
    }
}

TEST(Backend, ServerFunctionsAnswerTheirResultOrTheirOwnErrorAndAchievementsReachTheServer) {
    test::TestServer server;
    Client c(server.port());
    ASSERT_TRUE(c.Guest("device-functions", kSecret).ok());
    auto set = Await<std::string>(c.queue, [&](auto cb) {
        c.backend.CallFunction("UpdateUserData", R"({"keyName":"PLAYER_ONLINE","valueString":"TRUE"})", cb);
    });
    ASSERT_TRUE(set.ok()) << set.status().ToString();
    auto own = c.Read();
    ASSERT_TRUE(own.ok());
    EXPECT_EQ((*own)["PLAYER_ONLINE"], "TRUE");

    auto missing = Await<std::string>(c.queue, [&](auto cb) { c.backend.CallFunction("NoSuchFunction", "{}", cb); });
    EXPECT_EQ(missing.status().code(), StatusCode::kRejected);
    auto badParams = Await<std::string>(c.queue, [&](auto cb) { c.backend.CallFunction("UpdateUserData", "[1]", cb); });
    EXPECT_EQ(badParams.status().code(), StatusCode::kInvalidArgument);

    auto& games = *c.connection.services().gameServices;
    ASSERT_TRUE(games.signedIn());
    auto state = Await<services::AchievementState>(c.queue, [&](auto cb) { games.IncrementAchievement("achievement_ludo_starter", 2, cb); });
    ASSERT_TRUE(state.ok()) << state.status().ToString();
    EXPECT_EQ(state->progress, 2);
    auto listed = server.Http(c.connection.http().token()).Get("/v1/achievements");
    ASSERT_EQ(listed.status, 200);
    EXPECT_NE(listed.body.dump().find("achievement_ludo_starter"), std::string::npos) << listed.body.dump();

    auto room = Await<std::string>(c.queue, [&](auto cb) { c.backend.GetRoomToken(cb); });
    EXPECT_TRUE(room.ok() && !room->empty());
}

}  // namespace
}  // namespace ludo
