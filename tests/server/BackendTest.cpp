// The HTTP backend against a real server on 127.0.0.1, once on SQLite and once on PostgreSQL.
#include <gtest/gtest.h>

#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;

// Runs its tests once per database name. gtest builds a new fixture object for each test, so each
// one gets a TestServer of its own, which goes away with the fixture.
class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        LUDO_SKIP_WITHOUT_DB(GetParam());
        server_ = std::make_unique<TestServer>(GetParam());
    }
    std::unique_ptr<TestServer> server_;
};

// Tells four logins apart by their answers: a new id gives 200 with created true, the same id and
// secret give 200 with created false, a known id with another secret gives 401, and an unknown id
// that may not be created gives 404.
TEST_P(BackendTest, GuestLoginNeedsTheDeviceSecretOfItsFirstLogin) {
    auto http = server_->Http();
    Json creds = {{"custom_id", "device-A"}, {"device_secret", "secret-secret-secret-1"}};
    auto first = http.Post("/v1/auth/guest", creds);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_TRUE(first.body["created"].get<bool>());
    EXPECT_FALSE(first.body["session_token"].get<std::string>().empty());

    auto again = http.Post("/v1/auth/guest", creds);
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.body["created"].get<bool>());
    EXPECT_EQ(again.body["account_id"], first.body["account_id"]);

    // Knowing the device id alone does not take the account over.
    auto stolen = http.Post("/v1/auth/guest", {{"custom_id", "device-A"}, {"device_secret", "guessed-guessed-guessed"}});
    EXPECT_EQ(stolen.status, 401);
    // device-B has not logged in before, and "create" set to false turns the call into a pure
    // lookup. Without that field an unknown id gets an account, as the first call shows.
    auto none = http.Post("/v1/auth/guest", {{"custom_id", "device-B"}, {"device_secret", "secret-secret-secret-1"},
                                             {"create", false}});
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.errorCode(), "account_not_found");
}

// Follows one account from registration to a replaced password. The order matters: the session
// opened by the login is kept past the reset, and at the end it must have stopped working.
TEST_P(BackendTest, EmailRegisterLoginAndPasswordReset) {
    LogCapture log;
    auto http = server_->Http();
    auto reg = http.Post("/v1/auth/email/register",
                         {{"email", "player@example.com"}, {"password", "first-pass"}, {"display_name", "Nick123"}});
    ASSERT_EQ(reg.status, 200) << reg.body.dump();
    EXPECT_TRUE(reg.body["created"].get<bool>());
    // The address is the unique key: a second registration fails even with a different password,
    // and it leaves the first password valid, as the login below shows.
    EXPECT_EQ(http.Post("/v1/auth/email/register", {{"email", "player@example.com"}, {"password", "other-pass"}}).errorCode(),
              "email_taken");

    auto login = http.Post("/v1/auth/email/login", {{"email", "player@example.com"}, {"password", "first-pass"}});
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["account_id"], reg.body["account_id"]);
    EXPECT_FALSE(login.body["created"].get<bool>());
    EXPECT_EQ(http.Post("/v1/auth/email/login", {{"email", "player@example.com"}, {"password", "wrong-pass"}}).status, 401);
    EXPECT_EQ(server_->Http(reg.body["session_token"]).Get("/v1/account").body["display_name"], "Nick123");

    EXPECT_EQ(http.Post("/v1/auth/email/recover", {{"email", "nobody@example.com"}}).errorCode(), "account_not_found");
    ASSERT_EQ(http.Post("/v1/auth/email/recover", {{"email", "player@example.com"}}).status, 200);
    // Takes the token from the "mail outbox" entry of the captured log, which stands in for the
    // player's mailbox. That is why the capture starts before the first request.
    std::string resetToken = log.FindValue("mail outbox", "reset_token");
    ASSERT_FALSE(resetToken.empty());
    EXPECT_EQ(http.Post("/v1/auth/email/reset", {{"reset_token", "made-up"}, {"password", "second-pass"}}).status, 401);
    ASSERT_EQ(http.Post("/v1/auth/email/reset", {{"reset_token", resetToken}, {"password", "second-pass"}}).status, 200);
    // Used once only; the old password and the old sessions are gone.
    EXPECT_EQ(http.Post("/v1/auth/email/reset", {{"reset_token", resetToken}, {"password", "third-pass"}}).status, 401);
    EXPECT_EQ(http.Post("/v1/auth/email/login", {{"email", "player@example.com"}, {"password", "first-pass"}}).status, 401);
    EXPECT_EQ(http.Post("/v1/auth/email/login", {{"email", "player@example.com"}, {"password", "second-pass"}}).status, 200);
    EXPECT_EQ(server_->Http(login.body["session_token"]).Get("/v1/account").status, 401);
}

TEST_P(BackendTest, SocialLoginsThroughTheDevelopmentIdentityProvider) {
    auto http = server_->Http();
    ASSERT_EQ(http.Get("/v1/idp/facebook/signin?redirect_uri=http://127.0.0.1:9/cb").status, 200);
    EXPECT_NE(http.lastText().find("<form"), std::string::npos);

    // The same subject "user-1" logs in at three providers, and created must be true at each, so
    // an account belongs to the pair of provider and subject, not to the subject alone.
    for (std::string provider : {"facebook", "apple", "google"}) {
        auto issued = http.Post("/v1/idp/" + provider + "/token", {{"subject", "user-1"}, {"name", "Ann"}});
        ASSERT_EQ(issued.status, 200) << issued.body.dump();
        std::string token = issued.body["id_token"];
        auto first = http.Post("/v1/auth/" + provider, {{"id_token", token}});
        ASSERT_EQ(first.status, 200) << first.body.dump();
        EXPECT_TRUE(first.body["created"].get<bool>());
        EXPECT_EQ(first.body["provider_user"]["name"], "Ann");
        auto second = http.Post("/v1/auth/" + provider, {{"id_token", token}});
        EXPECT_FALSE(second.body["created"].get<bool>());
        EXPECT_EQ(second.body["account_id"], first.body["account_id"]);
        std::string forged = token;
        // Changes one character a third of the way into the token. The choice guarantees a
        // difference: an 'A' becomes 'B', and any other character becomes 'A'.
        forged[forged.size() / 3] = forged[forged.size() / 3] == 'A' ? 'B' : 'A';
        EXPECT_EQ(http.Post("/v1/auth/" + provider, {{"id_token", forged}}).status, 401) << provider;
    }
    // A token issued for one provider is no login at another.
    auto fb = http.Post("/v1/idp/facebook/token", {{"subject", "user-2"}});
    // The token is intact and comes from the same server, so the 401 is due to the provider in the
    // path, not to damage.
    EXPECT_EQ(http.Post("/v1/auth/apple", {{"id_token", fb.body["id_token"]}}).status, 401);
}

TEST_P(BackendTest, LogoutEndsTheSessionAndItsRealtimeAccess) {
    auto a = server_->Guest();
    auto http = server_->Http(a.token);
    ASSERT_EQ(http.Get("/v1/account").status, 200);
    const std::string roomToken = server_->RoomToken(a);
    auto device = server_->Connect(a);
    device->Send({{"t", "create"}, {"name", "logout-room"}});
    ASSERT_TRUE(device->WaitType("joined", 5s));
    ASSERT_EQ(http.Post("/v1/auth/logout", Json::object()).status, 200);
    EXPECT_EQ(http.Get("/v1/account").status, 401);
    device->WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(device->closed());
    EXPECT_EQ(device->closeCode(), 4001);
    net::RealtimeClient late;
    ASSERT_TRUE(late.Connect("127.0.0.1", server_->port()));
    auto answer = late.Hello(roomToken, "1.4");
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["code"], "unauthorized");
    // The seat went with the session: the room is gone.
    auto b = server_->Guest();
    auto other = server_->Connect(b);
    other->Send({{"t", "join"}, {"name", "logout-room"}});
    auto failed = other->WaitType("join_failed", 5s);
    ASSERT_TRUE(failed);
    EXPECT_EQ((*failed)["code"], "room_not_found");
}

TEST_P(BackendTest, PrivateKeysAreHiddenFromOthers) {
    auto a = server_->Guest();
    auto b = server_->Guest();
    auto ha = server_->Http(a.token);
    ASSERT_EQ(ha.Post("/v1/userdata", {{"data", {{"COINS", "10000"}, {"PLAYER_NAME", "Guest_123456"}}}}).status, 200);
    auto w = ha.Post("/v1/userdata", {{"data", {{"UNIQUE_IDENTIFIER", "dev-1"}}}, {"permission", "private"}});
    ASSERT_EQ(w.status, 200) << w.body.dump();

    auto own = ha.Get("/v1/userdata");
    ASSERT_EQ(own.status, 200);
    // Two keys from the first write plus one from the second: a write adds to the stored data and
    // does not replace the whole set.
    EXPECT_EQ(own.body["data"].size(), 3u);
    EXPECT_EQ(own.body["data"]["UNIQUE_IDENTIFIER"]["permission"], "private");
    EXPECT_EQ(own.body["data"]["COINS"]["value"], "10000");
    EXPECT_TRUE(own.body["data"]["COINS"]["updated_at"].get<std::string>().ends_with("Z"));

    auto seen = server_->Http(b.token).Get("/v1/userdata?account_id=" + a.id);
    ASSERT_EQ(seen.status, 200);
    EXPECT_EQ(seen.body["data"].size(), 2u);
    EXPECT_FALSE(seen.body["data"].contains("UNIQUE_IDENTIFIER"));
    // Asking for the private key by name does not reveal it either. It is left out without an
    // entry of its own, so one of the two requested keys remains.
    auto asked = server_->Http(b.token).Get("/v1/userdata?account_id=" + a.id + "&keys=UNIQUE_IDENTIFIER,COINS");
    EXPECT_EQ(asked.body["data"].size(), 1u);
}

// Two separate rules for writes: too many keys refuse the request as a whole, while a key the
// server keeps for itself is skipped and reported, and the request still succeeds.
TEST_P(BackendTest, UserDataWritesTenKeysAtMostAndLeavePresenceToTheServer) {
    auto a = server_->Guest();
    auto http = server_->Http(a.token);
    Json eleven = Json::object();
    for (int i = 0; i < 11; ++i) eleven["KEY_" + std::to_string(i)] = std::to_string(i);
    EXPECT_EQ(http.Post("/v1/userdata", {{"data", eleven}}).errorCode(), "too_many_keys");
    EXPECT_EQ(http.Get("/v1/userdata").body["data"].size(), 0u);  // nothing of the refused write

    auto w = http.Post("/v1/userdata", {{"data", {{"PLAYER_ONLINE", "TRUE"}, {"GEMS", "10"}}}});
    ASSERT_EQ(w.status, 200);
    // The answer names what was skipped, so a client can tell that its presence value was not
    // stored. Presence is set through the UpdateUserData function instead, as the friends and
    // presence tests do.
    EXPECT_EQ(w.body["ignored"], Json::array({"PLAYER_ONLINE"}));
    EXPECT_FALSE(http.Get("/v1/userdata").body["data"].contains("PLAYER_ONLINE"));
}

TEST_P(BackendTest, BadRequestsAreRefusedClearlyAndChangeNothing) {
    auto a = server_->Guest();
    auto http = server_->Http(a.token);
    struct Case {
        const char* name;
        std::string method, path, body;
        int status;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"malformed json", "POST", "/v1/userdata", "{\"data\": {", 400, "malformed_json"},
        {"not an object", "POST", "/v1/userdata", "[1,2]", 400, "malformed_json"},
        {"missing field", "POST", "/v1/userdata", "{}", 400, "missing_field"},
        {"wrong type", "POST", "/v1/userdata", R"({"data": {"COINS": 5}})", 400, "invalid_field"},
        {"bad key", "POST", "/v1/userdata", R"({"data": {"NO SPACES": "x"}})", 400, "invalid_key"},
        {"bad permission", "POST", "/v1/userdata", R"({"data": {"A": "x"}, "permission": "secret"})", 400, "invalid_field"},
        {"unknown endpoint", "GET", "/v1/nothing", "", 404, "not_found"},
        {"wrong method", "GET", "/v1/friends/add", "", 405, "method_not_allowed"},
        {"unknown function", "POST", "/v1/functions/DropTables", "{}", 404, "unknown_function"},
        {"function missing field", "POST", "/v1/functions/SendChallenge", R"({"Body": "hi"})", 400, "missing_field"},
        {"function bad number", "POST", "/v1/functions/SendChallenge",
         R"({"TargetId": "X", "Region": "two", "Mode": 0})", 400, "invalid_field"},
        {"control characters", "POST", "/v1/account/display-name", "{\"display_name\": \"a\\u0001b\"}", 400,
         "invalid_field"},
        {"name with a field separator", "POST", "/v1/account/display-name", R"({"display_name": "Ann;Bob"})", 400,
         "invalid_name"},
        {"name too short", "POST", "/v1/account/display-name", R"({"display_name": "Al"})", 400, "invalid_name"},
        {"stored name with markup", "POST", "/v1/userdata", R"({"data": {"COINS": "5", "PLAYER_NAME": "<b>Ann</b>"}})",
         400, "invalid_name"},
        {"sign-up name too long", "POST", "/v1/auth/email/register",
         R"({"email": "z@example.com", "password": "secret1", "display_name": "A234567890123456789012"})", 400,
         "invalid_name"},
        {"oversize body", "POST", "/v1/userdata",
         "{\"data\": {\"A\": \"" + std::string(200 * 1024, 'x') + "\"}}", 413, "body_too_large"},
    };
    for (const auto& c : cases) {
        auto client = server_->Http(a.token);
        auto r = client.Raw(c.method, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body.dump();
        EXPECT_EQ(r.errorCode(), c.code) << c.name;
        EXPECT_TRUE(r.body["error"]["message"].is_string()) << c.name;
    }
    EXPECT_EQ(http.Get("/v1/userdata").body["data"].size(), 0u);
    EXPECT_EQ(server_->Http().Get("/v1/userdata").status, 401);
    EXPECT_EQ(server_->Http("not-a-session").Get("/v1/userdata").status, 401);
}

TEST_P(BackendTest, FriendsListShowsPublicSummaries) {
    auto a = server_->Guest();
    auto b = server_->Guest();
    auto ha = server_->Http(a.token);
    auto hb = server_->Http(b.token);
    ASSERT_EQ(hb.Post("/v1/userdata", {{"data", {{"PLAYER_NAME", "Bobby1"}, {"PLAYER_LEVEL", "7"}}}}).status, 200);
    ASSERT_EQ(hb.Post("/v1/userdata", {{"data", {{"FACEBOOK_TOKEN", "t"}}}, {"permission", "private"}}).status, 200);
    ASSERT_EQ(hb.Post("/v1/functions/UpdateUserData", {{"keyName", "PLAYER_ONLINE"}, {"valueString", "TRUE"}}).status, 200);

    EXPECT_EQ(ha.Post("/v1/friends/add", {{"account_id", a.id}}).errorCode(), "invalid_target");
    EXPECT_EQ(ha.Post("/v1/friends/add", {{"account_id", "NOSUCHACCOUNT"}}).errorCode(), "account_not_found");
    ASSERT_EQ(ha.Post("/v1/friends/add", {{"account_id", b.id}}).status, 200);
    ASSERT_EQ(ha.Post("/v1/friends/add", {{"account_id", b.id}}).status, 200);  // twice is once

    auto list = ha.Get("/v1/friends");
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body["friends"].size(), 1u);
    const auto& f = list.body["friends"][0];
    EXPECT_EQ(f["account_id"], b.id);
    EXPECT_EQ(f["data"]["PLAYER_NAME"]["value"], "Bobby1");
    EXPECT_EQ(f["data"]["PLAYER_ONLINE"]["value"], "TRUE");
    EXPECT_FALSE(f["data"].contains("FACEBOOK_TOKEN"));

    ASSERT_EQ(ha.Post("/v1/friends/remove", {{"account_id", b.id}}).status, 200);
    EXPECT_EQ(ha.Get("/v1/friends").body["friends"].size(), 0u);
    // Removing cannot be repeated the way adding can: the second remove reports not_a_friend,
    // while the second add succeeded.
    EXPECT_EQ(ha.Post("/v1/friends/remove", {{"account_id", b.id}}).errorCode(), "not_a_friend");
}

// The push message of one server function as the target's device receives it.
Json CustomData(const Json& push) { return Json::parse(push["message"]["data"]["CustomData"].get<std::string>()); }

TEST_P(BackendTest, ServerFunctionsReachTheirTargetsAsTheCaller) {
    auto a = server_->Guest();
    auto b = server_->Guest();
    auto device = server_->Connect(b);
    auto ha = server_->Http(a.token);
    // Challenges, invitations and gifts reach friends only: each keeps the other.
    ASSERT_EQ(ha.Post("/v1/friends/add", {{"account_id", b.id}}).status, 200);
    ASSERT_EQ(server_->Http(b.token).Post("/v1/friends/add", {{"account_id", a.id}}).status, 200);
    struct Case {
        const char* function;
        Json params;
        const char* code;
        Json expect;  // members of CustomData besides SenderId and MessageCode
    };
    const std::vector<Case> cases = {
        {"AddFriend", {{"TargetId", b.id}, {"Body", "Ann Sent you Friend Request"}, {"SenderId", "FORGED"}},
         "FRIEND_REQUEST", Json::object()},
        {"FriendAdded", {{"TargetId", b.id}, {"Body", "Ann Accepted your friend request!"}}, "FRIEND_REQUEST_ACCEPTED",
         Json::object()},
        {"SendChallenge", {{"TargetId", b.id}, {"Body", "Ann Challenged you in Paris"}, {"Region", 2}, {"Mode", 1}},
         "CHALLENGE_TO_PLAY", {{"Region", "2"}, {"Mode", "1"}}},
        {"ChallengeAccepted",
         {{"TargetId", b.id}, {"Body", "x"}, {"RoomID", "CH-" + a.id}, {"Region", 2}, {"Mode", 1}},
         "CHALLENGE_ACCEPTED", {{"RoomID", "CH-" + a.id}, {"Region", "2"}, {"Mode", "1"}}},
        {"InviteFriend", {{"TargetId", b.id}, {"Body", "Ann invited you to play!"}, {"RoomID", "01234567"},
                          {"Region", 0}, {"Mode", 2}},
         "INVITE_TO_PLAY_PRIVATE", {{"RoomID", "01234567"}, {"Region", "0"}, {"Mode", "2"}}},
    };
    for (const auto& c : cases) {
        auto r = ha.Post(std::string("/v1/functions/") + c.function, c.params);
        ASSERT_EQ(r.status, 200) << c.function << ": " << r.body.dump();
        EXPECT_TRUE(r.body["ok"].get<bool>()) << c.function;
        auto push = device->WaitType("push", 5s);
        ASSERT_TRUE(push) << c.function;
        Json custom = CustomData(*push);
        EXPECT_EQ(custom["SenderId"], a.id) << c.function;
        EXPECT_EQ(custom["MessageCode"], c.code) << c.function;
        for (const auto& [k, v] : c.expect.items()) EXPECT_EQ(custom[k], v) << c.function << " " << k;
    }
    auto unknown = ha.Post("/v1/functions/SendChallenge", {{"TargetId", "NOBODY"}, {"Region", 0}, {"Mode", 0}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.errorCode(), "target_not_found");

    auto gift = ha.Post("/v1/functions/SendGift",
                        {{"Data", Json::array({{{"SenderId", "FORGED"}, {"mTargetId", b.id}, {"mSenderName", "Ann"},
                                                {"mTitle", "New Gift"}, {"mMessage", "Ann Sent you a Gift"},
                                                {"mMessageCode", "SEND_GIFT"}}})}});
    ASSERT_EQ(gift.status, 200) << gift.body.dump();
    auto push = device->WaitType("push", 5s);
    ASSERT_TRUE(push);
    EXPECT_EQ(CustomData(*push)["MessageCode"], "SEND_GIFT");
    Json giftData = Json::parse((*push)["message"]["data"]["GiftData"].get<std::string>());
    EXPECT_EQ(giftData["SenderId"], a.id);
    EXPECT_EQ(giftData["mTitle"], "New Gift");
}

// Coming online takes two calls, one to set the key and one to tell friends, while going offline
// does both in one.
TEST_P(BackendTest, PresenceFunctionsSetTheKeyAndTellFriends) {
    auto a = server_->Guest();
    auto b = server_->Guest();
    auto ha = server_->Http(a.token);
    ASSERT_EQ(ha.Post("/v1/friends/add", {{"account_id", b.id}}).status, 200);
    auto device = server_->Connect(b);

    // Stores the key without telling anybody: the next push b reads must be STATUS_ONLINE, so a
    // push from this call would fail the test.
    ASSERT_EQ(ha.Post("/v1/functions/UpdateUserData", {{"keyName", "PLAYER_ONLINE"}, {"valueString", "TRUE"}}).status, 200);
    auto seen = server_->Http(b.token).Get("/v1/userdata?account_id=" + a.id);
    EXPECT_EQ(seen.body["data"]["PLAYER_ONLINE"]["value"], "TRUE");

    ASSERT_EQ(ha.Post("/v1/functions/SendOnlineNotificationToAllFriends",
                      {{"Title", "Friend Online"}, {"Body", "Ann is Online."}}).status, 200);
    auto online = device->WaitType("push", 5s);
    ASSERT_TRUE(online);
    EXPECT_EQ(CustomData(*online)["MessageCode"], "STATUS_ONLINE");
    EXPECT_EQ((*online)["message"]["title"], "Friend Online");

    // Pushes STATUS_OFFLINE and also writes FALSE to the key, which the last check reads back
    // through b's session.
    ASSERT_EQ(ha.Post("/v1/functions/SendOfflineStatusToAllFriends",
                      {{"keyName", "PLAYER_ONLINE"}, {"valueString", "FALSE"}}).status, 200);
    auto offline = device->WaitType("push", 5s);
    ASSERT_TRUE(offline);
    EXPECT_EQ(CustomData(*offline)["MessageCode"], "STATUS_OFFLINE");
    EXPECT_EQ(server_->Http(b.token).Get("/v1/userdata?account_id=" + a.id).body["data"]["PLAYER_ONLINE"]["value"],
              "FALSE");
}

// Follows two messages, "one" sent while b is away and "two" sent while it is connected. Delivery
// alone does not remove a message; the acknowledgement by id does, so "two" arrives twice.
TEST_P(BackendTest, PushIsDeliveredLiveAndKeptUntilAcknowledged) {
    auto a = server_->Guest();
    auto b = server_->Guest();
    auto ha = server_->Http(a.token);
    ASSERT_EQ(server_->Http(b.token).Post("/v1/push/register", {{"platform", "android"}, {"token", "fcm-token-1"}}).status, 200);

    // Sent while b is offline: waits for it.
    ASSERT_EQ(ha.Post("/v1/functions/AddFriend", {{"TargetId", b.id}, {"Body", "one"}}).status, 200);
    {
        auto device = server_->Connect(b);
        auto kept = device->WaitType("push", 5s);
        ASSERT_TRUE(kept);
        EXPECT_EQ((*kept)["message"]["body"], "one");
        // Live while connected.
        ASSERT_EQ(ha.Post("/v1/functions/AddFriend", {{"TargetId", b.id}, {"Body", "two"}}).status, 200);
        auto live = device->WaitType("push", 5s);
        ASSERT_TRUE(live);
        EXPECT_EQ((*live)["message"]["body"], "two");
        // Only the first is acknowledged; the second comes again on the next connection.
        device->Send({{"t", "push_ack"}, {"ids", Json::array({(*kept)["id"]})}});
        // The pong shows that the server has handled the acknowledgement sent just before it.
        // Closing without this round trip could lose the acknowledgement and leave both messages
        // pending.
        device->Send({{"t", "ping"}});
        ASSERT_TRUE(device->WaitType("pong", 5s));
        device->Close();
    }
    auto pending = server_->Http(b.token).Get("/v1/push/pending");
    ASSERT_EQ(pending.status, 200);
    ASSERT_EQ(pending.body["messages"].size(), 1u);
    auto device = server_->Connect(b);
    auto again = device->WaitType("push", 5s);
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["message"]["body"], "two");
}

TEST_P(BackendTest, AchievementsLeaderboardsConfigAndAnalytics) {
    auto a = server_->Guest();
    auto b = server_->Guest();
    auto ha = server_->Http(a.token);
    auto hb = server_->Http(b.token);
    ASSERT_EQ(ha.Post("/v1/achievements/increment", {{"id", "achievement_ludo_starter"}, {"steps", 2}}).status, 200);
    auto inc = ha.Post("/v1/achievements/increment", {{"id", "achievement_ludo_starter"}, {"steps", 1}});
    EXPECT_DOUBLE_EQ(inc.body["progress"].get<double>(), 3.0);
    EXPECT_TRUE(ha.Post("/v1/achievements/unlock", {{"id", "achievement_first_blood"}}).body["unlocked"].get<bool>());
    EXPECT_EQ(ha.Get("/v1/achievements").body["achievements"].size(), 2u);

    ASSERT_EQ(ha.Post("/v1/leaderboards/leaderboard_top_score/scores", {{"score", 1200}}).status, 200);
    // A lower score is accepted but does not replace the best one: after 1200, posting 500 still
    // answers 1200.
    EXPECT_EQ(ha.Post("/v1/leaderboards/leaderboard_top_score/scores", {{"score", 500}}).body["best"], 1200);
    ASSERT_EQ(hb.Post("/v1/leaderboards/leaderboard_top_score/scores", {{"score", 3000}}).status, 200);
    auto board = ha.Get("/v1/leaderboards/leaderboard_top_score?top=5");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["top"].size(), 2u);
    EXPECT_EQ(board.body["top"][0]["account_id"], b.id);
    EXPECT_EQ(board.body["own"]["rank"], 2);

    auto cfg = server_->Http().Get("/v1/config");
    EXPECT_EQ(cfg.body["values"]["BanPerSession"], 22);
    EXPECT_TRUE(cfg.body["values"].contains("IntPerSession"));
    EXPECT_TRUE(cfg.body["values"].contains("RewPerSession"));

    auto ev = ha.Post("/v1/analytics/events", {{"events", Json::array({{{"name", "login"}, {"params", {{"method", "guest"}}}}})}});
    EXPECT_EQ(ev.body["accepted"], 1);
    EXPECT_EQ(ha.Post("/v1/analytics/events", {{"events", Json::array()}}).status, 400);
}

TEST_P(BackendTest, StoredTextsAreKeptWholeOrRefusedAlikeOnEveryDatabase) {
    auto a = server_->Guest();
    auto http = server_->Http(a.token);
    // A NUL or another control character is refused; PostgreSQL would cut the text at a NUL.
    for (const char* bad : {"a\\u0000b", "\\u0007", "x\\u001by", "\\u007f"}) {
        auto r = http.Raw("POST", "/v1/userdata", std::string(R"({"data": {"NOTE": ")") + bad + "\"}}");
        EXPECT_EQ(r.status, 400) << bad;
        r = http.Raw("POST", "/v1/functions/UpdateUserData",
                     std::string(R"({"keyName": "NOTE", "valueString": ")") + bad + "\"}");
        EXPECT_EQ(r.status, 400) << bad;
    }
    EXPECT_FALSE(http.Get("/v1/userdata").body["data"].contains("NOTE"));
    const std::string kept = "tab\there, new\nline, \xC3\xBC, \xF0\x9F\x8E\xB2";
    ASSERT_EQ(http.Post("/v1/userdata", {{"data", {{"NOTE", kept}}}}).status, 200);
    EXPECT_EQ(http.Get("/v1/userdata").body["data"]["NOTE"]["value"], kept);
}

TEST_P(BackendTest, APasswordResetEndsEveryOtherResetTokenAndRealtimeAccess) {
    LogCapture log;
    auto http = server_->Http();
    auto reg = http.Post("/v1/auth/email/register", {{"email", "reset@example.com"}, {"password", "first-pass"}});
    ASSERT_EQ(reg.status, 200);
    TestAccount account{reg.body["account_id"], reg.body["session_token"]};
    const std::string roomToken = server_->RoomToken(account);
    auto device = server_->Connect(account);
    std::vector<std::string> tokens;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(http.Post("/v1/auth/email/recover", {{"email", "reset@example.com"}}).status, 200);
        tokens.push_back(log.FindValue("mail outbox", "reset_token"));
    }
    ASSERT_NE(tokens[0], tokens[1]);
    ASSERT_EQ(http.Post("/v1/auth/email/reset", {{"reset_token", tokens[1]}, {"password", "second-pass"}}).status, 200);
    // The older token no longer works once a newer one was used.
    EXPECT_EQ(http.Post("/v1/auth/email/reset", {{"reset_token", tokens[0]}, {"password", "third-pass"}}).status, 401);
    EXPECT_EQ(http.Post("/v1/auth/email/login", {{"email", "reset@example.com"}, {"password", "second-pass"}}).status, 200);
    // The open connection ends, and the room token issued before gets no welcome.
    device->WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(device->closed());
    net::RealtimeClient late;
    ASSERT_TRUE(late.Connect("127.0.0.1", server_->port()));
    auto answer = late.Hello(roomToken, "1.4");
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["code"], "unauthorized");
}

// The lambda turns the parameter into the suffix of the test name, so names end in /sqlite or
// /postgresql instead of an index.
INSTANTIATE_TEST_SUITE_P(Databases, BackendTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(BackendLimits, LoginsAreRateLimitedPerAddress) {
    TestServer server("sqlite", [](server::ServerConfig& c) {
        // With a burst of 3 and so slow a refill, the tokens that were spent are not back within
        // five quick calls.
        c.loginRatePerAddress = 0.01;
        c.loginBurstPerAddress = 3;
    });
    auto http = server.Http();
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        statuses.push_back(http.Post("/v1/auth/email/login", {{"email", "x@example.com"}, {"password", "whatever"}}).status);
    }
    // The first three calls spend the burst and reach the credential check, which fails because no
    // such account exists. The fourth and fifth are turned away by the limit.
    EXPECT_EQ(statuses, (std::vector<int>{401, 401, 401, 429, 429}));
    EXPECT_EQ(http.Get("/healthz").status, 200);
}

TEST(BackendLimits, PushMessagesAreLimitedPerSenderPerTargetAndKept) {
    TestServer server("sqlite", [](server::ServerConfig& c) {
        c.pushRatePerSender = 0.001;
        c.pushBurstPerSender = 5;
        c.pushRatePerTarget = 0.001;
        c.pushBurstPerTarget = 8;
        c.maxPushPerAccount = 1000;
    });
    auto target = server.Guest();
    auto sendFrom = [&](const TestAccount& from) {
        return server.Http(from.token).Post("/v1/functions/AddFriend", {{"TargetId", target.id}, {"Body", "hi"}});
    };
    auto a = server.Guest();
    std::vector<int> statuses;
    for (int i = 0; i < 7; ++i) statuses.push_back(sendFrom(a).status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200, 200, 429, 429}));
    // Other senders share what the target may receive.
    auto b = server.Guest();
    statuses.clear();
    for (int i = 0; i < 5; ++i) statuses.push_back(sendFrom(b).status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    EXPECT_EQ(server.Http(target.token).Get("/v1/push/pending").body["messages"].size(), 8u);
    // A list of gifts counts each gift against its sender.
    Json gifts = Json::array();
    for (int i = 0; i < 6; ++i) gifts.push_back({{"mTargetId", target.id}, {"mMessageCode", "SEND_GIFT"}});
    EXPECT_EQ(server.Http(server.Guest().token).Post("/v1/functions/SendGift", {{"Data", gifts}}).status, 429);
}

TEST(BackendLimits, WhatAnAccountKeepsIsCapped) {
    TestServer server("sqlite", [](server::ServerConfig& c) {
        c.maxPushPerAccount = 3;
        c.maxKeysPerAccount = 12;
    });
    {
        // User-data keys: new ones past the cap are refused with their whole write; the keys
        // kept can still change, and the server's own keys are written regardless.
        auto owner = server.Guest();
        auto http = server.Http(owner.token);
        auto write = [&](int from, int count) {
            Json data = Json::object();
            for (int i = from; i < from + count; ++i) data["K" + std::to_string(i)] = "v";
            return http.Post("/v1/userdata", {{"data", data}});
        };
        EXPECT_EQ(write(0, 10).status, 200);
        EXPECT_EQ(write(9, 3).status, 200);  // K9 again, K10 and K11 new: 12 kept
        auto refused = write(11, 2);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.errorCode(), "too_many_keys");
        EXPECT_FALSE(http.Get("/v1/userdata").body["data"].contains("K12"));
        EXPECT_EQ(write(0, 10).status, 200);
        EXPECT_EQ(http.Post("/v1/functions/UpdateUserData", {{"keyName", "PLAYER_ONLINE"}, {"valueString", "TRUE"}}).status,
                  200);
        EXPECT_EQ(http.Get("/v1/userdata").body["data"].size(), 13u);
    }
    auto target = server.Guest();
    auto a = server.Guest();
    std::vector<std::string> codes;
    for (int i = 0; i < 5; ++i) {
        codes.push_back(server.Http(a.token)
                            .Post("/v1/functions/AddFriend", {{"TargetId", target.id}, {"Body", "hi"}})
                            .errorCode());
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"", "", "", "inbox_full", "inbox_full"}));
    EXPECT_EQ(server.Http(target.token).Get("/v1/push/pending").body["messages"].size(), 3u);
}

TEST(BackendInput, EmailAddressesAndNumbersAreReadStrictly) {
    TestServer server;
    struct Case {
        const char* email;
        bool valid;
    };
    const std::vector<Case> emails = {
        {"ann@example.com", true},        {"a.b+tag@sub.example.co", true}, {"o'neil@example.ie", true},
        {"a@b", false},                   {"<script>@x.y", false},          {"ann@x.y", false},
        {"ann..b@example.com", false},    {".ann@example.com", false},      {"ann.@example.com", false},
        {"ann@-example.com", false},      {"ann@example..com", false},      {"ann@exa_mple.com", false},
        {"ann@@example.com", false},      {"ann example@example.com", false}, {"ann@example.c0m", false},
        {"\xC3\xBC@example.com", false},
    };
    int i = 0;
    for (const auto& c : emails) {
        auto r = server.Http().Post("/v1/auth/email/register",
                                    {{"email", c.email}, {"password", "secret-" + std::to_string(i++)}});
        EXPECT_EQ(r.status == 200, c.valid) << c.email << ": " << r.body.dump();
        if (!c.valid) {
            EXPECT_EQ(r.errorCode(), "invalid_email") << c.email;
        }
    }
    auto a = server.Guest();
    auto b = server.Guest();
    ASSERT_EQ(server.Http(a.token).Post("/v1/friends/add", {{"account_id", b.id}}).status, 200);
    ASSERT_EQ(server.Http(b.token).Post("/v1/friends/add", {{"account_id", a.id}}).status, 200);
    for (const char* region : {" 5", "+1", "5 ", "0x10", "1e3", "", "-"}) {
        auto r = server.Http(a.token).Post("/v1/functions/SendChallenge",
                                           {{"TargetId", b.id}, {"Region", region}, {"Mode", 1}});
        EXPECT_EQ(r.status, 400) << "\"" << region << "\"";
    }
    EXPECT_EQ(server.Http(a.token).Post("/v1/functions/SendChallenge", {{"TargetId", b.id}, {"Region", "-5"}, {"Mode", 1}}).status,
              400);  // below the range
    EXPECT_EQ(server.Http(a.token).Post("/v1/functions/SendChallenge", {{"TargetId", b.id}, {"Region", "12"}, {"Mode", "1"}}).status,
              200);
    EXPECT_EQ(server.Http(a.token).Get("/v1/leaderboards/board?top=+5").status, 400);
}

// Walks a storage failure through every statement of each request, the n-th failing for
// n = 0, 1, 2, ... until the request succeeds: each failing step must answer
// storage_unavailable and leave the database as it was.
TEST(BackendFaults, EveryFailingStorageStepAnswersUnavailableAndChangesNothing) {
    auto faults = std::make_shared<server::FaultyConnection::Control>();
    TestServer server("sqlite", {}, faults);
    LogCapture log;
    auto a = server.Guest();
    auto b = server.Guest();
    auto reg = server.Http().Post("/v1/auth/email/register", {{"email", "walk@example.com"}, {"password", "first-pass"}});
    ASSERT_EQ(reg.status, 200);
    ASSERT_EQ(server.Http().Post("/v1/auth/email/recover", {{"email", "walk@example.com"}}).status, 200);
    const std::string resetToken = log.FindValue("mail outbox", "reset_token");
    const std::string idToken = server.Http().Post("/v1/idp/google/token", {{"subject", "walker"}}).body["id_token"];
    struct Case {
        const char* what;
        std::string target;
        Json body;
        bool session = true;
    };
    const std::vector<Case> cases = {
        {"user data", "/v1/userdata", {{"data", {{"A", "1"}, {"B", "2"}, {"C", "3"}}}}},
        {"achievement", "/v1/achievements/increment", {{"id", "starter"}, {"steps", 2}}},
        {"score", "/v1/leaderboards/top/scores", {{"score", 500}}},
        {"friend", "/v1/friends/add", {{"account_id", b.id}}},
        {"function", "/v1/functions/AddFriend", {{"TargetId", b.id}, {"Body", "hi"}}},
        {"analytics", "/v1/analytics/events", {{"events", Json::array({{{"name", "x"}}, {{"name", "y"}}})}}},
        {"password reset", "/v1/auth/email/reset", {{"reset_token", resetToken}, {"password", "second-pass"}}, false},
        {"new guest", "/v1/auth/guest", {{"custom_id", "walk-device"}, {"device_secret", "walk-device-secret-1"}}, false},
        {"guest again", "/v1/auth/guest", {{"custom_id", "walk-device"}, {"device_secret", "walk-device-secret-1"}}, false},
        {"registration", "/v1/auth/email/register",
         {{"email", "new@example.com"}, {"password", "new-pass"}, {"display_name", "Walker"}}, false},
        {"e-mail login", "/v1/auth/email/login", {{"email", "walk@example.com"}, {"password", "second-pass"}}, false},
        {"social login", "/v1/auth/google", {{"id_token", idToken}}, false},
    };
    for (const auto& c : cases) {
        auto http = server.Http(c.session ? a.token : "");
        int n = 0;
        for (;; ++n) {
            ASSERT_LT(n, 50) << c.what << ": never succeeded";
            const std::string before = DumpDatabase(server.dbUrl());
            faults->Arm(n);
            auto r = http.Post(c.target, c.body);
            const bool fired = faults->Disarm();
            if (!fired) {
                EXPECT_EQ(r.status, 200) << c.what << " " << r.body.dump();
                break;
            }
            EXPECT_EQ(r.status, 503) << c.what << " step " << n << ": " << r.body.dump();
            EXPECT_EQ(r.errorCode(), "storage_unavailable") << c.what << " step " << n;
            EXPECT_EQ(DumpDatabase(server.dbUrl()), before) << c.what << " step " << n;
        }
        EXPECT_GT(n, 0) << c.what << ": no storage step was ever failed";
    }
}

// A storage step that throws (a fault of the server's own, not the database's) fails its request
// alone: 500, nothing half-written, the connection back in the pool for the next request, and on
// the realtime side a hello that is answered instead of a thread that ends the process.
TEST(BackendFaults, AStorageStepThatThrowsFailsItsRequestAloneAndLeavesNothingBehind) {
    auto faults = std::make_shared<server::FaultyConnection::Control>();
    faults->throws = true;
    TestServer server("sqlite", {}, faults);
    auto a = server.Guest();
    const std::string roomToken = server.RoomToken(a);
    auto http = server.Http(a.token);
    for (int n = 0;; ++n) {
        ASSERT_LT(n, 50) << "never succeeded";
        const std::string before = DumpDatabase(server.dbUrl());
        faults->Arm(n);
        auto r = http.Post("/v1/userdata", {{"data", {{"A", "1"}, {"B", "2"}, {"C", "3"}}}});
        if (!faults->Disarm()) {
            EXPECT_EQ(r.status, 200) << r.body.dump();
            break;
        }
        EXPECT_EQ(r.status, 500) << "step " << n << ": " << r.body.dump();
        EXPECT_EQ(r.errorCode(), "internal_error") << "step " << n;
        EXPECT_EQ(DumpDatabase(server.dbUrl()), before) << "step " << n;
        // The one SQLite connection is free again and outside any transaction.
        EXPECT_EQ(http.Post("/v1/userdata", {{"data", {{"Z", std::to_string(n)}}}}).status, 200) << "step " << n;
    }
    EXPECT_GT(server.server().metrics().handlerErrors.load(), 0);
    net::RealtimeClient device;
    ASSERT_TRUE(device.Connect("127.0.0.1", server.port()));
    faults->Arm(0);
    auto answer = device.Hello(roomToken, "1.4");
    faults->Disarm();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["code"], "storage_unavailable") << answer->dump();
    EXPECT_EQ(server.Http().Get("/healthz").status, 200);
    auto again = server.Connect(a);
    again->Send({{"t", "ping"}});
    EXPECT_TRUE(again->WaitType("pong", 5s));
}

}  // namespace
}  // namespace ludo::test
