#pragma once

#include <cstdint>

#include "game/core/state/Enums.h"

namespace ludo::testing {

// Fills GameManager for an offline match through the offline set-up popup's own hand-over: offline mode,
// the rule set, the seat count, computer opponents _BOT_1.._BOT_n with generated profiles and
// their pictures, a fresh computer script read into botDiceValues/botDelays, and the local player
// "Player_1" as the first mover. `seed` fixes the profiles and the script.
void SetUpOfflineMatch(GameMode mode, int players, std::uint64_t seed);

}  // namespace ludo::testing
