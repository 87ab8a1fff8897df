#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/MatchFlow.h"
#include "game/match/PawnRules.h"
#include "game/match/Position.h"
#include "game/match/TurnState.h"

namespace ludo::server {

// What the room knows of a match when it starts: the rule set, every player at the table
// (members' ids and computer seats' "_BOT_n" ids) and the player who moves first.
struct RefereeSetup {
    match::Mode mode = match::Mode::Classic;
    std::vector<std::string> players;
    std::string firstMover;
    // Players at the table who are no longer in the room when it starts (a rematch seats the
    // last match's table; every device then marks those who went as left).
    std::vector<std::string> gone;
};

// Why the referee refuses a roll request or a room event: an error code for the sender and a
// sentence for the log and the error frame.
struct RefereeRefusal {
    std::string code;
    std::string message;
};

// One online match followed on the server with the rules core, event by event in the room's
// order, the way every device follows it: whose turn it is, what the roll just drawn lets that
// seat do, how the turn goes on. A move, turn end or finish that the rules do not allow now is
// refused (the hub drops it); a roll is drawn only for the seat in turn when its roll is due.
// Computer seats are played here as every device plays them, right after their roll is drawn.
// No I/O: the hub says what happened and sends what this decides.
//
// The table is the one every device builds (all ids sorted, the k-th at SeatsForPlayers(n)[k]),
// without the turn each device gives it: turning the board changes which seat a device calls 0
// and the colours it shows, never who moves after whom nor which pawns meet.
class MatchReferee {
public:
    // Nothing when the set-up cannot be followed (not 2 to 4 distinct players, a first mover
    // who is not at the table); `why` says what is missing.
    static std::unique_ptr<MatchReferee> Start(const RefereeSetup& setup, std::string* why);

    MatchReferee(const MatchReferee&) = delete;
    MatchReferee& operator=(const MatchReferee&) = delete;

    // Whether `seat` (a player id) may have its roll drawn now.
    std::optional<RefereeRefusal> MayRoll(const std::string& seat) const;
    // The roll drawn for the seat in turn (after MayRoll allowed it). A computer seat's move and
    // the rest of its turn follow at once.
    void Rolled(int value);

    // The event codes the referee judges: pawn moves, turn ends, finishes.
    static bool Judges(int code) { return code == 51 || code == 172 || code == 178; }

    // A room event raised by `sender`: a pawn move (51), a turn end (172) or a finish (178).
    // Nothing when it may be relayed (and it is then applied); other codes always pass.
    std::optional<RefereeRefusal> Event(int code, std::string_view content, const std::string& sender);

    // A member left the room: its seat is skipped from now on.
    void Left(const std::string& userId);

    bool over() const { return flow_->IsGameFinished(); }
    const match::Position& position() const { return pos_; }
    // The seat of a player id at the referee's table, -1 for none.
    int SeatOf(const std::string& id) const;
    const std::string& IdAt(int seat) const { return ids_[static_cast<std::size_t>(seat)]; }
    int seatInTurn() const { return pos_.currentSeat; }

    // What the seat in turn must do next.
    enum class Due { Roll, Move, TurnEnd, Finish };
    Due due() const { return due_; }

private:
    MatchReferee() = default;
    void PlayComputer(int value);
    void AfterMove(match::TurnContinuation next);
    void EndTurn();
    void PassTurn();
    std::optional<RefereeRefusal> Move(int seat, std::string_view content);

    match::Position pos_;
    match::TurnState turn_;
    std::unique_ptr<match::MatchFlow> flow_;
    std::array<std::string, match::kSeatCount> ids_;
    Due due_ = Due::Roll;
    int rolled_ = 0;
    unsigned movable_ = 0;  // bit i: pawn i of the seat in turn may move with the roll
    bool movedThisTurn_ = false;
};

// The rule set a room's "m" property names: the mode's name alone (private and challenge
// rooms) or followed by the room's kind (random rooms: "ClassicTwoPlayer500").
std::optional<match::Mode> ModeOfRoomKind(std::string_view m);

}  // namespace ludo::server
