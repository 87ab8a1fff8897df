// The room service's dice against a real server on 127.0.0.1: the seed committed by its hash,
// the members' contributions, every roll drawn by the server for people and computers alike,
// rolls a device announces itself dropped, and the reveal that lets every member check them.
#include <gtest/gtest.h>

#include <thread>

#include "game/match/fairdice/FairDice.h"
#include "server/net/Beast.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

using namespace std::chrono_literals;
using net::RealtimeClient;
namespace fair = match::fair;

class DiceTest : public ::testing::Test {
protected:
    TestServer server_{"sqlite"};

    struct Member {
        TestAccount account;
        std::unique_ptr<RealtimeClient> ws;
        std::vector<fair::PlayedRoll> rolls;  // every roll event this device received, in order
    };
    Member NewMember() {
        Member m{server_.Guest(), nullptr, {}};
        m.ws = server_.Connect(m.account);
        return m;
    }
    static Json Expect(RealtimeClient& c, const std::string& type) {
        auto m = c.WaitType(type, 5s);
        EXPECT_TRUE(m) << "no \"" << type << "\" arrived";
        return m ? *m : Json();
    }
    static std::string ErrorOf(RealtimeClient& c, const Json& msg) {
        c.Send(msg);
        return Expect(c, "error").value("code", "");
    }
    // The next roll event this member receives, noted in its list.
    static fair::PlayedRoll NextRoll(Member& m) {
        auto e = m.ws->WaitFor([](const Json& j) { return j.value("t", "") == "event" && j.value("code", 0) == 50; }, 5s);
        EXPECT_TRUE(e) << "no roll arrived";
        if (!e) return {};
        const std::string content = (*e)["content"];
        const auto semi = content.find(';');
        fair::PlayedRoll roll{content.substr(semi + 1), std::stoi(content.substr(0, semi))};
        m.rolls.push_back(roll);
        return roll;
    }

    // Two people in a room whose server draws the dice; the host is the master client.
    void MakeRoom(Member& host, Member& guest) {
        auto created = Request(*host.ws, {{"t", "create"}, {"max_players", 4}, {"server_dice", true}, {"props", {{"m", "Classic"}}}}, "joined");
        hash_ = created["room"]["dice"]["hash"];
        EXPECT_EQ(hash_.size(), 64u);
        EXPECT_FALSE(created["room"]["dice"].contains("seed"));
        auto joined = Request(*guest.ws, {{"t", "join"}, {"name", created["room"]["name"]}}, "joined");
        EXPECT_EQ(joined["room"]["dice"]["hash"], hash_);
        EXPECT_TRUE(joined["room"]["dice"]["open"].get<bool>());
    }
    static Json Request(RealtimeClient& c, Json msg, const std::string& answer) {
        c.Send(msg);
        return Expect(c, answer);
    }
    std::string hash_;
};

TEST_F(DiceTest, EveryRollOfAMatchWithTwoPeopleAndTwoComputersChecksOutOnEveryDevice) {
    auto host = NewMember();
    auto guest = NewMember();
    MakeRoom(host, guest);

    std::vector<fair::Contribution> contributions = {{host.account.id, fair::NewSecret()},
                                                     {guest.account.id, fair::NewSecret()}};
    host.ws->Send({{"t", "dice_contribute"}, {"value", contributions[0].value}});
    guest.ws->Send({{"t", "dice_contribute"}, {"value", contributions[1].value}});
    for (auto* m : {&host, &guest}) {
        for (int i = 0; i < 2; ++i) {
            auto c = Expect(*m->ws, "dice_contribution");
            EXPECT_EQ(c["value"], c["user_id"] == host.account.id ? contributions[0].value : contributions[1].value);
        }
    }
    EXPECT_EQ(ErrorOf(*host.ws, {{"t", "dice_contribute"}, {"value", fair::NewSecret()}}), "already_contributed");

    // Turns go round the four seats; each asks the server, the master for the computers.
    const std::vector<std::pair<Member*, std::string>> seats = {
        {&host, host.account.id}, {&host, "_BOT_2"}, {&guest, guest.account.id}, {&host, "_BOT_4"}};
    constexpr int kRolls = 412;
    for (int n = 0; n < kRolls; ++n) {
        const auto& [asker, seat] = seats[static_cast<std::size_t>(n % 4)];
        asker->ws->Send({{"t", "roll"}, {"seat", seat}});
        const auto atHost = NextRoll(host);
        const auto atGuest = NextRoll(guest);
        ASSERT_EQ(atHost.seat, seat);
        ASSERT_EQ(atGuest.seat, seat);
        ASSERT_EQ(atHost.value, atGuest.value);
    }
    EXPECT_EQ(ErrorOf(*guest.ws, {{"t", "dice_contribute"}, {"value", fair::NewSecret()}}), "late_contribution");

    // One member asking reveals nothing: the seed would tell the rest of the match.
    host.ws->Send({{"t", "dice_reveal"}});
    EXPECT_FALSE(host.ws->WaitType("dice_revealed", 300ms));
    guest.ws->Send({{"t", "dice_reveal"}});
    for (auto* m : {&host, &guest}) {
        auto revealed = Expect(*m->ws, "dice_revealed");
        EXPECT_EQ(revealed["hash"], hash_);
        EXPECT_EQ(revealed["rolls"], kRolls);
        std::vector<fair::Contribution> shown;
        for (const auto& c : revealed["contributions"]) shown.push_back({c["user_id"], c["value"]});
        const auto check = fair::Verify(hash_, revealed["seed"].get<std::string>(), shown, m->rolls);
        EXPECT_TRUE(check.ok) << check.message;
        EXPECT_EQ(check.message, "All 412 rolls of this match check out");
        auto tampered = m->rolls;
        tampered[200].value = tampered[200].value % 6 + 1;
        EXPECT_EQ(fair::Verify(hash_, revealed["seed"].get<std::string>(), shown, tampered).failingRoll, 200u);
    }
    // Once the seed is known the match rolls no more; a rematch commits to a fresh seed.
    EXPECT_EQ(ErrorOf(*host.ws, {{"t", "roll"}}), "dice_revealed");
    host.ws->Send({{"t", "event"}, {"code", 174}, {"content", nullptr}});
    for (auto* m : {&host, &guest}) {
        auto commit = Expect(*m->ws, "dice_commit");
        EXPECT_EQ(commit["match"], 2);
        EXPECT_NE(commit["hash"], hash_);
    }
}

TEST_F(DiceTest, RollsADeviceMakesItselfOrForAnotherSeatAreDroppedAndNeverSeen) {
    auto host = NewMember();
    auto guest = NewMember();
    MakeRoom(host, guest);
    // A modified client announcing its own six, with and without a sequence number, by the
    // everyday and the general path.
    EXPECT_EQ(ErrorOf(*guest.ws, {{"t", "event"}, {"code", 50}, {"content", "6;" + guest.account.id}}), "server_rolls");
    EXPECT_EQ(ErrorOf(*guest.ws, {{"t", "event"}, {"code", 50}, {"content", "6;" + guest.account.id}, {"seq", 1}}),
              "server_rolls");
    guest.ws->SendText(R"({"t":"event","code":50,"content":"6;)" + guest.account.id + R"(","seq":2})");
    EXPECT_EQ(Expect(*guest.ws, "error")["code"], "server_rolls");
    // Rolling for another person, or for a computer seat without being the master client.
    EXPECT_EQ(ErrorOf(*guest.ws, {{"t", "roll"}, {"seat", host.account.id}}), "forged_sender");
    EXPECT_EQ(ErrorOf(*guest.ws, {{"t", "roll"}, {"seat", "_BOT_3"}}), "forged_sender");
    EXPECT_EQ(ErrorOf(*guest.ws, {{"t", "dice_contribute"}, {"value", "12ab"}}), "invalid_field");

    // The host's first roll event is the server's own: nothing the guest sent reached it.
    host.ws->Send({{"t", "roll"}});
    auto first = host.ws->WaitFor([](const Json& j) { return j.value("t", "") == "event"; }, 5s);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["content"].get<std::string>().substr(2), host.account.id);
    EXPECT_EQ((*first)["code"], 50);
    NextRoll(guest);
    // Other events still pass as before.
    guest.ws->Send({{"t", "event"}, {"code", 172}, {"content", guest.account.id}});
    EXPECT_EQ(Expect(*host.ws, "event")["code"], 172);

    // A room made without it keeps the devices' own rolls.
    auto a = NewMember();
    auto b = NewMember();
    auto created = Request(*a.ws, {{"t", "create"}, {"max_players", 2}}, "joined");
    EXPECT_FALSE(created["room"].contains("dice"));
    Request(*b.ws, {{"t", "join"}, {"name", created["room"]["name"]}}, "joined");
    a.ws->Send({{"t", "event"}, {"code", 50}, {"content", "3;" + a.account.id}});
    EXPECT_EQ(Expect(*b.ws, "event")["content"], "3;" + a.account.id);
    EXPECT_EQ(ErrorOf(*a.ws, {{"t", "roll"}}), "no_server_dice");
}

TEST_F(DiceTest, AMemberWhoLeftGetsTheRevealFromTheBackend) {
    auto host = NewMember();
    auto guest = NewMember();
    MakeRoom(host, guest);
    const std::string contribution = fair::NewSecret();
    guest.ws->Send({{"t", "dice_contribute"}, {"value", contribution}});
    Expect(*host.ws, "dice_contribution");
    for (int i = 0; i < 3; ++i) {
        host.ws->Send({{"t", "roll"}});
        NextRoll(host);
        NextRoll(guest);
    }
    // The guest leaves before the end; the host asking is then enough.
    Request(*guest.ws, {{"t", "leave"}}, "left");
    EXPECT_FALSE(host.ws->WaitType("dice_revealed", 200ms));
    host.ws->Send({{"t", "dice_reveal"}});
    auto revealed = Expect(*host.ws, "dice_revealed");
    const std::vector<fair::Contribution> contributions = {{guest.account.id, contribution}};
    EXPECT_TRUE(fair::Verify(hash_, revealed["seed"].get<std::string>(), contributions, host.rolls).ok);

    // The record is kept on its way out; the guest reads it by the hash it was shown.
    net::ApiResponse kept;
    for (int i = 0; i < 100 && !kept.ok(); ++i) {
        kept = server_.Http(guest.account.token).Get("/v1/dice/" + hash_);
        if (!kept.ok()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(kept.ok()) << kept.status << " " << kept.body.dump();
    EXPECT_EQ(kept.body["seed"], revealed["seed"]);
    std::vector<fair::Contribution> shown;
    for (const auto& c : kept.body["contributions"]) shown.push_back({c["user_id"], c["value"]});
    std::vector<fair::PlayedRoll> rolls;
    for (const auto& r : kept.body["rolls"]) rolls.push_back({r["seat"], r["value"]});
    EXPECT_EQ(rolls.size(), 3u);
    EXPECT_TRUE(fair::Verify(hash_, kept.body["seed"].get<std::string>(), shown, guest.rolls).ok);
    EXPECT_EQ(fair::Verify(hash_, kept.body["seed"].get<std::string>(), shown, rolls).message,
              "All 3 rolls of this match check out");
    // Nobody else reads it.
    const auto stranger = server_.Guest();
    EXPECT_EQ(server_.Http(stranger.token).Get("/v1/dice/" + hash_).status, 404);
}

}  // namespace
}  // namespace ludo::test
