// Presence and push messages in the running app: online on login, offline from the exit popup,
// a friend request turned into one inbox entry, a friend's challenge raised for its popup.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/account/StoredKeys.h"
#include "game/core/ui/Events.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::OnlineApp;

struct PresenceFixture : ::testing::Test {
    test::TestServer server;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("ludo-presence-" + std::to_string(getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<OnlineApp> app;
    PresenceFixture() {
        std::filesystem::remove_all(dir);
        app = std::make_unique<OnlineApp>(dir, server.port());
        app->Start();
        EXPECT_TRUE(app->bot.Tap(testing::kGuestButton).ok());
        EXPECT_TRUE(app->WaitFor([&] { return app->InMenu(); }));
    }
    ~PresenceFixture() override {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    std::string Online() {
        auto r = server.Http(app->connection->http().token()).Get("/v1/userdata?keys=PLAYER_ONLINE");
        return r.body["data"]["PLAYER_ONLINE"].value("value", "");
    }
    const std::string& me() { return app->backend->BackendId; }
};

TEST_F(PresenceFixture, OnlineAfterTheLoginAndOfflineOnceTheExitPopupHasUploaded) {
    ASSERT_TRUE(app->WaitFor([&] { return Online() == "TRUE"; }));
    // The broadcast follows the answer to the presence write: its mark comes a moment later.
    EXPECT_TRUE(app->WaitFor([&] { return app->engine.settings().HasKey(BackendManager::kLastBroadcastKey); }))
        << "no broadcast after the login";
    GameManager::Instance().PlayerData.SetGems(77);
    app->bot.PressBack();
    ASSERT_TRUE(app->WaitFor([&] { return Online() == "FALSE"; })) << "the exit popup did not report offline";
    auto gems = server.Http(app->connection->http().token()).Get("/v1/userdata?keys=GEMS");
    EXPECT_EQ(gems.body["data"]["GEMS"].value("value", ""), "77") << "the exit popup's upload did not land first";
}

TEST_F(PresenceFixture, AFriendRequestBecomesOneInboxEntryAndAFriendsChallengeIsRaised) {
    ASSERT_TRUE(app->WaitFor([&] { return app->backend->services().push->connected(); }));
    test::TestAccount ann = server.Guest();
    auto annHttp = server.Http(ann.token);
    ASSERT_EQ(annHttp.Post("/v1/account/display-name", {{"display_name", "Ann_Smith"}}).status, 200);
    ASSERT_EQ(annHttp.Post("/v1/userdata", {{"data", {{"PLAYER_NAME", "Ann_Smith"}, {"PLAYER_LEVEL", "7"}}}}).status, 200);
    std::vector<PlayerFriend> requests;
    Events::RequestFriendNotification += Event<const PlayerFriend&>::Of(this, "requests", [&](const PlayerFriend& f) {
        requests.push_back(f);
    });
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(annHttp.Post("/v1/functions/AddFriend", {{"TargetId", me()}, {"Body", "Ann Sent you Friend Request"}}).status,
                  200);
    auto& push = app->backend->push();
    ASSERT_TRUE(app->WaitFor([&] { return !push.mMessageList.empty(); }));
    app->WaitFor([] { return false; }, 0.5);  // the second request has arrived too
    ASSERT_EQ(push.mMessageList.size(), 1u) << "the second request from the same sender added an entry";
    EXPECT_EQ(push.mMessageList[0].Id, 1);
    EXPECT_EQ(push.mMessageList[0].mSender, ann.id);
    EXPECT_EQ(push.mMessageList[0].mFriend.mName, "Ann_Smith");
    EXPECT_EQ(push.mMessageList[0].mFriend.mRank, 7);
    EXPECT_EQ(push.mMessageList[0].Action, InboxEvent::AcceptFriendRequest);
    ASSERT_EQ(requests.size(), 1u);
    auto stored = ReadInbox(app->engine.settings().GetString(StoredKeys::INBOX_KEY));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), 1u) << "the inbox was not stored";

    // A challenge from someone not (yet) a friend is ignored; from a friend it is raised.
    int region = -1;
    GameMode mode = GameMode::Classic;
    Events::RequestChallengeNotification += Event<const PlayerFriend&, int, GameMode>::Of(
        this, "challenge", [&](const PlayerFriend&, int r, GameMode m) {
            region = r;
            mode = m;
        });
    nlohmann::json challenge = {{"TargetId", me()}, {"Body", "Ann Challenged you"}, {"Region", 2}, {"Mode", 1}};
    ASSERT_EQ(annHttp.Post("/v1/functions/SendChallenge", challenge).status, 200);
    app->WaitFor([] { return false; }, 0.5);
    EXPECT_EQ(region, -1) << "a stranger's challenge was raised";
    ASSERT_EQ(server.Http(app->connection->http().token()).Post("/v1/friends/add", {{"account_id", ann.id}}).status, 200);
    ASSERT_EQ(annHttp.Post("/v1/friends/add", {{"account_id", me()}}).status, 200);
    push.LoadFriendList();
    ASSERT_TRUE(app->WaitFor([&] { return !push.mFriendsList.empty(); }));
    ASSERT_EQ(annHttp.Post("/v1/functions/SendChallenge", challenge).status, 200);
    ASSERT_TRUE(app->WaitFor([&] { return region == 2; }));
    EXPECT_EQ(mode, GameMode::Quick);
}

}  // namespace
}  // namespace ludo
