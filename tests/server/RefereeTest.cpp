// The server's referee of an online match (MatchReferee) against whole matches played by the rules
// core the way an honest device plays them: every roll, move, turn end and finish such a device
// sends is accepted, in every mode, with two and four seats, computers and a leaver; and a table
// of events the rules do not allow, each refused without changing the referee's match.
#include <gtest/gtest.h>

#include <map>

#include "game/match/Board.h"
#include "game/match/Bots.h"
#include "game/match/MatchFlow.h"
#include "game/match/PawnRules.h"
#include "game/match/Random.h"
#include "game/match/TurnRules.h"
#include "server/realtime/MatchReferee.h"

namespace ludo::server {
namespace {

using match::Mode;

constexpr int kMove = 51, kTurnEnd = 172, kFinished = 178;

std::string MoveText(int pawn, const std::string& id, int steps) {
    return std::to_string(pawn) + ";" + id + ";" + std::to_string(steps);
}

// One honest device of the match: its own table, turned so that its player sits in seat 0, with a
// board turn of its own, playing every seat as the match screen does: the local person and the
// other people by their events (each choosing freely among the pawns that may move), the computer
// seats with the normal level's choice. Every event it sends goes to the referee first.
class HonestMatch {
public:
    struct Setup {
        Mode mode = Mode::Classic;
        std::vector<std::string> people;  // people[0] is this device's player
        int computers = 0;
        int leaveAtRoll = -1;             // the last person leaves before this roll (-1: nobody)
    };

    HonestMatch(const Setup& setup, std::uint64_t seed) : setup_(setup), random_(seed) {
        std::vector<std::string> others(setup.people.begin() + 1, setup.people.end());
        for (int k = 0; k < setup.computers; ++k)
            others.push_back(match::BotId(static_cast<int>(setup.people.size()) + k + 1));
        std::vector<std::string> all = others;
        all.push_back(setup.people[0]);
        const auto table = match::SeatPlayersAtOneTable(setup.people[0], others);
        pos_ = match::Position::Start(setup.mode, random_.Range(0, match::kSeatCount), table.seats);
        for (std::size_t k = 0; k < table.seats.size(); ++k) {
            ids_[static_cast<std::size_t>(table.seats[k])] = table.ids[k];
            pos_.seats[static_cast<std::size_t>(table.seats[k])].isComputer = match::IsBotId(table.ids[k]);
        }
        // The room's first mover: any person at the table.
        const std::string& first = setup.people[static_cast<std::size_t>(random_.Range(0, static_cast<int>(setup.people.size())))];
        pos_.currentSeat = Seat(first);
        flow_ = std::make_unique<match::MatchFlow>(pos_, 0);
        match::BeginTurn(turn_);
        std::string why;
        referee_ = MatchReferee::Start({setup.mode, all, first, {}}, &why);
        EXPECT_TRUE(referee_) << why;
    }

    // Plays the match to its end; every honest step must be accepted. Returns the rolls made.
    int Play() {
        int rolls = 0;
        while (referee_ && !flow_->IsGameFinished() && rolls < 20000 && !::testing::Test::HasFailure()) {
            if (rolls == setup_.leaveAtRoll) Leave(setup_.people.back());
            if (flow_->IsGameFinished()) break;
            ++rolls;
            Roll();
        }
        EXPECT_TRUE(flow_->IsGameFinished()) << "the match did not end";
        if (referee_) {
            EXPECT_EQ(referee_->over(), flow_->IsGameFinished());
        }
        return rolls;
    }

    // The referee's match and this device's are one: the same pawns on the same path indices,
    // the same finished counts and places, seat by seat under their ids.
    void ExpectSameMatch() const {
        const match::Position& r = referee_->position();
        for (int s = 0; s < match::kSeatCount; ++s) {
            if (!pos_.seats[static_cast<std::size_t>(s)].inPlay) continue;
            const std::string& id = ids_[static_cast<std::size_t>(s)];
            const int rs = referee_->SeatOf(id);
            ASSERT_GE(rs, 0) << id;
            const auto& a = pos_.seats[static_cast<std::size_t>(s)];
            const auto& b = r.seats[static_cast<std::size_t>(rs)];
            EXPECT_EQ(a.place, b.place) << id;
            EXPECT_EQ(a.left, b.left) << id;
            EXPECT_EQ(a.finishedPawns, b.finishedPawns) << id;
            for (int i = 0; i < match::kPawnsPerSeat; ++i)
                EXPECT_EQ(pos_.Pawn(match::MakePawn(s, i)).currentPosition, r.Pawn(match::MakePawn(rs, i)).currentPosition)
                    << id << " pawn " << i;
        }
    }

    int stalls() const { return stalls_; }

private:
    int Seat(const std::string& id) const {
        for (int s = 0; s < match::kSeatCount; ++s)
            if (pos_.seats[static_cast<std::size_t>(s)].inPlay && ids_[static_cast<std::size_t>(s)] == id) return s;
        return -1;
    }
    const std::string& InTurn() const { return ids_[static_cast<std::size_t>(pos_.currentSeat)]; }
    bool Computer() const { return pos_.IsComputerTurn(); }

    // An event of the person in turn: the referee must take it without a word.
    void Send(int code, const std::string& content) {
        const auto refusal = referee_->Event(code, content, InTurn());
        EXPECT_FALSE(refusal) << code << " " << content << ": " << refusal->code << " " << refusal->message;
    }
    // What the referee must refuse, leaving its match as it was.
    void ExpectRefused(int code, const std::string& content, const std::string& sender, const char* expected) {
        const match::Position before = referee_->position();
        const auto refusal = referee_->Event(code, content, sender);
        ASSERT_TRUE(refusal) << code << " " << content << " from " << sender;
        EXPECT_EQ(refusal->code, expected) << code << " " << content << " from " << sender;
        EXPECT_TRUE(referee_->position() == before);
    }

    void Roll() {
        // Nobody else's roll is drawn, and no other seat may move now.
        for (int s = 0; s < match::kSeatCount; ++s) {
            const auto& seat = pos_.seats[static_cast<std::size_t>(s)];
            if (!seat.inPlay || s == pos_.currentSeat) continue;
            EXPECT_TRUE(referee_->MayRoll(ids_[static_cast<std::size_t>(s)]));
            if (!seat.finished && !seat.left && !seat.isComputer)
                ExpectRefused(kTurnEnd, ids_[static_cast<std::size_t>(s)], ids_[static_cast<std::size_t>(s)], "not_your_turn");
        }
        const auto refusal = referee_->MayRoll(InTurn());
        ASSERT_FALSE(refusal) << InTurn() << ": " << refusal->code << " " << refusal->message;
        if (!Computer()) ExpectRefused(kMove, MoveText(0, InTurn(), 6), InTurn(), "no_move_due");
        const int value = random_.Range(1, 7);
        referee_->Rolled(value);
        if (!Computer()) {
            EXPECT_TRUE(referee_->MayRoll(InTurn())) << "a second roll before the first is played";
        }

        match::BeginRoll(turn_);
        const match::HighlightDecision d = match::HighlightPawnsToMove(pos_, turn_, value);
        match::PawnId pawn = d.pawn;
        if (d.outcome == match::HighlightOutcome::WaitForTap) {
            // A person picks any highlighted pawn.
            std::vector<int> movable;
            for (int i = 0; i < match::kPawnsPerSeat; ++i)
                if ((d.movable >> i) & 1) movable.push_back(i);
            pawn = match::MakePawn(pos_.currentSeat, movable[static_cast<std::size_t>(random_.Range(0, static_cast<int>(movable.size())))]);
        }
        if (pawn == match::kNoPawn) return TurnEnds(/*moved=*/false);
        if (!Computer()) {
            for (int i = 0; i < match::kPawnsPerSeat; ++i)
                if (!((d.movable >> i) & 1)) ExpectRefused(kMove, MoveText(i, InTurn(), value), InTurn(), "illegal_move");
            ExpectRefused(kMove, MoveText(match::IndexOf(pawn), InTurn(), value % 6 + 1), InTurn(), "illegal_move");
            ExpectRefused(kTurnEnd, InTurn(), InTurn(), "turn_not_over");
            Send(kMove, MoveText(match::IndexOf(pawn), InTurn(), value));
        }
        const match::MoveEnd end = match::MakeWholeMove(pos_, turn_, pawn, /*decidesHere=*/true);
        switch (end.next) {
            case match::TurnContinuation::RollAgain: return;
            case match::TurnContinuation::SeatFinished: {
                if (!Computer()) ExpectRefused(kTurnEnd, InTurn(), InTurn(), "turn_not_over");
                const std::string finisher = InTurn();
                const bool person = !Computer();
                const match::MatchFlow::Finish f = flow_->FinishedGame();
                if (person) Send(kFinished, finisher);
                if (!f.passTurn) return;
                // The finisher's device ends its turn too; the turn went on at the finish.
                if (person) {
                    EXPECT_FALSE(referee_->Event(kTurnEnd, finisher, finisher));
                }
                return PassTurn();
            }
            default: return TurnEnds(/*moved=*/true);
        }
    }

    void TurnEnds(bool moved) {
        if (!Computer()) {
            ExpectRefused(kMove, MoveText(0, InTurn(), turn_.Steps), InTurn(), "no_move_due");
            Send(kTurnEnd, InTurn());
        }
        if (!moved && match::IsStalled(pos_)) {
            ++stalls_;
            flow_->FinishStalled();
            return;
        }
        PassTurn();
    }

    void PassTurn() {
        flow_->PassTurn();
        match::BeginTurn(turn_);
    }

    void Leave(const std::string& id) {
        const int s = Seat(id);
        if (pos_.seats[static_cast<std::size_t>(s)].left) return;
        referee_->Left(id);
        const bool inTurn = s == pos_.currentSeat;
        int sent = 0;
        match::SeatLeaves(pos_, s, &sent);
        if (flow_->SeatLeft(s)) return;
        if (inTurn) PassTurn();
    }

    Setup setup_;
    match::SeededRandom random_;
    match::Position pos_;
    match::TurnState turn_;
    std::unique_ptr<match::MatchFlow> flow_;
    std::array<std::string, match::kSeatCount> ids_;
    std::unique_ptr<MatchReferee> referee_;
    int stalls_ = 0;
};

TEST(MatchReferee, AcceptsEveryHonestEventOfManyMatchesInEveryModeWithComputersAndLeavers) {
    struct Table {
        const char* name;
        std::vector<std::string> people;
        int computers;
        bool leaver;
    };
    // Ids as accounts have them (upper-case hex), one in lower case: the table sorts them alike.
    const std::vector<Table> tables = {
        {"two people", {"9F2C41D07B5AE318", "B07A11C2D3E4F506"}, 0, false},
        {"a person and a computer", {"B07A11C2D3E4F506"}, 1, false},
        {"four people", {"C3D4", "0A1B", "f00d", "7E7E"}, 0, false},
        {"two people and two computers", {"9F2C41D07B5AE318", "B07A11C2D3E4F506"}, 2, false},
        {"a person and three computers", {"5A5A"}, 3, false},
        {"four people, one leaves", {"C3D4", "0A1B", "f00d", "7E7E"}, 0, true},
        {"two people and two computers, one leaves", {"9F2C41D07B5AE318", "B07A11C2D3E4F506"}, 2, true},
        {"two people, one leaves", {"9F2C41D07B5AE318", "B07A11C2D3E4F506"}, 0, true},
    };
    int matches = 0, rolls = 0, stalls = 0;
    for (const Mode mode : {Mode::Classic, Mode::Quick, Mode::Master}) {
        for (const Table& t : tables) {
            for (std::uint64_t seed = 1; seed <= 25; ++seed) {
                SCOPED_TRACE(std::string(match::ModeName(mode)) + ", " + t.name + ", seed " + std::to_string(seed));
                HonestMatch::Setup setup{mode, t.people, t.computers, t.leaver ? static_cast<int>(seed * 7 % 90) : -1};
                HonestMatch m(setup, seed * 1000003 + static_cast<std::uint64_t>(mode));
                rolls += m.Play();
                m.ExpectSameMatch();
                stalls += m.stalls();
                ++matches;
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_EQ(matches, 3 * 8 * 25);
    EXPECT_GT(rolls, matches * 50);
}

// A fresh two-person Classic match, A (the first mover) against B.
struct Fixture {
    const std::string a = "A1A1", b = "B2B2";
    std::unique_ptr<MatchReferee> r = MatchReferee::Start({Mode::Classic, {b, a}, a, {}}, nullptr);
};

TEST(MatchReferee, RefusesWhatTheRulesDoNotAllowAndChangesNothing) {
    Fixture f;
    ASSERT_TRUE(f.r);
    const std::string& a = f.a;
    const std::string& b = f.b;
    struct Case {
        const char* what;
        std::function<void(MatchReferee&)> before;  // brings the match to the case's moment
        int code;                                   // 0: a roll request for `sender`
        std::string content, sender;
        const char* expected;
    };
    const auto nothing = [](MatchReferee&) {};
    const auto rolled = [](int v) { return [v](MatchReferee& r) { r.Rolled(v); }; };
    const auto outWithSix = [&](MatchReferee& r) {
        r.Rolled(6);
        ASSERT_FALSE(r.Event(kMove, MoveText(0, "A1A1", 6), "A1A1"));
    };
    const auto movedThree = [&](MatchReferee& r) {
        outWithSix(r);
        r.Rolled(3);
        ASSERT_FALSE(r.Event(kMove, MoveText(0, "A1A1", 3), "A1A1"));
    };
    const auto turnPassed = [&](MatchReferee& r) {
        movedThree(r);
        ASSERT_FALSE(r.Event(kTurnEnd, "A1A1", "A1A1"));
    };
    const std::vector<Case> cases = {
        {"a move before any roll", nothing, kMove, MoveText(0, a, 6), a, "no_move_due"},
        {"a move for the seat not in turn", nothing, kMove, MoveText(0, b, 6), b, "not_your_turn"},
        {"a turn end before the roll", nothing, kTurnEnd, a, a, "turn_not_over"},
        {"a finish with no pawn home", nothing, kFinished, a, a, "not_finished"},
        {"a roll out of turn", nothing, 0, "", b, "not_your_turn"},
        {"a roll for nobody at the table", nothing, 0, "", "C3C3", "not_at_table"},
        {"a move by a member not at the table", nothing, kMove, MoveText(0, "C3C3", 6), "C3C3", "not_at_table"},
        {"a second roll before the move", rolled(6), 0, "", a, "roll_not_due"},
        {"nothing may move with a 5: the turn may end", rolled(5), kTurnEnd, a, a, nullptr},
        {"steps other than the roll", rolled(6), kMove, MoveText(0, a, 5), a, "illegal_move"},
        {"no such pawn", rolled(6), kMove, MoveText(4, a, 6), a, "illegal_move"},
        {"a pawn that is not a number", rolled(6), kMove, "x;" + a + ";6", a, "illegal_move"},
        {"a move without steps", rolled(6), kMove, "0;" + a, a, "illegal_move"},
        {"a turn end while a move is due", rolled(6), kTurnEnd, a, a, "turn_not_over"},
        {"the other seat moving with this roll", rolled(6), kMove, MoveText(0, b, 6), b, "not_your_turn"},
        {"a second move after a six", outWithSix, kMove, MoveText(0, a, 6), a, "no_move_due"},
        {"a pawn in its yard with a 3", [&](MatchReferee& r) { outWithSix(r); r.Rolled(3); }, kMove,
         MoveText(1, a, 3), a, "illegal_move"},
        {"a second move after the move", movedThree, kMove, MoveText(0, a, 3), a, "no_move_due"},
        {"a roll when the turn must end", movedThree, 0, "", a, "roll_not_due"},
        {"the last turn's end replayed", turnPassed, kTurnEnd, a, a, "not_your_turn"},
        {"the last turn's move replayed", turnPassed, kMove, MoveText(0, a, 3), a, "not_your_turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fresh;
        c.before(*fresh.r);
        const match::Position before = fresh.r->position();
        const auto refusal = c.code == 0 ? fresh.r->MayRoll(c.sender) : fresh.r->Event(c.code, c.content, c.sender);
        if (!c.expected) {
            EXPECT_FALSE(refusal);
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->code, c.expected) << refusal->message;
        EXPECT_TRUE(fresh.r->position() == before);
    }
}

TEST(MatchReferee, AStartItCannotFollowIsRefusedAndARematchSkipsThoseWhoWent) {
    std::string why;
    EXPECT_FALSE(MatchReferee::Start({Mode::Classic, {"A1"}, "A1", {}}, &why));
    EXPECT_EQ(why, "1 players at the table");
    EXPECT_FALSE(MatchReferee::Start({Mode::Classic, {"A1", "B2", "C3", "D4", "E5"}, "A1", {}}, &why));
    EXPECT_FALSE(MatchReferee::Start({Mode::Classic, {"A1", "B2", "A1"}, "A1", {}}, &why));
    EXPECT_EQ(why, "player A1 twice");
    EXPECT_FALSE(MatchReferee::Start({Mode::Classic, {"A1", "B2"}, "C3", {}}, &why));
    EXPECT_EQ(why, "the first mover C3 is not at the table");

    // The first mover went before the rematch: the turn passes to the next seat still there.
    auto r = MatchReferee::Start({Mode::Quick, {"A1", "B2", "C3", "D4"}, "B2", {"B2"}}, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->IdAt(r->seatInTurn()), "C3");
    EXPECT_EQ(r->MayRoll("B2")->code, "not_your_turn");
    EXPECT_FALSE(r->MayRoll("C3"));
    // Everyone but one went: nothing is left to play.
    auto alone = MatchReferee::Start({Mode::Quick, {"A1", "B2"}, "A1", {"B2"}}, nullptr);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->over());
    EXPECT_EQ(alone->MayRoll("A1")->code, "match_over");
    EXPECT_FALSE(alone->Event(kMove, MoveText(0, "A1", 6), "A1")) << "events after the end pass";

    EXPECT_EQ(ModeOfRoomKind("ClassicTwoPlayer500"), Mode::Classic);
    EXPECT_EQ(ModeOfRoomKind("Master"), Mode::Master);
    EXPECT_EQ(ModeOfRoomKind("QuickFourPlayer0"), Mode::Quick);
    EXPECT_FALSE(ModeOfRoomKind(""));
    EXPECT_FALSE(ModeOfRoomKind("classic"));
}

TEST(MatchReferee, AComputerSeatIsPlayedRightAfterItsRoll) {
    // A person against a computer that moves first: a 6 brings a pawn out and rolls again, a 2
    // moves it on, and the turn passes to the person by itself.
    auto r = MatchReferee::Start({Mode::Classic, {"A1", "_BOT_2"}, "_BOT_2", {}}, nullptr);
    ASSERT_TRUE(r);
    const int bot = r->SeatOf("_BOT_2");
    EXPECT_EQ(r->MayRoll("A1")->code, "not_your_turn");
    ASSERT_FALSE(r->MayRoll("_BOT_2"));
    r->Rolled(6);
    EXPECT_EQ(r->position().Pawn(match::MakePawn(bot, 0)).currentPosition, 0);
    ASSERT_FALSE(r->MayRoll("_BOT_2"));
    r->Rolled(2);
    EXPECT_EQ(r->position().Pawn(match::MakePawn(bot, 0)).currentPosition, 2);
    EXPECT_FALSE(r->MayRoll("A1"));
    EXPECT_EQ(r->MayRoll("_BOT_2")->code, "not_your_turn");
    // The person rolls a 1 with every pawn in its yard and ends its turn; the computer's 5 moves
    // its pawn on, and nobody sends a move or a turn end for it.
    r->Rolled(1);
    EXPECT_EQ(r->Event(kMove, MoveText(0, "A1", 1), "A1")->code, "no_move_due");
    EXPECT_FALSE(r->Event(kTurnEnd, "A1", "A1"));
    ASSERT_FALSE(r->MayRoll("_BOT_2"));
    r->Rolled(5);
    EXPECT_EQ(r->position().Pawn(match::MakePawn(bot, 0)).currentPosition, 7);
    EXPECT_FALSE(r->MayRoll("A1"));
}

}  // namespace
}  // namespace ludo::server
