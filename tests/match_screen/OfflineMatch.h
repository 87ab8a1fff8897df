#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/status/Status.h"
#include "game/core/state/Enums.h"
#include "game/match/Random.h"

namespace ludo::testing {

// Fills GameManager for an offline match through the offline set-up popup's own hand-over: offline mode,
// the rule set, the seat count, computer opponents _BOT_1.._BOT_n with generated profiles and
// their pictures, a fresh computer script read into botDiceValues/botDelays, and the local player
// "Player_1" as the first mover. `seed` fixes the profiles and the script.
void SetUpOfflineMatch(GameMode mode, int players, std::uint64_t seed);

// The match's own seeded source, with the power to decide the next dice roll: the very next draw
// after arming it is the roll (a tap on the dice draws nothing else first).
class ForcingRandom final : public match::RandomSource {
public:
    explicit ForcingRandom(std::uint64_t seed) : inner_(seed) {}
    std::deque<int> nextDice;
    std::uint64_t NextBits() override {
        if (!nextDice.empty()) {
            const auto v = static_cast<std::uint64_t>(nextDice.front() - 1);
            nextDice.pop_front();
            return (((v << 32) / 6) + 1000) << 32;
        }
        return inner_.NextBits();
    }

private:
    match::SeededRandom inner_;
};

// Puts the running match screen into a position written as JSON (docs/position-format.md), as if
// it had been played: pawns on their squares, blocks, home locks, finished pawns. The seats in play
// and the seat in turn must be those of the screen; the colours stay those of its board turn
// (a position's path indices do not depend on them). An invalid-argument status otherwise.
engine::Status ShowPosition(std::string_view json);

}  // namespace ludo::testing
