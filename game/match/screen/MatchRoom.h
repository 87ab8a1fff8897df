#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/match/TurnRules.h"
#include "services/rooms/RoomService.h"

namespace ludo {

struct MatchContext;
class PlayerController;

// The room half of an online match: what the local player and this device decide goes out as room
// events, and what the other devices report is replayed here, each event checked by the rules
// before it touches the match.
//
// Incoming events wait in order until the match on this device has come to the point they speak
// of (a computer turn still playing here, a pawn still travelling); then each is applied, or, when
// it cannot fit (a roll outside 1-6, a pawn that may not move, a seat not in turn, a duplicate),
// ignored and logged. Outgoing events keep their order: a pawn's move goes out 0.5 s after it
// started, and whatever follows waits behind it.
class MatchRoom final : public services::RoomListener {
public:
    explicit MatchRoom(std::shared_ptr<MatchContext> match);
    ~MatchRoom() override;
    MatchRoom(const MatchRoom&) = delete;
    MatchRoom& operator=(const MatchRoom&) = delete;

    // What this device waits for from the other person in turn.
    enum class Phase : std::uint8_t { Idle, AwaitRoll, Rolling, AwaitMove, Moving, AwaitTurnEnd, AwaitFinish };
    Phase phase() const { return phase_; }

    // The board is prepared: events held for the match may come now.
    void BoardReady();

    // Sending: the local player's roll, move (its full roll), turn end and finish; readiness; the
    // allowance for a lost connection.
    void SendRoll(int value);
    void SendMove(int pawnIndex, int steps);
    void SendTurnEnd();
    void SendFinished();
    void SendReady();
    // A rematch asked for, or refused (the results window's).
    void SendPlayAgain(const std::string& playerName);
    void SendCanNotPlayAgain();
    // Asks another person of the room to be friends ("AddFriend": own id, own name, its id).
    void SendAddFriend(const std::string& ownName, const std::string& friendId);
    // The rematch taken: the room's start event (no content).
    void SendStartGame();
    // After a private match: the room takes joiners again.
    void ReopenForJoiners();
    const std::string& roomName() const { return roomName_; }
    // The local player's chat phrase or emoji index (its own bubble shows it already).
    void SendChat(const std::string& phrase);
    void SendChatEmoji(int index);
    void SetAllowance(double seconds);
    void Leave();
    bool InRoom(const std::string& userId) const;

    // The screen tells where the match stands.
    void TurnStarted(const PlayerController* seat);
    void RemoteRollShown(int steps, const match::HighlightDecision& decision);
    void RemoteMoveEnded(match::TurnContinuation next);
    // A seat of another person (not this device's, not a computer).
    bool IsRemote(const PlayerController* seat) const;

    // The room's server draws this match's rolls (docs/fair-dice.md): nobody rolls on a device.
    bool ServerDice() const;
    // A roll of `seat` is due on this device (its player tapped, its timer ran out, a computer's
    // wait is over). The local player's own is asked for, a computer's by the master client; every
    // device waits for the room's roll event.
    void RollDue(const PlayerController* seat);

    // Once a frame: due sends go out, waiting events are tried.
    void Update();

    // Events ignored so far, one line each ("ignored <code> <content>: <why>").
    const std::vector<std::string>& ignored() const { return ignored_; }

    // The seat of a running match kept on the device, so that an app killed mid-match comes back
    // into it: the room, the resume token, the match's set-up and its journal (every event this
    // device sent or applied, in order, with the sequence numbers its own went out with).
    // Cleared when the match ends or the player leaves.
    // This match is being rebuilt from the kept journal (after a restart): nothing is sent or
    // charged again until the journal has been played through.
    bool restoring() const { return restoring_; }
    // The entry fee of this match has been taken (kept with the seat).
    bool feeTaken() const { return feeTaken_; }
    // This match's own id on this device (a rematch in the same room is another match), kept with
    // the seat: what its prize is paid once under.
    const std::string& matchId() const { return matchId_; }
    void MarkFeeTaken();
    // During the rebuild: the local player's next roll as the journal has it.
    bool ReplayOwnRoll(int& value) const;

    void OnEvent(const services::RoomEvent& event) override;
    void OnMemberLeft(const services::RoomMember& member, const std::string& reason) override;
    void OnDiceChanged(const services::RoomDice& dice) override;
    void OnResumed() override;
    void OnRollRefused(const std::string& code) override;

private:
    enum class Verdict : std::uint8_t { Apply, Wait, Drop };
    struct Incoming {
        bool left = false;  // a departure, else an event
        services::RoomEvent event;
        std::string userId;
        std::int64_t rs = 0;  // its room sequence number
    };
    struct Outgoing {
        double due;
        std::uint8_t code;
        services::EventContent content;
        bool journaled = false;  // its sequence number goes into the seat once it is raised
    };
    void QueueOut(std::uint8_t code, services::EventContent content, double delay, bool journaled);
    void Raise(const Outgoing& o);
    void Send(std::uint8_t code, services::EventContent content, double delay = 0);
    Verdict Try(const Incoming& in, std::string& why);
    void Apply(const Incoming& in);
    void Ignore(const Incoming& in, const std::string& why);
    bool Busy() const;
    PlayerController* SeatOf(const std::string& id) const;
    void ShowBubble(PlayerController* seat, const std::string* text, int emoji);
    void Journal(std::string line);
    void Persist();
    void ForgetSeat();
    void Replay();  // hands the journal's next steps to the match as far as it can take them now
    // The server's dice: this device's contribution, the roll asked for, each drawn roll noted.
    void Contribute();
    void AskForRoll();
    bool EveryoneContributed() const;
    void NoteDrawnRoll(const Incoming& in);

    std::shared_ptr<MatchContext> match_;
    services::RoomService* rooms_;
    std::weak_ptr<const bool> roomsAlive_;
    std::string roomName_;  // the match's room, also after the connection is gone
    std::deque<Incoming> inbox_;
    std::deque<Outgoing> outbox_;
    std::vector<std::string> ignored_;
    Phase phase_ = Phase::Idle;
    int rolled_ = 0;            // the remote seat's roll being played
    std::uint8_t movable_ = 0;  // its pawns that may move with it
    std::vector<std::string> journal_;
    std::deque<std::string> replay_;  // journal lines still to play during a rebuild
    // The sequence numbers the journal's own events went out with, in order: an own event
    // journaled but not raised (the app died first) has none yet.
    std::vector<std::int64_t> sentSeqs_;
    std::deque<std::int64_t> replaySeqs_;  // those of the own lines still in replay_
    bool seqsKept_ = false;                // the kept seat had them (an older app's did not)
    std::deque<Incoming> live_;       // what arrived during the rebuild, after the journal
    std::int64_t appliedRs_ = 0;      // the last event or departure this match took in
    bool restoring_ = false;
    bool forgotten_ = false;
    bool feeTaken_ = false;
    std::string matchId_;
    // The server's dice of this match: its number in the room (0 until known), the seat whose
    // roll is due here and whether it was asked for, the rolls drawn so far.
    int diceMatch_ = 0;
    bool boardReady_ = false;
    double boardReadyAt_ = 0;
    bool contributed_ = false;
    std::string rollFor_;
    bool rollAsked_ = false;
    double askAgainAt_ = -1;  // after a resume or a refusal: asked again unless the roll came meanwhile
    int drawnRolls_ = 0;
    bool revealAsked_ = false;
};

}  // namespace ludo
