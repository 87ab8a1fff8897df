// Two ludo-server nodes in this process on one PostgreSQL and one Redis, each test a cluster of
// its own (its own Redis names and database schema): what players on different nodes see.
#include <gtest/gtest.h>

#include <cstdlib>

#include "server/auth/Crypto.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;
using net::RealtimeClient;

std::string RedisUrl() {
    const char* v = std::getenv("LUDO_TEST_REDIS");
    return v ? v : "";
}

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PgBaseUrl().empty() || RedisUrl().empty())
            GTEST_SKIP() << "no PostgreSQL or Redis for tests: LUDO_TEST_PG / LUDO_TEST_REDIS "
                            "unset (tools/test-services.sh)";
        db_ = std::make_unique<TestDatabase>("postgresql");
        cluster_ = "t" + server::RandomHex(10);
        for (int n = 1; n <= 2; ++n) nodes_.push_back(StartNode(n));
        // Each node hears the other once both are subscribed.
        std::this_thread::sleep_for(300ms);
    }

    std::unique_ptr<TestServer> StartNode(int n) {
        return std::make_unique<TestServer>("sqlite", [this, n](server::ServerConfig& c) {
            c.db = db_->url();
            c.redis = RedisUrl();
            c.nodeId = n;
            c.clusterName = cluster_;
        });
    }

    TestServer& node(int n) { return *nodes_[static_cast<std::size_t>(n - 1)]; }

    struct Player {
        TestAccount account;
        std::unique_ptr<RealtimeClient> ws;
        Json welcome;
    };
    // A guest made on node 1 (accounts and sessions are shared), connected to node `at`.
    Player NewPlayer(int at, int backgroundTimeout = 0) {
        Player p{node(1).Guest(), nullptr, Json()};
        p.ws = node(at).Connect(p.account, "1.4", backgroundTimeout, &p.welcome);
        return p;
    }
    static Json Expect(RealtimeClient& c, const std::string& type) {
        auto m = c.WaitType(type, 5s);
        EXPECT_TRUE(m) << "no \"" << type << "\" arrived";
        return m ? *m : Json();
    }
    static Json Request(RealtimeClient& c, Json msg, const std::string& answer) {
        c.Send(msg);
        return Expect(c, answer);
    }
    static Json RandomJoin(const std::string& mode, int bet) {
        return {{"t", "join_random"},
                {"expected", {{"m", mode}, {"bet", bet}}},
                {"max_players", 2},
                {"create_if_none", {{"max_players", 2}, {"props", {{"m", mode}, {"bet", bet}}}}}};
    }
    // Sends `count` events from `from` and checks that `to` gets each once, in order.
    static void ExchangeEvents(Player& from, Player& to, int count) {
        for (int i = 0; i < count; ++i)
            from.ws->Send({{"t", "event"},
                           {"code", 176},
                           {"content", std::to_string(i) + ";" + from.account.id}});
        for (int i = 0; i < count; ++i) {
            auto e = to.ws->WaitType("event", 5s);
            ASSERT_TRUE(e) << "event " << i << " did not arrive";
            ASSERT_EQ((*e)["content"], std::to_string(i) + ";" + from.account.id);
        }
        EXPECT_FALSE(to.ws->WaitType("event", 200ms)) << "an event came twice";
    }

    std::unique_ptr<TestDatabase> db_;
    std::string cluster_;
    std::vector<std::unique_ptr<TestServer>> nodes_;
};

TEST_F(ClusterTest, PlayersOnTwoNodesMeetByModeAndBetAndExchangeEventsInOrderOnce) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2);
    auto other = NewPlayer(2);
    auto created = Request(*a.ws, RandomJoin("Classic", 500), "joined");
    EXPECT_TRUE(created["created"]);
    // Another bet never meets them: it opens a room of its own on its node.
    auto apart = Request(*other.ws, RandomJoin("Classic", 1000), "joined");
    EXPECT_TRUE(apart["created"]);
    auto joined = Request(*b.ws, RandomJoin("Classic", 500), "joined");
    ASSERT_FALSE(joined["created"]) << joined.dump();
    EXPECT_EQ(joined["room"]["name"], created["room"]["name"]);
    EXPECT_EQ(joined["actor"], 2);
    EXPECT_EQ(Expect(*a.ws, "player_entered")["user_id"], b.account.id);

    ExchangeEvents(b, a, 40);
    ExchangeEvents(a, b, 40);
    EXPECT_GT(node(2).server().metrics().clusterForwarded.load(), 0);

    // The master (on the room's node) leaves: the member on the other node takes over.
    Request(*a.ws, {{"t", "leave"}}, "left");
    EXPECT_EQ(Expect(*b.ws, "master_changed")["actor"], 2);
    Request(*b.ws, {{"t", "leave"}}, "left");
    // Out of the room, the member is its own node's again.
    Request(*b.ws, {{"t", "ping"}}, "pong");
    EXPECT_EQ(Request(*b.ws, {{"t", "join"}, {"name", "no-such-room"}}, "join_failed")["code"],
              "room_not_found");
}

TEST_F(ClusterTest, TheRoomsNodeDrawsTheDiceForAMemberOnTheOtherNode) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2);
    Json create = RandomJoin("Classic", 700);
    create["create_if_none"]["server_dice"] = true;
    auto created = Request(*a.ws, create, "joined");
    const std::string hash = created["room"]["dice"]["hash"];
    ASSERT_EQ(hash.size(), 64u);
    auto joined = Request(*b.ws, RandomJoin("Classic", 700), "joined");
    ASSERT_FALSE(joined["created"]) << joined.dump();
    EXPECT_EQ(joined["room"]["dice"]["hash"], hash);  // the home node's, through the tunnel

    b.ws->Send({{"t", "dice_contribute"}, {"value", std::string(64, 'b')}});
    EXPECT_EQ(Expect(*a.ws, "dice_contribution")["user_id"], b.account.id);
    // The other node's member: its own roll refused at the room's node, its asked roll drawn there.
    b.ws->Send({{"t", "event"}, {"code", 50}, {"content", "6;" + b.account.id}});
    EXPECT_EQ(Expect(*b.ws, "error")["code"], "server_rolls");
    std::vector<int> atA, atB;
    for (int i = 0; i < 10; ++i) {
        (i % 2 ? a : b).ws->Send({{"t", "roll"}});
        for (auto [p, list] : {std::pair{&a, &atA}, std::pair{&b, &atB}}) {
            auto e = p->ws->WaitFor([](const Json& j) { return j.value("t", "") == "event"; }, 5s);
            ASSERT_TRUE(e);
            ASSERT_EQ((*e)["code"], 50);
            list->push_back((*e)["content"].get<std::string>()[0] - '0');
        }
    }
    EXPECT_EQ(atA, atB);
    a.ws->Send({{"t", "dice_reveal"}});
    b.ws->Send({{"t", "dice_reveal"}});
    EXPECT_EQ(Expect(*a.ws, "dice_revealed")["seed"], Expect(*b.ws, "dice_revealed")["seed"]);
}

TEST_F(ClusterTest, TheRoomsNodeFollowsTheMatchForAMemberOnTheOtherNode) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2);
    Json create = RandomJoin("ClassicTwoPlayer700", 700);
    create["create_if_none"]["server_dice"] = true;
    create["create_if_none"]["props"]["fp"] = a.account.id;
    Request(*a.ws, create, "joined");
    ASSERT_FALSE(Request(*b.ws, RandomJoin("ClassicTwoPlayer700", 700), "joined")["created"]);
    Expect(*a.ws, "player_entered");
    const auto event = [](int code, const std::string& content) {
        return Json{{"t", "event"}, {"code", code}, {"content", content}};
    };
    const auto nextEvent = [](Player& p) {
        auto e = p.ws->WaitType("event", 5s);
        EXPECT_TRUE(e);
        return e ? *e : Json();
    };
    const auto roll = [&](Player& p) {
        p.ws->Send({{"t", "roll"}});
        const Json atA = nextEvent(a), atB = nextEvent(b);
        EXPECT_EQ(atA["content"], atB["content"]);
        return atA["content"].get<std::string>()[0] - '0';
    };
    a.ws->Send({{"t", "event"}, {"code", 174}, {"content", nullptr}});
    EXPECT_EQ(nextEvent(b)["code"], 174);

    // The member on the other node out of turn: refused at the room's node, never seen by a.
    b.ws->Send({{"t", "roll"}});
    EXPECT_EQ(Expect(*b.ws, "error")["code"], "not_your_turn");
    b.ws->Send(event(172, b.account.id));
    EXPECT_EQ(Expect(*b.ws, "error")["code"], "not_your_turn");
    // a plays its turn: pawn 0 out with a six and on with what follows.
    for (int sixes = 0, out = 0;;) {
        const int v = roll(a);
        if (v == 6 && ++sixes < 3) {
            a.ws->Send(event(51, "0;" + a.account.id + ";6"));
            EXPECT_EQ(nextEvent(b)["code"], 51);
            out = 1;
            continue;
        }
        if (v != 6 && out) {
            a.ws->Send(event(51, "0;" + a.account.id + ";" + std::to_string(v)));
            EXPECT_EQ(nextEvent(b)["code"], 51);
        }
        break;
    }
    a.ws->Send(event(172, a.account.id));
    EXPECT_EQ(nextEvent(b)["content"], a.account.id);
    // b's roll is drawn through its tunnel; its move of a pawn it does not have is dropped.
    const int w = roll(b);
    b.ws->Send(event(51, "4;" + b.account.id + ";" + std::to_string(w)));
    EXPECT_EQ(Expect(*b.ws, "error")["code"], w == 6 ? "illegal_move" : "no_move_due");
    const Json honest = w == 6 ? event(51, "0;" + b.account.id + ";6") : event(172, b.account.id);
    b.ws->Send(honest);
    EXPECT_EQ(nextEvent(a)["content"], honest["content"]);
}

TEST_F(ClusterTest, ARoomWhoseMembersShareANodeNeverCrossesTheBroker) {
    auto a = NewPlayer(2);
    auto b = NewPlayer(2);
    Request(*a.ws, RandomJoin("Quick", 100), "joined");
    EXPECT_FALSE(Request(*b.ws, RandomJoin("Quick", 100), "joined")["created"]);
    ExchangeEvents(a, b, 20);
    EXPECT_EQ(node(2).server().metrics().clusterForwarded.load(), 0);
    EXPECT_EQ(node(2).server().metrics().clusterTunnels.load(), 0);
    EXPECT_EQ(node(1).server().metrics().clusterTunnels.load(), 0);
}

TEST_F(ClusterTest, APrivateRoomIsJoinedByItsCodeFromTheOtherNodeAndItsNameIsTheClusters) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2);
    auto c = NewPlayer(2);
    Request(*a.ws, {{"t", "create"}, {"name", "PRIV-7"}, {"visible", false}, {"max_players", 2}},
            "joined");
    EXPECT_EQ(Request(*c.ws, {{"t", "create"}, {"name", "PRIV-7"}}, "create_failed")["code"],
              "room_exists");
    auto joined = Request(*b.ws, {{"t", "join"}, {"name", "PRIV-7"}}, "joined");
    EXPECT_EQ(joined["room"]["name"], "PRIV-7");
    EXPECT_EQ(joined["room"]["members"].size(), 2u);
    EXPECT_EQ(Request(*c.ws, {{"t", "join"}, {"name", "PRIV-7"}}, "join_failed")["code"],
              "room_full");
    ExchangeEvents(a, b, 10);
}

TEST_F(ClusterTest, APausedMemberResumesThroughEitherNodeAndMissesNothing) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2, 30);
    Request(*a.ws, {{"t", "create"}, {"name", "pause-1"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "pause-1"}}, "joined");
    ExchangeEvents(a, b, 3);
    const auto lastRs = b.ws->lastRs();
    const std::string token = b.welcome["resume_token"];
    b.ws->Drop();
    EXPECT_EQ(Expect(*a.ws, "player_paused")["actor"], 2);
    for (int i = 0; i < 10; ++i)
        a.ws->Send(
            {{"t", "event"}, {"code", 176}, {"content", std::to_string(i) + ";" + a.account.id}});
    a.ws->Send({{"t", "ping"}});
    Expect(*a.ws, "pong");

    // It comes back through the room's own node this time.
    RealtimeClient back;
    ASSERT_TRUE(back.Connect("127.0.0.1", node(1).port()));
    auto resumed =
        back.Hello(node(2).RoomToken(b.account), "1.4", 30, std::make_pair(token, lastRs));
    ASSERT_TRUE(resumed);
    ASSERT_EQ((*resumed)["t"], "resumed") << resumed->dump();
    for (int i = 0; i < 10; ++i) {
        auto e = back.WaitType("event", 5s);
        ASSERT_TRUE(e);
        ASSERT_EQ((*e)["content"], std::to_string(i) + ";" + a.account.id);
    }
    EXPECT_EQ(Expect(*a.ws, "player_resumed")["actor"], 2);

    // The room's creator goes away now, and resumes through the other node.
    Request(*a.ws, {{"t", "leave"}}, "left");
    EXPECT_EQ(Expect(back, "master_changed")["actor"], 2);
}

TEST_F(ClusterTest, NumberedEventsSentAgainThroughEitherNodeReachTheRoomExactlyOnce) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2, 30);
    Request(*a.ws, {{"t", "create"}, {"name", "seq-1"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "seq-1"}}, "joined");
    Expect(*a.ws, "player_entered");
    auto event = [&](int seq) {
        return Json{{"t", "event"}, {"code", 176}, {"content", std::to_string(seq) + ";" + b.account.id}, {"seq", seq}};
    };
    auto expectEvents = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            auto e = a.ws->WaitType("event", 5s);
            ASSERT_TRUE(e) << "event " << i << " did not arrive";
            ASSERT_EQ((*e)["content"], std::to_string(i) + ";" + b.account.id);
        }
        EXPECT_FALSE(a.ws->WaitType("event", 300ms)) << "an event came twice";
    };
    std::string token = b.welcome["resume_token"];
    // Cut while sending, resumed through node `at`, every event sent again: the room's node
    // keeps the numbers, whichever node the device comes through.
    auto cutAndResume = [&](int at, int upTo) -> std::int64_t {
        b.ws->Drop();
        EXPECT_EQ(Expect(*a.ws, "player_paused")["actor"], 2);
        b.ws = std::make_unique<RealtimeClient>();
        EXPECT_TRUE(b.ws->Connect("127.0.0.1", node(at).port()));
        auto resumed = b.ws->Hello(node(at).RoomToken(b.account), "1.4", 30, std::make_pair(token, std::int64_t{0}));
        EXPECT_TRUE(resumed && (*resumed)["t"] == "resumed") << (resumed ? resumed->dump() : "no answer");
        if (!resumed || !resumed->contains("last_seq")) return -1;
        token = (*resumed)["resume_token"];
        for (int i = 1; i <= upTo; ++i) b.ws->Send(event(i));
        return (*resumed)["last_seq"].get<std::int64_t>();
    };

    // Tunnelled from node 2 to the room's node 1.
    for (int i = 1; i <= 20; ++i) b.ws->Send(event(i));
    const auto last = cutAndResume(1, 20);
    EXPECT_GE(last, 0);
    EXPECT_LE(last, 20);
    expectEvents(1, 20);
    // Now on the room's own node, back through node 2's tunnel.
    for (int i = 21; i <= 25; ++i) b.ws->Send(event(i));
    expectEvents(21, 25);
    EXPECT_EQ(cutAndResume(2, 30), 25);
    expectEvents(26, 30);
}

TEST_F(ClusterTest, ASeatOnTheOtherNodeIsGivenUpWhenItsTimeOutEnds) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2, 2);
    Request(*a.ws, {{"t", "create"}, {"name", "timeout-1"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "timeout-1"}}, "joined");
    b.ws->Drop();
    Expect(*a.ws, "player_paused");
    auto left = a.ws->WaitType("player_left", 8s);
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["reason"], "timeout");
    RealtimeClient back;
    ASSERT_TRUE(back.Connect("127.0.0.1", node(2).port()));
    auto answer =
        back.Hello(node(2).RoomToken(b.account), "1.4", 2,
                   std::make_pair(b.welcome["resume_token"].get<std::string>(), std::int64_t{0}));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["t"], "resume_failed");
}

TEST_F(ClusterTest, PushMessagesPresenceAndLogOutsReachTheOtherNode) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2);
    auto http = node(1).Http(a.account.token);
    // Challenges go to friends only.
    ASSERT_EQ(http.Post("/v1/friends/add", {{"account_id", b.account.id}}).status, 200);
    ASSERT_EQ(node(2).Http(b.account.token).Post("/v1/friends/add", {{"account_id", a.account.id}}).status, 200);
    auto r = http.Post(
        "/v1/functions/SendChallenge",
        {{"TargetId", b.account.id}, {"Body", "Ann Challenged you"}, {"Region", 2}, {"Mode", 1}});
    ASSERT_EQ(r.status, 200) << r.body.dump();
    auto push = Expect(*b.ws, "push");
    EXPECT_EQ(push["message"]["body"], "Ann Challenged you");
    EXPECT_FALSE(b.ws->WaitType("push", 300ms)) << "the push came twice";

    // Presence: a friend going online on node 1 is told to the friend on node 2.
    ASSERT_EQ(http.Post("/v1/friends/add", {{"account_id", b.account.id}}).status, 200);
    auto online =
        http.Post("/v1/functions/SendOnlineStatusToAllFriends", {{"Title", ""}, {"Body", ""}});
    ASSERT_EQ(online.status, 200) << online.body.dump();
    auto presence = b.ws->WaitFor(
        [](const Json& m) {
            return m.value("t", "") == "push" &&
                   m["message"]["data"]["CustomData"].get<std::string>().find("STATUS_ONLINE") !=
                       std::string::npos;
        },
        5s);
    EXPECT_TRUE(presence) << "the presence push did not reach the other node";

    // A session made on node 1 ends there: its socket on node 2 is closed.
    auto out = node(1).Http(b.account.token).Post("/v1/auth/logout", Json::object());
    ASSERT_EQ(out.status, 200) << out.body.dump();
    b.ws->WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(b.ws->closed());
    EXPECT_EQ(b.ws->closeCode(), 4001);
}

TEST_F(ClusterTest, MembersAreToldWhenTheirRoomsNodeGoesAway) {
    auto a = NewPlayer(1);
    auto b = NewPlayer(2, 30);
    Request(*a.ws, {{"t", "create"}, {"name", "gone-1"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "gone-1"}}, "joined");
    const auto lastRs = b.ws->lastRs();
    nodes_[0].reset();  // the room's node stops
    b.ws->WaitFor([](const Json&) { return false; }, 6s);
    ASSERT_TRUE(b.ws->closed());
    RealtimeClient back;
    ASSERT_TRUE(back.Connect("127.0.0.1", node(2).port()));
    auto answer = back.Hello(node(2).RoomToken(b.account), "1.4", 30,
                             std::make_pair(b.welcome["resume_token"].get<std::string>(), lastRs));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["t"], "resume_failed");
    EXPECT_EQ((*answer)["code"], "unknown_session");
}

}  // namespace
}  // namespace ludo::test
