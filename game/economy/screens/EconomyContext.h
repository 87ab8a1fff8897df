#pragma once

// What the economy's screens are handed: the central state (whose PlayerData they change), the
// catalogues, the device's wall clock and the randomness of reward draws.

#include <memory>

#include "engine/time/WallClock.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/Random.h"

namespace ludo {

struct EconomyContext {
    GameManager* state = nullptr;
    const Config* config = nullptr;  // null: the screens show nothing that needs the catalogues
    std::shared_ptr<const engine::WallClock> clock;
    std::shared_ptr<match::RandomSource> random;

    PlayerData& player() const { return state->PlayerData; }
};

// The context of the app: GameManager::Instance(), the loaded catalogues, the system clock and a
// random seed (a seed other than 0 makes every draw repeat).
EconomyContext DefaultEconomyContext(GameManager& state, std::uint64_t seed = 0,
                                     std::shared_ptr<const engine::WallClock> clock = nullptr);

}  // namespace ludo
