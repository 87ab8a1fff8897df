#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/fairdice/FairDice.h"

namespace ludo::match::fair {

// The dice of one match as a match record has them (docs/accounts.md): `dice-hash <hash>` at
// the start, `dice-contribution <id> <value>` per member, every `roll <id> <value>` in order,
// `dice-seed <seed>` once revealed. Other lines are the match's and are skipped.
struct MatchLogDice {
    std::string hash, seed;
    std::vector<Contribution> contributions;
    std::vector<PlayedRoll> rolls;
};

// Nothing and `problem` set when a dice line is malformed ("line 7: roll needs a seat and a value
// from 1 to 6") or the hash or the seed is missing.
std::optional<MatchLogDice> ReadMatchLogDice(std::string_view text, std::string& problem);

// The lines a match record gets for its dice.
std::string DiceHashLine(std::string_view hash);
std::string DiceContributionLine(std::string_view playerId, std::string_view value);
std::string DiceSeedLine(std::string_view seed);

}  // namespace ludo::match::fair
