#include "server/realtime/MatchReferee.h"

#include <algorithm>
#include <charconv>

#include "game/match/Board.h"
#include "game/match/Bots.h"
#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"

namespace ludo::server {

namespace {

constexpr int kPawnMoveCode = 51;
constexpr int kTurnEndCode = 172;

RefereeRefusal Refuse(std::string code, std::string message) { return {std::move(code), std::move(message)}; }

// The n-th ';'-separated field (devices split on every ';').
std::string_view Field(std::string_view text, int n) {
    for (int i = 0; i < n; ++i) {
        const auto semi = text.find(';');
        if (semi == std::string_view::npos) return {};
        text.remove_prefix(semi + 1);
    }
    return text.substr(0, text.find(';'));
}

bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

const char* DueText(MatchReferee::Due due) {
    switch (due) {
        case MatchReferee::Due::Roll: return "its roll";
        case MatchReferee::Due::Move: return "a move with the roll drawn";
        case MatchReferee::Due::TurnEnd: return "the end of its turn";
        case MatchReferee::Due::Finish: return "its finish";
    }
    return "?";
}

}  // namespace

std::optional<match::Mode> ModeOfRoomKind(std::string_view m) {
    for (const match::Mode mode : {match::Mode::Classic, match::Mode::Quick, match::Mode::Master}) {
        const std::string_view name = match::ModeName(mode);
        if (m.substr(0, name.size()) == name) return mode;
    }
    return std::nullopt;
}

std::unique_ptr<MatchReferee> MatchReferee::Start(const RefereeSetup& setup, std::string* why) {
    const auto fail = [&](std::string text) -> std::unique_ptr<MatchReferee> {
        if (why) *why = std::move(text);
        return nullptr;
    };
    std::vector<std::string> all = setup.players;
    const std::vector<int> places = match::SeatsForPlayers(static_cast<int>(all.size()));
    if (places.empty()) return fail(std::to_string(all.size()) + " players at the table");
    std::sort(all.begin(), all.end(),
              [](const std::string& a, const std::string& b) { return match::ComparePlayerIds(a, b) < 0; });
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k].empty()) return fail("a player without an id");
        if (k > 0 && match::ComparePlayerIds(all[k - 1], all[k]) == 0) return fail("player " + all[k] + " twice");
    }
    std::unique_ptr<MatchReferee> r(new MatchReferee());
    r->pos_ = match::Position::Start(setup.mode, 0, places);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const int seat = places[k];
        r->ids_[static_cast<std::size_t>(seat)] = all[k];
        r->pos_.seats[static_cast<std::size_t>(seat)].isComputer = match::IsBotId(all[k]);
    }
    const int first = r->SeatOf(setup.firstMover);
    if (first < 0) return fail("the first mover " + setup.firstMover + " is not at the table");
    r->pos_.currentSeat = first;
    r->flow_ = std::make_unique<match::MatchFlow>(r->pos_, -1);
    match::BeginTurn(r->turn_);
    for (const std::string& id : setup.gone) r->Left(id);
    return r;
}

int MatchReferee::SeatOf(const std::string& id) const {
    for (int s = 0; s < match::kSeatCount; ++s)
        if (pos_.seats[static_cast<std::size_t>(s)].inPlay && ids_[static_cast<std::size_t>(s)] == id) return s;
    return -1;
}

std::optional<RefereeRefusal> MatchReferee::MayRoll(const std::string& seat) const {
    if (over()) return Refuse("match_over", "the match is over: nobody rolls");
    const int s = SeatOf(seat);
    if (s < 0) return Refuse("not_at_table", seat + " has no seat in this match");
    if (s != pos_.currentSeat)
        return Refuse("not_your_turn", "it is " + ids_[static_cast<std::size_t>(pos_.currentSeat)] + "'s turn");
    if (due_ != Due::Roll) return Refuse("roll_not_due", seat + " is due " + DueText(due_) + ", not a roll");
    return std::nullopt;
}

void MatchReferee::Rolled(int value) {
    rolled_ = value;
    match::BeginRoll(turn_);
    if (pos_.IsComputerTurn()) return PlayComputer(value);
    // A person's device highlights what may move; the person's next event says which.
    const match::HighlightDecision d = match::FindMovablePawns(pos_, turn_, value);
    movable_ = d.movable;
    due_ = movable_ ? Due::Move : Due::TurnEnd;
}

void MatchReferee::PlayComputer(int value) {
    // Every device plays the computer seat with the normal level's choice, the same everywhere.
    const match::HighlightDecision d =
        match::HighlightPawnsToMove(pos_, turn_, value, match::ComputerLevel::Normal);
    if (d.pawn == match::kNoPawn) return EndTurn();
    const match::MoveEnd end = match::MakeWholeMove(pos_, turn_, d.pawn, /*decidesHere=*/true);
    movedThisTurn_ = true;
    AfterMove(end.next);
}

void MatchReferee::AfterMove(match::TurnContinuation next) {
    const bool computer = pos_.IsComputerTurn();
    switch (next) {
        case match::TurnContinuation::RollAgain: due_ = Due::Roll; return;
        case match::TurnContinuation::SeatFinished:
            if (!computer) {
                due_ = Due::Finish;
                return;
            }
            flow_->FinishedGame();
            if (!over()) PassTurn();
            return;
        case match::TurnContinuation::None:
        case match::TurnContinuation::EndTurnAfterDelay:
        case match::TurnContinuation::WaitForTimer:
            // A person's device sends the turn's end; a computer's turn ends by itself.
            if (computer) return EndTurn();
            due_ = Due::TurnEnd;
            return;
    }
}

void MatchReferee::EndTurn() {
    // A turn without a move may show that nobody can ever move again: the match ends by progress.
    if (!movedThisTurn_ && match::IsStalled(pos_)) {
        flow_->FinishStalled();
        return;
    }
    PassTurn();
}

void MatchReferee::PassTurn() {
    flow_->PassTurn();
    match::BeginTurn(turn_);
    movedThisTurn_ = false;
    due_ = Due::Roll;
}

std::optional<RefereeRefusal> MatchReferee::Event(int code, std::string_view content, const std::string& sender) {
    if (over() || !Judges(code)) return std::nullopt;
    const int s = SeatOf(sender);
    if (s < 0) return Refuse("not_at_table", sender + " has no seat in this match");
    // A finisher's device ends its turn after its finish; the turn went on at the finish already.
    if (code == kTurnEndCode && pos_.seats[static_cast<std::size_t>(s)].finished) return std::nullopt;
    if (s != pos_.currentSeat)
        return Refuse("not_your_turn", "it is " + ids_[static_cast<std::size_t>(pos_.currentSeat)] + "'s turn");
    switch (code) {
        case kPawnMoveCode: return Move(s, content);
        case kTurnEndCode:
            if (due_ != Due::TurnEnd) return Refuse("turn_not_over", sender + " is due " + DueText(due_) + " first");
            EndTurn();
            return std::nullopt;
        default:
            if (due_ != Due::Finish) return Refuse("not_finished", sender + " has not brought its pawns home");
            flow_->FinishedGame();
            if (!over()) PassTurn();
            return std::nullopt;
    }
}

std::optional<RefereeRefusal> MatchReferee::Move(int seat, std::string_view content) {
    if (due_ != Due::Move) return Refuse("no_move_due", "no move is due: the seat is due " + std::string(DueText(due_)));
    int index = -1, steps = 0;
    if (!ParseInt(Field(content, 0), index) || index < 0 || index >= match::kPawnsPerSeat)
        return Refuse("illegal_move", "no such pawn");
    if (!ParseInt(Field(content, 2), steps) || steps != rolled_)
        return Refuse("illegal_move", "the steps differ from the roll of " + std::to_string(rolled_));
    if (!((movable_ >> index) & 1u))
        return Refuse("illegal_move", "pawn " + std::to_string(index) + " may not move with " + std::to_string(rolled_));
    turn_.Steps = rolled_;
    const match::MoveEnd end = match::MakeWholeMove(pos_, turn_, match::MakePawn(seat, index), /*decidesHere=*/true);
    movedThisTurn_ = true;
    AfterMove(end.next);
    return std::nullopt;
}

void MatchReferee::Left(const std::string& userId) {
    const int s = SeatOf(userId);
    if (s < 0 || over() || pos_.seats[static_cast<std::size_t>(s)].left) return;
    const bool inTurn = s == pos_.currentSeat;
    int sent = 0;
    match::SeatLeaves(pos_, s, &sent);
    if (flow_->SeatLeft(s)) return;
    if (inTurn) PassTurn();
}

}  // namespace ludo::server
