// The room service's dice against a real server on 127.0.0.1: the seed committed by its hash,
// the members' contributions, every roll drawn by the server for people and computers alike,
// rolls a device announces itself dropped, and the reveal that lets every member check them; and
// the match followed with the rules: rolls out of turn and moves the rules refuse are dropped.
#include <gtest/gtest.h>

#include <thread>

#include "game/match/Board.h"
#include "game/match/Bots.h"
#include "game/match/MatchFlow.h"
#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"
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
        Json welcome = Json();
    };
    // `backgroundTimeout`: how long its seat waits for a resume when the connection is lost.
    Member NewMember(int backgroundTimeout = 0) {
        Member m{server_.Guest(), nullptr, {}};
        m.ws = server_.Connect(m.account, "1.4", backgroundTimeout, &m.welcome);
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

// The match of a room with server dice as every device plays it, on the rules core: the table
// every device builds (turned or not, it is the same match), people moving the first pawn that
// may move, computers with the normal level's choice.
struct RulesTable {
    match::Position pos;
    match::TurnState turn;
    std::unique_ptr<match::MatchFlow> flow;
    std::vector<std::string> ids = std::vector<std::string>(match::kSeatCount);

    RulesTable(match::Mode mode, std::vector<std::string> players, const std::string& first) {
        std::sort(players.begin(), players.end(),
                  [](const std::string& a, const std::string& b) { return match::ComparePlayerIds(a, b) < 0; });
        const auto seats = match::SeatsForPlayers(static_cast<int>(players.size()));
        pos = match::Position::Start(mode, 0, seats);
        for (std::size_t k = 0; k < seats.size(); ++k) {
            ids[static_cast<std::size_t>(seats[k])] = players[k];
            pos.seats[static_cast<std::size_t>(seats[k])].isComputer = match::IsBotId(players[k]);
            if (players[k] == first) pos.currentSeat = seats[k];
        }
        flow = std::make_unique<match::MatchFlow>(pos, -1);
        match::BeginTurn(turn);
    }
    const std::string& inTurn() const { return ids[static_cast<std::size_t>(pos.currentSeat)]; }
    void PassTurn() {
        flow->PassTurn();
        match::BeginTurn(turn);
    }
};

// Two people and a computer seat in a Classic room with server dice; the host created it, moves
// first and asks for the computer's rolls.
class RefereeTest : public DiceTest {
protected:
    void SetUp() override {
        host_ = NewMember();
        guest_ = NewMember(30);
        auto created = Request(*host_.ws, {{"t", "create"}, {"max_players", 3}, {"server_dice", true},
                                           {"props", {{"m", "ClassicFourPlayer0"}, {"fp", host_.account.id}}}},
                               "joined");
        hash_ = created["room"]["dice"]["hash"];
        Request(*guest_.ws, {{"t", "join"}, {"name", created["room"]["name"]}}, "joined");
        Expect(*host_.ws, "player_entered");
        Start();
    }
    // The owner adds the computer seat and starts: every device seats the same table.
    void Start() {
        if (!started_) RaiseFromHost(173, nullptr);
        started_ = true;
        RaiseFromHost(174, nullptr);
        table_ = std::make_unique<RulesTable>(match::Mode::Classic,
                                              std::vector<std::string>{host_.account.id, guest_.account.id, "_BOT_3"},
                                              host_.account.id);
    }
    void RaiseFromHost(int code, const Json& content) {
        host_.ws->Send({{"t", "event"}, {"code", code}, {"content", content}});
        EXPECT_EQ(NextEvent(guest_)["code"], code);
    }
    Member& Of(const std::string& id) { return id == guest_.account.id ? guest_ : host_; }
    Member& Other(const std::string& id) { return id == guest_.account.id ? host_ : guest_; }

    static Json NextEvent(Member& m) {
        auto e = m.ws->WaitFor([](const Json& j) { return j.value("t", "") == "event"; }, 5s);
        EXPECT_TRUE(e) << "no event arrived";
        return e ? *e : Json();
    }
    // A person's event: the other person receives exactly it next.
    void Raise(const std::string& id, int code, const std::string& content) {
        Of(id).ws->Send({{"t", "event"}, {"code", code}, {"content", content}});
        const Json got = NextEvent(Other(id));
        EXPECT_EQ(got["code"], code);
        EXPECT_EQ(got["content"], content);
    }
    // An event the rules refuse: the sender is told, the other device never sees it (its next
    // event is the next honest one).
    void ExpectDropped(Member& sender, int code, const std::string& content, const std::string& expected) {
        EXPECT_EQ(ErrorOf(*sender.ws, {{"t", "event"}, {"code", code}, {"content", content}}), expected)
            << code << " " << content;
    }
    static std::string MoveText(int pawn, const std::string& id, int steps) {
        return std::to_string(pawn) + ";" + id + ";" + std::to_string(steps);
    }

    // One roll of the seat in turn and what follows it, as honest devices play it; false once the
    // match is over. `bad` also throws, before the honest move, a move of a pawn the roll does not
    // allow.
    bool PlayRoll(bool bad) {
        const std::string id = table_->inTurn();
        const bool computer = match::IsBotId(id);
        Member& asker = computer ? host_ : Of(id);
        asker.ws->Send({{"t", "roll"}, {"seat", id}});
        const int value = NextRoll(host_).value;
        EXPECT_EQ(NextRoll(guest_).value, value);
        EXPECT_EQ(host_.rolls.back().seat, id);
        match::BeginRoll(table_->turn);
        const match::HighlightDecision d = match::HighlightPawnsToMove(table_->pos, table_->turn, value);
        match::PawnId pawn = d.pawn;
        if (d.outcome == match::HighlightOutcome::WaitForTap)
            pawn = match::MakePawn(table_->pos.currentSeat, std::countr_zero(static_cast<unsigned>(d.movable)));
        const auto turnEnds = [&](bool moved) {
            if (!computer) Raise(id, 172, id);
            if (!moved && match::IsStalled(table_->pos)) {
                table_->flow->FinishStalled();
                return false;
            }
            table_->PassTurn();
            return true;
        };
        if (pawn == match::kNoPawn) return turnEnds(false);
        if (!computer) {
            if (bad) {
                // A second roll while this one is to be played: refused, nothing drawn.
                EXPECT_EQ(ErrorOf(*asker.ws, {{"t", "roll"}}), "roll_not_due");
                if (d.movable != 0xF) {
                    const int illegal = std::countr_zero(static_cast<unsigned>(~d.movable & 0xF));
                    ExpectDropped(asker, 51, MoveText(illegal, id, value), "illegal_move");
                    ++dropped_;
                }
            }
            lastMove_ = {id, MoveText(match::IndexOf(pawn), id, value)};
            Raise(id, 51, lastMove_.second);
        }
        const match::MoveEnd end = match::MakeWholeMove(table_->pos, table_->turn, pawn, true);
        if (end.next == match::TurnContinuation::RollAgain) return true;
        if (end.next != match::TurnContinuation::SeatFinished) return turnEnds(true);
        const auto f = table_->flow->FinishedGame();
        if (!computer) Raise(id, 178, id);
        if (f.matchOver) return false;
        if (!computer) Raise(id, 172, id);
        table_->PassTurn();
        return true;
    }

    Member host_, guest_;
    std::unique_ptr<RulesTable> table_;
    bool started_ = false;
    int dropped_ = 0;
    std::pair<std::string, std::string> lastMove_;  // the last person's move: its sender and content
};

TEST_F(RefereeTest, MovesAndRollsTheRulesRefuseAreDroppedNeverSeenAndTheMatchGoesOn) {
    const std::string& h = host_.account.id;
    const std::string& g = guest_.account.id;
    // Before any roll: a move, a turn end, the guest's roll out of turn (nothing is drawn), the
    // computer's roll asked for while the host is in turn.
    ExpectDropped(host_, 51, MoveText(0, h, 6), "no_move_due");
    ExpectDropped(host_, 172, h, "turn_not_over");
    ExpectDropped(guest_, 51, MoveText(0, g, 6), "not_your_turn");
    EXPECT_EQ(ErrorOf(*guest_.ws, {{"t", "roll"}}), "not_your_turn");
    EXPECT_EQ(ErrorOf(*host_.ws, {{"t", "roll"}, {"seat", "_BOT_3"}}), "not_your_turn");
    // A modified client naming the host in its move is a forged sender, as before.
    EXPECT_EQ(ErrorOf(*guest_.ws, {{"t", "event"}, {"code", 51}, {"content", MoveText(0, h, 6)}}), "forged_sender");

    // The whole match, with an illegal pawn thrown in at every fifth move of a person.
    int rolls = 0;
    bool goesOn = true;
    while (goesOn && rolls < 3000 && !HasFailure()) {
            goesOn = PlayRoll(++rolls % 5 == 0);
    }
    ASSERT_FALSE(goesOn) << "the match did not end in " << rolls << " rolls";
    EXPECT_GT(dropped_, 0);
    // Nothing the server refused was drawn: every roll each device saw checks out against the seed.
    host_.ws->Send({{"t", "dice_reveal"}});
    guest_.ws->Send({{"t", "dice_reveal"}});
    for (auto* m : {&host_, &guest_}) {
        auto revealed = Expect(*m->ws, "dice_revealed");
        EXPECT_EQ(revealed["rolls"], rolls);
        EXPECT_TRUE(fair::Verify(hash_, revealed["seed"].get<std::string>(), {}, m->rolls).ok);
    }
    // After the end a roll is refused by the rules before the dice.
    EXPECT_EQ(ErrorOf(*host_.ws, {{"t", "roll"}}), "match_over");
    // The rematch: a new match is followed; the old match's last move sent again is dropped.
    const auto [oldSender, oldMove] = lastMove_;
    Start();
    Expect(*guest_.ws, "dice_commit");
    ExpectDropped(Of(oldSender), 51, oldMove, oldSender == h ? "no_move_due" : "not_your_turn");
    host_.rolls.clear();
    guest_.rolls.clear();
    for (int i = 0; i < 30 && !HasFailure(); ++i) ASSERT_TRUE(PlayRoll(i % 3 == 0));
}

TEST_F(RefereeTest, WhatAResumeReplaysHoldsNoDroppedEvent) {
    const std::string& h = host_.account.id;
    const std::string token = guest_.welcome["resume_token"];
    const auto lastRs = guest_.ws->lastRs();
    // The guest's connection dies; meanwhile the host sends what the rules refuse, then rolls.
    guest_.ws->Drop();
    Expect(*host_.ws, "player_paused");
    ExpectDropped(host_, 51, MoveText(0, h, 6), "no_move_due");
    ExpectDropped(host_, 172, h, "turn_not_over");
    host_.ws->Send({{"t", "roll"}});
    const auto roll = NextRoll(host_);

    RealtimeClient back;
    ASSERT_TRUE(back.Connect("127.0.0.1", server_.port()));
    auto resumed = back.Hello(server_.RoomToken(guest_.account), "1.4", 30, std::make_pair(token, lastRs));
    ASSERT_TRUE(resumed);
    ASSERT_EQ((*resumed)["t"], "resumed") << resumed->dump();
    // The room's view is what it replays: the roll, and nothing it refused.
    auto replayed = back.WaitType("event", 5s);
    ASSERT_TRUE(replayed);
    EXPECT_EQ((*replayed)["code"], 50);
    EXPECT_EQ((*replayed)["content"], std::to_string(roll.value) + ";" + h);
    EXPECT_FALSE(back.WaitType("event", 300ms));
}

}  // namespace
}  // namespace ludo::test
