// Friends, gifts and invitations on the server: who a function may reach, a gift collected once
// whichever device claims it, an invitation redeemed once. Once on SQLite and once on PostgreSQL.
#include <gtest/gtest.h>

#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;

class SocialTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        LUDO_SKIP_WITHOUT_DB(GetParam());
        server_ = std::make_unique<TestServer>(GetParam());
    }
    void Keep(const TestAccount& who, const TestAccount& whom) {
        ASSERT_EQ(server_->Http(who.token).Post("/v1/friends/add", {{"account_id", whom.id}}).status, 200);
    }
    std::size_t Pending(const TestAccount& who) {
        return server_->Http(who.token).Get("/v1/push/pending").body["messages"].size();
    }
    std::unique_ptr<TestServer> server_;
};

Json Gift(const std::string& target) {
    return {{"mTargetId", target}, {"mSenderName", "Ann"}, {"mTitle", "New Gift"},
            {"mMessage", "Ann Sent you a Gift"}, {"mMessageCode", "SEND_GIFT"}};
}

TEST_P(SocialTest, ChallengesInvitationsAndGiftsReachFriendsOnlyAndRefusalsChangeNothing) {
    auto ann = server_->Guest();
    auto bob = server_->Guest();
    auto ha = server_->Http(ann.token);
    auto call = [&](const std::string& function, const std::string& target) {
        Json params = {{"TargetId", target}, {"Body", "x"}, {"Region", 1}, {"Mode", 0}, {"RoomID", "CH-" + ann.id}};
        if (function == "SendGift") params = {{"Data", Json::array({Gift(target)})}};
        return ha.Post("/v1/functions/" + function, params);
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string target;
        const char* code;  // the function's error
    };
    const std::vector<Case> cases = {
        {"a stranger", [] {}, bob.id, "not_a_friend"},
        {"oneself", [] {}, ann.id, "invalid_target"},
        {"nobody", [] {}, "0000000000000000", "target_not_found"},
        {"kept by the caller only", [&] { Keep(ann, bob); }, bob.id, "not_a_friend"},
    };
    for (const auto& c : cases) {
        c.arrange();
        for (const char* f : {"SendChallenge", "ChallengeAccepted", "InviteFriend", "SendGift"}) {
            auto r = call(f, c.target);
            ASSERT_EQ(r.status, 200) << f << " to " << c.what << ": " << r.body.dump();
            EXPECT_FALSE(r.body["ok"].get<bool>()) << f << " to " << c.what;
            // Gifts skip whom they may not reach; a list that reaches nobody says so.
            const std::string expected = std::string(f) == "SendGift" ? "not_a_friend" : c.code;
            EXPECT_EQ(r.body["function_error"]["code"], expected) << f << " to " << c.what;
        }
    }
    EXPECT_EQ(Pending(bob), 0u) << "a refused call sent something";
    // The answer to a friend request needs only the caller to keep the requester.
    EXPECT_TRUE(call("FriendAdded", bob.id).body["ok"].get<bool>());
    Keep(bob, ann);
    for (const char* f : {"SendChallenge", "ChallengeAccepted", "InviteFriend", "SendGift"})
        EXPECT_TRUE(call(f, bob.id).body["ok"].get<bool>()) << f << " to a friend";
    EXPECT_EQ(Pending(bob), 5u);
}

TEST_P(SocialTest, AGiftIsCollectedOnceByTheFirstDeviceThatClaimsIt) {
    auto ann = server_->Guest();
    auto bob = server_->Guest();
    auto eve = server_->Guest();
    Keep(ann, bob);
    Keep(bob, ann);
    auto device = server_->Connect(bob);
    auto sent = server_->Http(ann.token).Post("/v1/functions/SendGift", {{"Data", Json::array({Gift(bob.id)})}});
    ASSERT_TRUE(sent.body["ok"].get<bool>()) << sent.body.dump();
    auto push = device->WaitType("push", 5s);
    ASSERT_TRUE(push);
    Json gift = Json::parse((*push)["message"]["data"]["GiftData"].get<std::string>());
    const std::string id = gift.value("GiftId", "");
    ASSERT_FALSE(id.empty()) << gift.dump();

    auto claim = [&](const TestAccount& who, const std::string& giftId, const std::string& dev) {
        return server_->Http(who.token).Post("/v1/gifts/claim", {{"gift_id", giftId}, {"device_id", dev}});
    };
    auto first = claim(bob, id, "phone");
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_TRUE(first.body["granted"].get<bool>());
    EXPECT_EQ(first.body["sender_id"], ann.id);
    EXPECT_EQ(first.body["kind"], "SEND_GIFT");
    // The same device again (its answer lost, or killed before it granted): still its own.
    EXPECT_TRUE(claim(bob, id, "phone").body["granted"].get<bool>());
    // Another device of the same player (the push reached both): taken.
    auto tablet = claim(bob, id, "tablet");
    ASSERT_EQ(tablet.status, 200);
    EXPECT_FALSE(tablet.body["granted"].get<bool>());
    // Someone else's gift, an unknown id, a missing field.
    EXPECT_EQ(claim(eve, id, "phone").errorCode(), "not_found");
    EXPECT_EQ(claim(bob, "NOSUCHGIFT", "phone").errorCode(), "not_found");
    EXPECT_EQ(server_->Http(bob.token).Post("/v1/gifts/claim", {{"gift_id", id}}).errorCode(), "missing_field");
    EXPECT_TRUE(claim(bob, id, "phone").body["granted"].get<bool>()) << "a refused claim moved the gift";
}

TEST_P(SocialTest, AnInvitationIsRedeemedOnceAndRewardsItsInviterWithAGift) {
    auto ann = server_->Guest();
    auto newcomer = server_->Guest();
    auto inviter = server_->Connect(ann);
    auto hn = server_->Http(newcomer.token);
    auto redeem = [&](const std::string& inviterId) {
        return hn.Post("/v1/functions/RedeemInvite", {{"InviterId", inviterId}});
    };
    EXPECT_EQ(redeem(newcomer.id).body["function_error"]["code"], "invalid_target");
    EXPECT_EQ(redeem("0000000000000000").body["function_error"]["code"], "target_not_found");
    EXPECT_EQ(Pending(ann), 0u);

    auto r = redeem(ann.id);
    ASSERT_TRUE(r.body["ok"].get<bool>()) << r.body.dump();
    auto push = inviter->WaitType("push", 5s);
    ASSERT_TRUE(push);
    Json custom = Json::parse((*push)["message"]["data"]["CustomData"].get<std::string>());
    EXPECT_EQ(custom["MessageCode"], "INVITE_REWARD");
    EXPECT_EQ(custom["SenderId"], newcomer.id);
    Json gift = Json::parse((*push)["message"]["data"]["GiftData"].get<std::string>());
    auto claim = server_->Http(ann.token).Post("/v1/gifts/claim", {{"gift_id", gift["GiftId"]}, {"device_id", "phone"}});
    EXPECT_TRUE(claim.body["granted"].get<bool>()) << claim.body.dump();
    EXPECT_EQ(claim.body["kind"], "INVITE_REWARD");
    // They are friends both ways now.
    EXPECT_EQ(server_->Http(ann.token).Get("/v1/friends").body["friends"].size(), 1u);
    EXPECT_EQ(hn.Get("/v1/friends").body["friends"].size(), 1u);

    // A second redemption, of the same or another inviter, rewards nobody.
    auto other = server_->Guest();
    EXPECT_EQ(redeem(ann.id).body["function_error"]["code"], "already_redeemed");
    EXPECT_EQ(redeem(other.id).body["function_error"]["code"], "already_redeemed");
    EXPECT_EQ(Pending(other), 0u);
    EXPECT_FALSE(inviter->WaitType("push", 300ms)) << "a second reward was sent";
}

INSTANTIATE_TEST_SUITE_P(Databases, SocialTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace ludo::test
