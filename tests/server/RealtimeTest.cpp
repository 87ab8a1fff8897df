// The realtime room service against a real server on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "server/net/Beast.h"
#include "server/net/WsFrame.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;
using net::RealtimeClient;

// Gives each test one SQLite server and helpers for players and for requests with their answers.
// Tests wait for named messages, so a missing one costs a bounded time and then fails.
class RealtimeTest : public ::testing::Test {
protected:
    TestServer server_{"sqlite"};

    struct Player {
        TestAccount account;
        std::unique_ptr<RealtimeClient> ws;
        Json welcome;
    };
    Player NewPlayer(const std::string& version = "1.4", int backgroundTimeout = 0) {
        Player p{server_.Guest(), nullptr, Json()};
        p.ws = server_.Connect(p.account, version, backgroundTimeout, &p.welcome);
        return p;
    }
    // Waits up to five seconds for a message of the given type. When none comes, it records a
    // failure and returns null, so the caller goes on to its own comparisons instead of reading an
    // empty optional.
    static Json Expect(RealtimeClient& c, const std::string& type) {
        auto m = c.WaitType(type, 5s);
        EXPECT_TRUE(m) << "no \"" << type << "\" arrived";
        return m ? *m : Json();
    }
    static Json Request(RealtimeClient& c, Json msg, const std::string& answer) {
        c.Send(msg);
        return Expect(c, answer);
    }
};

// Has no "t" member: the caller adds it, so the same body can serve as join_random first and as
// create afterwards.
Json RandomRoom(const std::string& m, int players) {
    return {{"max_players", players},
            {"props", {{"m", m}, {"bt", "1,2,3;0.5,0.25"}, {"fp", "creator"}}},
            {"lobby_props", Json::array({"m", "v"})}};
}

// An early request is refused but leaves the connection open, so the hello can follow on it. A
// hello with a bad token closes it.
TEST_F(RealtimeTest, HelloNeedsAValidRoomToken) {
    RealtimeClient c;
    ASSERT_TRUE(c.Connect("127.0.0.1", server_.port()));
    c.Send({{"t", "create"}});
    EXPECT_EQ(Expect(c, "error")["code"], "not_authenticated");
    auto answer = c.Hello("forged.token", "1.4");
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["code"], "unauthorized");
    // The predicate never matches; the wait just gives the close up to two seconds to arrive.
    c.WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(c.closed());
}

// Goes through a client's sequence: try a random join, create a room when nothing matches, then
// let others find it by its "m" property.
TEST_F(RealtimeTest, FourClientsAreMatchedIntoOneRandomRoomByProperties) {
    auto creator = NewPlayer();
    Json create = RandomRoom("ClassicFourPlayer1000", 4);
    create["t"] = "join_random";
    create["expected"] = {{"m", "ClassicFourPlayer1000"}};
    creator.ws->Send(create);
    EXPECT_EQ(Expect(*creator.ws, "join_failed")["code"], "no_match_found");
    create["t"] = "create";
    auto created = Request(*creator.ws, create, "joined");
    ASSERT_TRUE(created["created"].get<bool>());
    const std::string roomName = created["room"]["name"];

    // Another mode's room is never a match, even when it is older and has seats.
    auto other = NewPlayer();
    Json otherRoom = RandomRoom("ClassicFourPlayer500", 4);
    otherRoom["t"] = "create";
    Request(*other.ws, otherRoom, "joined");

    std::vector<Player> joiners;
    for (int i = 0; i < 3; ++i) {
        joiners.push_back(NewPlayer());
        auto joined = Request(*joiners.back().ws,
                              {{"t", "join_random"}, {"expected", {{"m", "ClassicFourPlayer1000"}}}}, "joined");
        EXPECT_EQ(joined["room"]["name"], roomName);
        // Actor numbers follow the order of joining. The creator is 1, so joiner i gets i + 2 and
        // sees i + 2 members, itself included: 2, 3 and 4.
        EXPECT_EQ(joined["actor"], i + 2);
        EXPECT_EQ(joined["room"]["props"]["bt"], "1,2,3;0.5,0.25");
        EXPECT_EQ(joined["room"]["members"].size(), static_cast<std::size_t>(i + 2));
    }
    // Every member learns every other member's user id.
    for (int i = 0; i < 3; ++i) {
        auto entered = Expect(*creator.ws, "player_entered");
        EXPECT_EQ(entered["user_id"], joiners[static_cast<std::size_t>(i)].account.id);
    }
    // The matching room now has four members of four, and a full room gives the same answer as no
    // room.
    auto fifth = NewPlayer();
    fifth.ws->Send({{"t", "join_random"}, {"expected", {{"m", "ClassicFourPlayer1000"}}}});
    EXPECT_EQ(Expect(*fifth.ws, "join_failed")["code"], "no_match_found");
}

// host creates the room, guest joins it by name, and browser watches from the lobby without being
// a member.
TEST_F(RealtimeTest, PrivateRoomIsJoinedByItsCodeAndListedWithItsLobbyProperties) {
    auto host = NewPlayer();
    auto guest = NewPlayer();
    auto browser = NewPlayer();
    auto lobby = Request(*browser.ws, {{"t", "join_lobby"}}, "lobby_joined");
    EXPECT_EQ(lobby["rooms"].size(), 0u);

    Json create = {{"t", "create"}, {"name", "01234567"}, {"max_players", 4},
                   {"props", {{"pc", 0}, {"m", "Master"}, {"host", host.account.id}}},
                   {"lobby_props", Json::array({"pc"})}};
    Request(*host.ws, create, "joined");
    EXPECT_EQ(Request(*guest.ws, create, "create_failed")["code"], "room_exists");

    auto list = Expect(*browser.ws, "room_list");
    ASSERT_EQ(list["rooms"].size(), 1u);
    EXPECT_EQ(list["rooms"][0]["name"], "01234567");
    EXPECT_EQ(list["rooms"][0]["props"], Json({{"pc", 0}}));  // only listed keys reach the lobby

    EXPECT_EQ(Request(*guest.ws, {{"t", "join"}, {"name", "01234568"}}, "join_failed")["code"], "room_not_found");
    auto joined = Request(*guest.ws, {{"t", "join"}, {"name", "01234567"}}, "joined");
    EXPECT_EQ(joined["room"]["props"]["host"], host.account.id);
    EXPECT_EQ(joined["room"]["master"], 1);

    // A closed room takes nobody, by name or at random.
    Request(*host.ws, {{"t", "set_room"}, {"open", false}}, "room_changed");
    // room_closed differs from room_not_found: the room still exists but has stopped taking
    // members.
    EXPECT_EQ(Request(*browser.ws, {{"t", "join"}, {"name", "01234567"}}, "join_failed")["code"], "room_closed");
}

TEST_F(RealtimeTest, TheLobbyListIsPaged) {
    std::vector<Player> hosts;
    for (int i = 0; i < 7; ++i) {
        hosts.push_back(NewPlayer());
        Request(*hosts.back().ws, {{"t", "create"}, {"name", "page-" + std::to_string(i)}}, "joined");
    }
    Request(*hosts[6].ws, {{"t", "set_room"}, {"visible", false}}, "room_changed");  // not listed
    auto browser = NewPlayer();
    auto first = Request(*browser.ws, {{"t", "join_lobby"}, {"limit", 3}}, "lobby_joined");
    std::vector<std::string> seen;
    for (const auto& r : first["rooms"]) seen.push_back(r["name"]);
    Json next = first["next"];
    while (!next.is_null()) {
        auto page = Request(*browser.ws, {{"t", "list_rooms"}, {"after", next}, {"limit", 3}}, "room_page");
        EXPECT_LE(page["rooms"].size(), 3u);
        for (const auto& r : page["rooms"]) seen.push_back(r["name"]);
        next = page["next"];
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"page-0", "page-1", "page-2", "page-3", "page-4", "page-5"}));
    EXPECT_EQ(Request(*browser.ws, {{"t", "join_lobby"}, {"limit", 500}}, "error")["code"], "invalid_field");
}

TEST_F(RealtimeTest, RandomJoinsTakeTheOldestRoomThatMatchesEveryExpectedProperty) {
    // Rooms that match on each property alone but not on all of them are never picked.
    auto a = NewPlayer(), b = NewPlayer(), c = NewPlayer(), d = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"max_players", 2}, {"props", {{"m", "Quick"}, {"r", 1}}}}, "joined");
    Request(*b.ws, {{"t", "create"}, {"max_players", 4}, {"props", {{"m", "Master"}, {"r", 2}}}}, "joined");
    auto wanted = Request(*c.ws, {{"t", "create"}, {"max_players", 4}, {"props", {{"m", "Quick"}, {"r", 2}}}}, "joined");
    Request(*d.ws, {{"t", "create"}, {"max_players", 4}, {"props", {{"m", "Quick"}, {"r", 2}}}}, "joined");
    auto joiner = NewPlayer();
    auto joined = Request(*joiner.ws, {{"t", "join_random"}, {"expected", {{"m", "Quick"}, {"r", 2}}}, {"max_players", 4}},
                          "joined");
    EXPECT_EQ(joined["room"]["name"], wanted["room"]["name"]);
    // A closed or full room leaves the index; leaving puts it back.
    auto second = NewPlayer();
    Request(*second.ws, {{"t", "join_random"}, {"expected", {{"m", "Quick"}, {"r", 1}}}}, "joined");
    auto third = NewPlayer();
    third.ws->Send({{"t", "join_random"}, {"expected", {{"m", "Quick"}, {"r", 1}}}});
    EXPECT_EQ(Expect(*third.ws, "join_failed")["code"], "no_match_found");
    Request(*second.ws, {{"t", "leave"}}, "left");
    EXPECT_EQ(Request(*third.ws, {{"t", "join_random"}, {"expected", {{"m", "Quick"}, {"r", 1}}}}, "joined")["actor"], 3);
    // Deep values in "expected" are refused when the message is read.
    std::string deep = R"({"t":"join_random","expected":{"m":)" + std::string(40, '[') + std::string(40, ']') + "}}";
    auto deepPlayer = NewPlayer();
    deepPlayer.ws->SendText(deep);
    EXPECT_EQ(Expect(*deepPlayer.ws, "error")["code"], "malformed_json");
}

// Versions separate the rooms for joining by name, for random joins and for the uniqueness of
// names.
TEST_F(RealtimeTest, GameVersionsNeverMeet) {
    auto oldClient = NewPlayer("1.3");
    Json create = RandomRoom("QuickTwoPlayer100", 2);
    create["t"] = "create";
    create["name"] = "same-name";
    Request(*oldClient.ws, create, "joined");
    auto current = NewPlayer("1.4");
    EXPECT_EQ(Request(*current.ws, {{"t", "join"}, {"name", "same-name"}}, "join_failed")["code"], "room_not_found");
    current.ws->Send({{"t", "join_random"}, {"expected", {{"m", "QuickTwoPlayer100"}}}});
    EXPECT_EQ(Expect(*current.ws, "join_failed")["code"], "no_match_found");
    // The same create message succeeds under 1.4 although 1.3 still has a room of that name; with
    // shared names it would end in create_failed.
    EXPECT_EQ(Request(*current.ws, create, "joined")["room"]["name"], "same-name");
}

TEST_F(RealtimeTest, ThePlayersOnlineAreCountedPerAppVersionAndPerRoomKind) {
    auto a = NewPlayer(), b = NewPlayer(), c = NewPlayer(), other = NewPlayer("1.3");
    Json two = RandomRoom("ClassicTwoPlayer500", 2);
    two["t"] = "create";
    two["name"] = "room-a";
    Request(*a.ws, two, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-a"}}, "joined");
    Json older = RandomRoom("ClassicTwoPlayer500", 2);
    older["t"] = "create";
    older["name"] = "room-old";
    Request(*other.ws, older, "joined");  // another version: neither online nor at the table

    const Json asked = {{"t", "count_players"}, {"key", "m"}, {"values", {"ClassicTwoPlayer500", "QuickTwoPlayer500"}}};
    auto count = Request(*c.ws, asked, "player_count");
    EXPECT_EQ(count["online"], 3);
    EXPECT_EQ(count["in_rooms"], Json({{"ClassicTwoPlayer500", 2}, {"QuickTwoPlayer500", 0}}));
    // A second connection of one account is the same person.
    auto again = server_.Connect(a.account, "1.4", 0, nullptr);
    EXPECT_EQ(Request(*c.ws, asked, "player_count")["online"], 3);
    EXPECT_EQ(Request(*c.ws, {{"t", "count_players"}}, "player_count")["in_rooms"], Json::object());

    struct Bad {
        Json message;
    } bad[] = {{{{"t", "count_players"}, {"key", 5}}},
               {{{"t", "count_players"}, {"key", "m"}, {"values", "ClassicTwoPlayer500"}}},
               {{{"t", "count_players"}, {"key", "m"}, {"values", {1, 2}}}},
               {{{"t", "count_players"}, {"key", "m"}, {"values", Json(std::vector<std::string>(33, "x"))}}}};
    for (const Bad& refused : bad)
        EXPECT_EQ(Request(*c.ws, refused.message, "error")["code"], "invalid_field") << refused.message.dump();
}

TEST_F(RealtimeTest, EventsReachEveryOtherMemberInOrderAndNeverTheSender) {
    auto a = NewPlayer();
    auto b = NewPlayer();
    auto c = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"name", "room-1"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-1"}}, "joined");
    Request(*c.ws, {{"t", "join"}, {"name", "room-1"}}, "joined");
    const int n = 200;
    for (int i = 0; i < n; ++i) {
        a.ws->Send({{"t", "event"}, {"code", 175}, {"content", "phrase " + std::to_string(i) + ";" + a.account.id}});
    }
    // Two contents besides text: the number 0, and none at all, which arrives as null.
    a.ws->Send({{"t", "event"}, {"code", 179}, {"content", 0}});
    a.ws->Send({{"t", "event"}, {"code", 174}});
    for (auto* p : {&b, &c}) {
        for (int i = 0; i < n; ++i) {
            auto e = Expect(*p->ws, "event");
            ASSERT_EQ(e["content"], "phrase " + std::to_string(i) + ";" + a.account.id);
            EXPECT_EQ(e["code"], 175);
            EXPECT_EQ(e["actor"], 1);
        }
        EXPECT_EQ(Expect(*p->ws, "event")["content"], 0);
        EXPECT_TRUE(Expect(*p->ws, "event")["content"].is_null());
    }
    // The pong shows that the server has worked through a's earlier events, so an echo to the
    // sender would have had its chance to arrive.
    a.ws->Send({{"t", "ping"}});
    Expect(*a.ws, "pong");
    EXPECT_FALSE(a.ws->WaitType("event", 300ms));

    // Not cached: a later member sees nothing of it.
    auto late = NewPlayer();
    Request(*late.ws, {{"t", "join"}, {"name", "room-1"}}, "joined");
    EXPECT_FALSE(late.ws->WaitType("event", 300ms));
}

// Text events carry the sender's id inside their content, at a place that depends on the code, and
// the server must compare it with the real sender. A refused event gets an error, and the
// connection stays usable.
TEST_F(RealtimeTest, AForgedSenderIdIsDroppedAndBadEventsAreRefused) {
    auto a = NewPlayer();
    auto b = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"name", "room-2"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-2"}}, "joined");
    const std::string victim = b.account.id;
    struct Case {
        int code;
        Json content;
        const char* error;
    };
    // The id stands last in "6;id" for code 50, in the middle of "2;id;5" for 51, and is the whole
    // content for 172. The 177 row puts b's id first and a's last, so a's own id elsewhere in the
    // text does not help.
    const std::vector<Case> cases = {
        {50, "6;" + victim, "forged_sender"},              // DiceRoll for someone else
        {51, "2;" + victim + ";5", "forged_sender"},       // PawnMove of someone else's pawn
        {172, victim, "forged_sender"},                    // NextPlayerTurn
        {175, "hello;" + victim, "forged_sender"},         // chat in someone else's bubble
        {177, victim + ";Bob;" + a.account.id, "forged_sender"},
        {178, victim, "forged_sender"},
        {180, "Bob Want's to Play Again;" + victim, "forged_sender"},
        {182, "Can't Play right now;" + victim, "forged_sender"},
        {50, "6", "forged_sender"},                        // no sender field at all
        {179, "0", "invalid_content"},                     // ReadyToPlay is an integer
        {174, "start", "invalid_content"},                 // StartGame has no content
        {50, 6, "invalid_content"},
        {99, "x", "unknown_event_code"},
        {181, "x", "unknown_event_code"},
    };
    for (const auto& c : cases) {
        auto err = Request(*a.ws, {{"t", "event"}, {"code", c.code}, {"content", c.content}}, "error");
        EXPECT_EQ(err["code"], c.error) << c.code << " " << c.content.dump();
    }
    // 300 is refused as a field, whereas 99 and 181 above pass as numbers and fail as codes.
    EXPECT_EQ(Request(*a.ws, {{"t", "event"}, {"code", 300}}, "error")["code"], "invalid_field");
    EXPECT_EQ(Request(*a.ws, {{"t", "event"}}, "error")["code"], "missing_field");
    EXPECT_EQ(Request(*a.ws, {{"t", "teleport"}}, "error")["code"], "unknown_type");
    // The honest event is the first thing b receives.
    a.ws->Send({{"t", "event"}, {"code", 50}, {"content", "6;" + a.account.id}});
    // Had a refused event leaked through, it would be read here first, with other content.
    auto first = Expect(*b.ws, "event");
    EXPECT_EQ(first["content"], "6;" + a.account.id);
}

// a and c each send bad input from the same room; b stays connected and must still get answers.
TEST_F(RealtimeTest, ABadFrameClosesOnlyThatConnection) {
    auto a = NewPlayer();
    auto b = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"name", "room-3"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-3"}}, "joined");
    a.ws->SendText("{not json");
    EXPECT_EQ(Expect(*a.ws, "error")["code"], "malformed_json");
    a.ws->WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(a.ws->closed());

    auto c = NewPlayer();
    Request(*c.ws, {{"t", "join"}, {"name", "room-3"}}, "joined");
    c.ws->SendText(std::string(64 * 1024, ' '));  // larger than any message may be
    c.ws->WaitFor([](const Json&) { return false; }, 2s);
    EXPECT_TRUE(c.ws->closed());

    EXPECT_EQ(Request(*b.ws, {{"t", "ping"}}, "pong")["t"], "pong");
    EXPECT_FALSE(b.ws->closed());
}

// Mastership passes to the lowest remaining actor number in both steps: 1 leaves and 2 takes over,
// then 2 closes and 3 takes over.
TEST_F(RealtimeTest, MasterClientIsHandedOverWhenTheMasterLeaves) {
    auto a = NewPlayer();
    auto b = NewPlayer();
    auto c = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"name", "room-4"}, {"max_players", 3}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-4"}}, "joined");
    Request(*c.ws, {{"t", "join"}, {"name", "room-4"}}, "joined");
    auto d = NewPlayer();
    EXPECT_EQ(Request(*d.ws, {{"t", "join"}, {"name", "room-4"}}, "join_failed")["code"], "room_full");

    Request(*a.ws, {{"t", "leave"}}, "left");
    for (auto* p : {&b, &c}) {
        auto left = Expect(*p->ws, "player_left");
        EXPECT_EQ(left["user_id"], a.account.id);
        EXPECT_EQ(Expect(*p->ws, "master_changed")["actor"], 2);
    }
    // A closed connection is a departure too.
    b.ws->Close();
    EXPECT_EQ(Expect(*c.ws, "player_left")["actor"], 2);
    EXPECT_EQ(Expect(*c.ws, "master_changed")["actor"], 3);
}

// b drops without closing, misses twenty events, and returns on a new connection with its resume
// token and the lastRs value it had reached.
TEST_F(RealtimeTest, APausedMemberResumesWithinItsTimeOutAndMissesNothing) {
    auto a = NewPlayer();
    auto b = NewPlayer("1.4", 30);
    Request(*a.ws, {{"t", "create"}, {"name", "room-5"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-5"}}, "joined");
    a.ws->Send({{"t", "event"}, {"code", 172}, {"content", a.account.id}});
    ASSERT_EQ(Expect(*b.ws, "event")["content"], a.account.id);
    // Read after the first event has arrived, so the replay must begin behind that event; a value
    // taken earlier could bring it a second time.
    const auto lastRs = b.ws->lastRs();
    const std::string resumeToken = b.welcome["resume_token"];

    // The device goes away without a word; its seat stays.
    b.ws->Drop();
    auto paused = Expect(*a.ws, "player_paused");
    EXPECT_EQ(paused["actor"], 2);
    for (int i = 0; i < 20; ++i)
        a.ws->Send({{"t", "event"}, {"code", 176}, {"content", std::to_string(i) + ";" + a.account.id}});
    // The pong confirms that the server has taken in the twenty events before b resumes, so they
    // are replayed rather than delivered live.
    a.ws->Send({{"t", "ping"}});
    Expect(*a.ws, "pong");

    // Resuming with a token of another account is refused.
    auto thief = NewPlayer();
    RealtimeClient thiefWs;
    ASSERT_TRUE(thiefWs.Connect("127.0.0.1", server_.port()));
    // Pairs a valid room token of another account with b's resume token. The failed try must not
    // use up the resume token, because b presents it next.
    auto refused = thiefWs.Hello(server_.RoomToken(thief.account), "1.4", 30, std::make_pair(resumeToken, lastRs));
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["t"], "resume_failed");

    RealtimeClient back;
    ASSERT_TRUE(back.Connect("127.0.0.1", server_.port()));
    auto resumed = back.Hello(server_.RoomToken(b.account), "1.4", 30, std::make_pair(resumeToken, lastRs));
    ASSERT_TRUE(resumed);
    ASSERT_EQ((*resumed)["t"], "resumed") << resumed->dump();
    EXPECT_EQ((*resumed)["actor"], 2);
    EXPECT_EQ((*resumed)["room"]["name"], "room-5");
    for (int i = 0; i < 20; ++i) {
        auto e = Expect(back, "event");
        ASSERT_EQ(e["content"], std::to_string(i) + ";" + a.account.id);
    }
    EXPECT_EQ(Expect(*a.ws, "player_resumed")["actor"], 2);
    back.Send({{"t", "event"}, {"code", 172}, {"content", b.account.id}});
    EXPECT_EQ(Expect(*a.ws, "event")["content"], b.account.id);
}

TEST_F(RealtimeTest, NumberedEventsSentAgainAfterAResumeReachEveryoneExactlyOnceInOrder) {
    auto a = NewPlayer("1.4", 30);
    auto b = NewPlayer();
    auto c = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"name", "room-seq"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-seq"}}, "joined");
    Request(*c.ws, {{"t", "join"}, {"name", "room-seq"}}, "joined");
    Expect(*a.ws, "player_entered");
    Expect(*a.ws, "player_entered");
    Expect(*b.ws, "player_entered");
    auto event = [&](int seq) {
        return Json{{"t", "event"}, {"code", 176}, {"content", std::to_string(seq) + ";" + a.account.id}, {"seq", seq}};
    };
    // Every other member gets events from..to, each once and in order, and then nothing.
    auto expectEvents = [&](int from, int to) {
        for (auto* p : {&b, &c}) {
            for (int i = from; i <= to; ++i) {
                auto e = p->ws->WaitType("event", 5s);
                ASSERT_TRUE(e) << "event " << i << " did not arrive";
                ASSERT_EQ((*e)["content"], std::to_string(i) + ";" + a.account.id);
            }
        }
        for (auto* p : {&b, &c}) EXPECT_FALSE(p->ws->WaitType("event", 300ms)) << "an event came twice";
    };
    std::string token = a.welcome["resume_token"];
    // The device drops, comes back and sends again every event above the one the room took last.
    auto resume = [&](int sentUpTo, int resendFrom) -> std::int64_t {
        b.ws->WaitType("player_paused", 5s);
        c.ws->WaitType("player_paused", 5s);
        a.ws = std::make_unique<RealtimeClient>();
        EXPECT_TRUE(a.ws->Connect("127.0.0.1", server_.port()));
        auto resumed = a.ws->Hello(server_.RoomToken(a.account), "1.4", 30, std::make_pair(token, std::int64_t{0}));
        EXPECT_TRUE(resumed && (*resumed)["t"] == "resumed") << (resumed ? resumed->dump() : "no answer");
        if (!resumed || !resumed->contains("last_seq")) return -1;
        token = (*resumed)["resume_token"];
        const std::int64_t last = (*resumed)["last_seq"];
        for (int i = resendFrom < 0 ? static_cast<int>(last) + 1 : resendFrom; i <= sentUpTo; ++i)
            a.ws->Send(event(i));
        return last;
    };

    // Cut after the room took them: the resume says so, and a device that sends them all again
    // anyway (with some new ones) delivers only the new ones.
    for (int i = 1; i <= 5; ++i) a.ws->Send(event(i));
    expectEvents(1, 5);
    a.ws->Drop();
    EXPECT_EQ(resume(8, 1), 5);
    expectEvents(6, 8);

    // Cut in the instant of sending: whatever part got through, the rest follows once.
    for (int i = 9; i <= 40; ++i) a.ws->Send(event(i));
    a.ws->Drop();
    const auto last = resume(40, -1);
    EXPECT_GE(last, 8);
    EXPECT_LE(last, 40);
    expectEvents(9, 40);

    // Cut before any of them left the device.
    a.ws->Drop();
    a.ws->WaitFor([](const Json&) { return false; }, 200ms);
    for (int i = 41; i <= 43; ++i) a.ws->Send(event(i));
    EXPECT_EQ(resume(43, -1), 40);
    expectEvents(41, 43);

    // An event without a number is relayed as it comes, even after numbered ones; a number that
    // is not a positive integer is refused, and a number the room took already is dropped quietly.
    a.ws->Send({{"t", "event"}, {"code", 176}, {"content", "plain;" + a.account.id}});
    for (auto* p : {&b, &c}) EXPECT_EQ(Expect(*p->ws, "event")["content"], "plain;" + a.account.id);
    for (const Json& bad : {Json(0), Json(-1), Json("44"), Json(1.5)}) {
        Json m = event(44);
        m["seq"] = bad;
        m["rid"] = "bad";
        EXPECT_EQ(Request(*a.ws, m, "error")["code"], "invalid_field") << bad.dump();
    }
    a.ws->Send(event(43));
    a.ws->Send(event(44));
    expectEvents(44, 44);
    a.ws->Send({{"t", "ping"}});
    Expect(*a.ws, "pong");
    EXPECT_FALSE(a.ws->WaitType("error", 200ms)) << "a duplicate is not an error";
}

TEST_F(RealtimeTest, APausedMemberLeavesWhenItsTimeOutEnds) {
    auto a = NewPlayer("1.4", 1);
    auto b = NewPlayer();
    Request(*a.ws, {{"t", "create"}, {"name", "room-6"}}, "joined");
    Request(*b.ws, {{"t", "join"}, {"name", "room-6"}}, "joined");
    a.ws->Drop();
    // The paused master hands over at once to a member that is there.
    Expect(*b.ws, "player_paused");
    EXPECT_EQ(Expect(*b.ws, "master_changed")["actor"], 2);
    EXPECT_FALSE(b.ws->WaitType("player_left", 100ms));
    server_.AdvanceTimers(1100ms);
    auto left = Expect(*b.ws, "player_left");
    EXPECT_EQ(left["reason"], "timeout");
    EXPECT_EQ(left["user_id"], a.account.id);

    RealtimeClient late;
    ASSERT_TRUE(late.Connect("127.0.0.1", server_.port()));
    auto failed = late.Hello(server_.RoomToken(a.account), "1.4", 1,
                             std::make_pair(a.welcome["resume_token"].get<std::string>(), std::int64_t{0}));
    ASSERT_TRUE(failed);
    EXPECT_EQ((*failed)["t"], "resume_failed");
}

TEST_F(RealtimeTest, TheAllowanceTakesFractionsAndChangesAfterHello) {
    // 10.2 s, as a device asks for while it looks for a random match.
    auto a = NewPlayer();
    RealtimeClient c;
    ASSERT_TRUE(c.Connect("127.0.0.1", server_.port()));
    auto welcome = c.Hello(server_.RoomToken(a.account), "1.4", 10.2);
    ASSERT_TRUE(welcome);
    ASSERT_EQ((*welcome)["t"], "welcome") << welcome->dump();
    EXPECT_DOUBLE_EQ((*welcome)["background_timeout"].get<double>(), 10.2);

    for (const Json& bad : {Json(-1), Json(300.5), Json("30"), Json(nullptr)}) {
        auto refused = Request(c, {{"t", "set_background_timeout"}, {"background_timeout", bad}}, "error");
        EXPECT_EQ(refused["code"], "invalid_field") << bad.dump();
        EXPECT_EQ(refused["in"], "set_background_timeout");
    }
    auto set = Request(c, {{"t", "set_background_timeout"}, {"background_timeout", 300}}, "background_timeout_set");
    EXPECT_EQ(set["background_timeout"], 300);

    // Lowered after joining, the new allowance is the one a lost connection gets.
    auto b = NewPlayer("1.4", 300);
    auto other = NewPlayer();
    Request(*b.ws, {{"t", "create"}, {"name", "room-7"}}, "joined");
    Request(*other.ws, {{"t", "join"}, {"name", "room-7"}}, "joined");
    Request(*b.ws, {{"t", "set_background_timeout"}, {"background_timeout", 2.5}}, "background_timeout_set");
    b.ws->Drop();
    Expect(*other.ws, "player_paused");
    server_.AdvanceTimers(2000ms);
    EXPECT_FALSE(other.ws->WaitType("player_left", 100ms));
    server_.AdvanceTimers(700ms);
    EXPECT_EQ(Expect(*other.ws, "player_left")["reason"], "timeout");
}

TEST_F(RealtimeTest, MessagesAreRateLimitedPerConnection) {
    TestServer limited("sqlite", [](server::ServerConfig& c) {
        c.wsRatePerConnection = 1;
        c.wsBurstPerConnection = 5;
    });
    auto acc = limited.Guest();
    auto ws = limited.Connect(acc);
    for (int i = 0; i < 20; ++i) ws->Send({{"t", "ping"}});
    EXPECT_EQ(Expect(*ws, "error")["code"], "rate_limited");
    int pongs = 0;
    while (ws->WaitType("pong", 300ms)) ++pongs;
    // A burst of 5 less the hello leaves 4 tokens, and one more may be refilled while the pings go
    // out, hence at most 5 of the 20 are answered.
    EXPECT_LE(pongs, 5);  // the hello took one token of the burst
    EXPECT_FALSE(ws->closed());
}


// A WebSocket client with nothing of its own on top, for what the protocol says about frames.
struct RawSocket {
    server::asio::io_context io;
    server::websocket::stream<server::tcp::socket> ws{io};
    std::string pongs;

    explicit RawSocket(std::uint16_t port) {
        ws.next_layer().connect({server::asio::ip::make_address("127.0.0.1"), port});
        ws.handshake("127.0.0.1", "/v1/realtime");
        // Beast runs this callback inside a read, so pongs is filled during Read and not at the
        // moment a pong reaches the socket.
        ws.control_callback([this](server::websocket::frame_type kind, server::beast::string_view payload) {
            if (kind == server::websocket::frame_type::pong) pongs += std::string(payload.data(), payload.size()) + ";";
        });
    }
    // The next message, or "" once the connection closed.
    std::string Read() {
        server::beast::flat_buffer buffer;
        server::beast::error_code ec;
        // The overload with an error code does not throw, so a close from the server becomes an
        // ordinary result. Other read errors give the same empty text.
        ws.read(buffer, ec);
        return ec ? std::string() : server::beast::buffers_to_string(buffer.data());
    }
    void Write(const std::string& text) { ws.write(server::asio::buffer(text)); }
    void Hello(const std::string& token) {
        Write(Json{{"t", "hello"}, {"token", token}, {"version", "1.4"}}.dump());
        // A failed assertion ends this method only; the calling test goes on.
        ASSERT_NE(Read().find("welcome"), std::string::npos);
    }
};

// Mixes protocol pings with a JSON message whose type is also ping. The socket sends no hello, so
// the answer is an error that repeats the message type, which the server can know only after
// joining both fragments into {"t":"ping"}.
TEST_F(RealtimeTest, PingsAreAnsweredAndFragmentedMessagesPutTogether) {
    RawSocket raw(server_.port());
    raw.ws.ping("p1");
    raw.ws.write_some(false, server::asio::buffer(std::string(R"({"t":)")));
    raw.ws.ping("p2");  // control frames may come between the fragments
    raw.ws.write_some(true, server::asio::buffer(std::string(R"("ping"})")));
    const Json answer = Json::parse(raw.Read());
    EXPECT_EQ(answer["code"], "not_authenticated");
    EXPECT_EQ(answer["in"], "ping");
    EXPECT_EQ(raw.pongs, "p1;p2;");
}

TEST_F(RealtimeTest, MessagesArrivingFasterThanOneReadTakesAreAllServedInOrder) {
    // The server reads a socket until the kernel has nothing more, in shares, so that one busy
    // client does not hold up the others: every message of a burst larger than many shares
    // must still be served, without the client sending anything after it.
    TestServer open("sqlite", [](server::ServerConfig& c) {
        c.wsRatePerConnection = 1e6;
        c.wsBurstPerConnection = 1e6;
    });
    auto account = open.Guest();
    RawSocket raw(open.port());
    raw.Hello(open.RoomToken(account));
    const int n = 2000;
    std::string burst;
    const std::array<std::uint8_t, 4> mask{1, 2, 3, 4};
    for (int i = 0; i < n; ++i) {
        std::string payload = Json{{"t", "ping"}, {"rid", i}}.dump();
        char head[server::ws::kMaxHeaderBytes];
        burst.append(head, server::ws::EncodeHeader(server::ws::kText, payload.size(), head, &mask));
        server::ws::Unmask(payload.data(), payload.size(), mask);
        burst += payload;
    }
    ASSERT_GT(burst.size(), 32u * 1024);
    server::asio::write(raw.ws.next_layer(), server::asio::buffer(burst));
    // A message the server left unread fails the test instead of blocking it: the socket is
    // shut after a deadline, which ends the read.
    std::atomic<bool> done{false};
    std::thread deadline([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(100ms);
        if (!done) ::shutdown(raw.ws.next_layer().native_handle(), SHUT_RDWR);
    });
    int served = 0;
    for (; served < n; ++served) {
        const Json answer = Json::parse(raw.Read(), nullptr, false);
        if (!answer.is_object() || answer.value("t", "") != "pong" || answer.value("rid", -1) != served) break;
    }
    done = true;
    deadline.join();
    EXPECT_EQ(served, n) << "the messages after the first " << served << " were not served in order";
}

TEST_F(RealtimeTest, BadFramesCloseWithTheirCode) {
    struct Case {
        const char* what;
        std::function<void(RawSocket&)> send;
        std::uint16_t code;
    };
    const std::vector<Case> cases = {
        {"binary frame",
         [](RawSocket& r) {
             r.ws.binary(true);
             r.Write("{}");
         },
         1003},
        {"oversize message", [](RawSocket& r) { r.Write(std::string(20 * 1024, ' ')); }, 1009},
        {"unmasked frame",
         [](RawSocket& r) { server::asio::write(r.ws.next_layer(), server::asio::buffer(std::string("\x81\x02{}", 4))); },
         1002},
        {"close reason that is not UTF-8",
         [](RawSocket& r) {
             std::string close("\x88\x84\0\0\0\0\x03\xE8\xC0\x80", 10);  // 1000, then an overlong NUL
             server::asio::write(r.ws.next_layer(), server::asio::buffer(close));
         },
         1007},
        {"nesting deeper than any message may", [](RawSocket& r) { r.Write(std::string(5000, '[') + std::string(5000, ']')); },
         1007},
        {"continuation without a start",
         [](RawSocket& r) {
             server::asio::write(r.ws.next_layer(), server::asio::buffer(std::string("\x80\x80\0\0\0\0", 6)));
         },
         1002},
    };
    for (const auto& c : cases) {
        RawSocket raw(server_.port());
        raw.Hello(server_.RoomToken(server_.Guest()));
        c.send(raw);
        // An error message may come first; then the close.
        for (int i = 0; i < 3 && !raw.Read().empty(); ++i) {
        }
        EXPECT_EQ(raw.ws.reason().code, c.code) << c.what;
    }
}

TEST_F(RealtimeTest, ASilentPeerTimesOutAndAStalledReaderIsCutOff) {
    // b never reads again: it answers no ping, and in the second case its socket fills up long
    // before its silence would count.
    for (bool flood : {false, true}) {
        TestServer strict("sqlite", [flood](server::ServerConfig& c) {
            c.wsIdleTimeoutSeconds = flood ? 120 : 2;
            c.wsRatePerConnection = 0;
            c.maxWsQueueBytes = 64 * 1024;
        });
        auto a = strict.Guest();
        auto aws = strict.Connect(a);
        Request(*aws, {{"t", "create"}, {"name", "room-9"}}, "joined");
        RawSocket b(strict.port());
        b.Hello(strict.RoomToken(strict.Guest()));
        b.Write(Json{{"t", "join"}, {"name", "room-9"}}.dump());
        ASSERT_NE(b.Read().find("joined"), std::string::npos);
        Expect(*aws, "player_entered");
        if (flood) {
            // Far more than the socket buffers and the queue hold.
            const std::string phrase(15000, 'x');
            for (int i = 0; i < 1500; ++i) aws->Send({{"t", "event"}, {"code", 175}, {"content", phrase + ";" + a.id}});
        }
        // The silence is made on the time-outs' clock: a answers the pings, b does not.
        std::optional<Json> left;
        strict.AdvanceTimersUntil([&] { return (left = aws->WaitType("player_left", 1ms)).has_value(); }, 250ms, 10s);
        ASSERT_TRUE(left) << (flood ? "flood" : "silence");
        EXPECT_EQ((*left)["reason"], "disconnected");
        // The member that kept reading (and answering pings) is still there.
        EXPECT_EQ(Request(*aws, {{"t", "ping"}}, "pong")["t"], "pong");
    }
}

}  // namespace
}  // namespace ludo::test
