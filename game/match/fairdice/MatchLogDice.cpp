#include "game/match/fairdice/MatchLogDice.h"

#include <sstream>

namespace ludo::match::fair {

std::string DiceHashLine(std::string_view hash) { return "dice-hash " + std::string(hash); }
std::string DiceContributionLine(std::string_view playerId, std::string_view value) {
    return "dice-contribution " + std::string(playerId) + " " + std::string(value);
}
std::string DiceSeedLine(std::string_view seed) { return "dice-seed " + std::string(seed); }

std::optional<MatchLogDice> ReadMatchLogDice(std::string_view text, std::string& problem) {
    MatchLogDice dice;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string kind, a, b, rest;
        words >> kind >> a >> b;
        const bool extra = static_cast<bool>(words >> rest);
        auto bad = [&](const std::string& why) {
            problem = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (kind == "dice-hash") {
            if (!IsSecretText(a) || !b.empty()) return bad("dice-hash needs 64 hexadecimal digits");
            dice.hash = a;
        } else if (kind == "dice-seed") {
            if (!IsSecretText(a) || !b.empty()) return bad("dice-seed needs 64 hexadecimal digits");
            dice.seed = a;
        } else if (kind == "dice-contribution") {
            if (a.empty() || !IsSecretText(b) || extra) return bad("dice-contribution needs a player id and 64 hexadecimal digits");
            dice.contributions.push_back({a, b});
        } else if (kind == "roll") {
            if (a.empty() || b.size() != 1 || b[0] < '1' || b[0] > '6' || extra)
                return bad("roll needs a seat and a value from 1 to 6");
            dice.rolls.push_back({a, b[0] - '0'});
        }
    }
    if (dice.hash.empty()) {
        problem = "no dice-hash line: the match's dice were not drawn by the server";
        return std::nullopt;
    }
    if (dice.seed.empty()) {
        problem = "no dice-seed line: the seed was not revealed yet";
        return std::nullopt;
    }
    return dice;
}

}  // namespace ludo::match::fair
