#pragma once

// The hand-over from the offline set-up to the match scene: everything the match scene reads from
// the central state for a match against computer seats on this device.

#include <string>
#include <string_view>

#include "game/core/state/Enums.h"
#include "game/match/Random.h"

namespace engine {
class Engine;
}

namespace ludo {

class Config;
class GameManager;

inline constexpr const char* kGameSceneName = "GameScene";
// The local player's id when there is no backend account.
inline constexpr const char* kLocalPlayerId = "Player_1";

struct OfflineMatchSetup {
    // Fills the central state for an offline match of `playerCount` seats (2 to 4; other counts are
    // clamped): offline mode, the rule set, the seat counts, a fresh computer script read into the
    // dice and delay lists, the first mover (`backendId`, else "Player_1"), room ownership, the
    // match scene's name, and the computer seats _BOT_1 .. _BOT_(n-1), each with a generated
    // profile, its avatar and frame.
    static void Apply(GameManager& state, const Config& config, GameMode mode, int playerCount,
                      match::RandomSource& random, std::string_view backendId = {});

    // Starts loading the named match scene (GameScene) in the background unless a load has
    // already started. False (with gameSceneStarted left clear) when the engine has no such scene.
    static bool LoadGameScene(GameManager& state, engine::Engine& engine);
};

}  // namespace ludo
