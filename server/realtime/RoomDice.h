#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/fairdice/FairDice.h"
#include "server/core/Json.h"

namespace ludo::server {

// What a match's dice leave behind: enough for anyone to check every roll (docs/fair-dice.md).
struct DiceRecord {
    std::string room;
    int match = 0;
    std::string hash, seed;
    std::vector<match::fair::Contribution> contributions;
    std::vector<match::fair::PlayedRoll> rolls;
    std::vector<std::string> members;  // every member that took part, who may read the record
};

// The record as it is kept and handed back to a member: room, match, hash, seed, contributions
// and rolls (the members are who may read it, not part of it).
Json DiceRecordJson(const DiceRecord& record);

// The dice of one room's match as the server draws them: a seed committed by its hash, the
// members' contributions until the first roll, every roll in order, the reveal once every member
// still there has asked for it. No I/O: the hub sends what this decides.
class RoomDice {
public:
    // `seed`: a secret text (NewSecret; tests give a fixed one).
    RoomDice(std::string room, std::string seed);

    int match() const { return match_; }
    const std::string& hash() const { return hash_; }
    bool revealed() const { return revealed_; }
    std::size_t rolls() const { return rolls_.size(); }

    // A member's contribution; an error code when it is refused ("late_contribution" after the
    // first roll, "already_contributed", "invalid_field" for a text that is not 64 hex digits).
    std::optional<std::string> Contribute(const std::string& userId, std::string_view value);
    // The next roll of the match, for `seat` (a member's id or a computer seat's). Closes the
    // contributions. Nothing once the seed is revealed.
    std::optional<int> Draw(const std::string& seat);
    // `userId` asks for the reveal; true when that makes the seed known (every member in
    // `present` has asked). Members who left before count as having asked.
    bool AskReveal(const std::string& userId, const std::vector<std::string>& present);
    // Reveals without asking (the room empties).
    void Reveal() { revealed_ = true; }
    void NoteMember(const std::string& userId) { members_.insert(userId); }
    // A new match in the same room (a rematch), with a fresh seed.
    void NextMatch(std::string seed);

    // The frames the room sends: the commitment, a contribution taken, the reveal.
    Json CommitFrame() const;
    Json ContributionFrame(const match::fair::Contribution& c) const;
    Json RevealFrame() const;
    // What a member entering (or resuming) learns: the match, the hash, the contributions and
    // the rolls drawn so far; the seed too once revealed.
    Json State() const;
    DiceRecord Record() const;

private:
    std::string room_;
    int match_ = 1;
    std::string seed_, hash_;
    std::vector<match::fair::Contribution> contributions_;
    std::optional<match::fair::DiceKey> key_;  // made at the first roll
    std::vector<match::fair::PlayedRoll> rolls_;
    std::set<std::string> asked_, members_;
    bool revealed_ = false;
};

}  // namespace ludo::server
