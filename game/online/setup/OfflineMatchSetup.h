#pragma once

// The hand-over from the offline set-up to the match scene: everything the match scene reads from
// the central state for a match against computer seats on this device.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/state/Enums.h"
#include "engine/settings/SettingsStore.h"
#include "game/match/Random.h"
#include "game/match/notation/SavedMatch.h"

namespace engine {
class Engine;
}

namespace ludo {

class Config;
class GameManager;

inline constexpr const char* kGameSceneName = "GameScene";
// The local player's id when there is no backend account.
inline constexpr const char* kLocalPlayerId = "Player_1";
// The settings key of the offline match saved after every move (docs/saved-match.md).
inline constexpr const char* kSavedMatchKey = "SAVED_OFFLINE_MATCH";

// One seat of an offline match on this device: a person (with the name typed for it) or the
// computer. The first seat is the local player's and always a person.
struct OfflineSeat {
    bool person = false;
    std::string name;
};

struct OfflineMatchSetup {
    // Fills the central state for an offline match of `playerCount` seats (2 to 4; other counts are
    // clamped): offline mode, the rule set, the seat counts, a fresh computer script read into the
    // dice and delay lists, the first mover (`backendId`, else "Player_1"), room ownership, the
    // match scene's name, and the computer seats _BOT_1 .. _BOT_(n-1), each with a generated
    // profile, its avatar and frame.
    static void Apply(GameManager& state, const Config& config, GameMode mode, int playerCount,
                      match::RandomSource& random, std::string_view backendId = {});
    // The same for people sharing the device: `seats[0]` is the local player, the others people
    // ("Player_2".."Player_4", by seat) or computer seats (_BOT_n), each person with the name typed
    // for it. With no person but the local one this is Apply.
    static void ApplySeats(GameManager& state, const Config& config, GameMode mode, const std::vector<OfflineSeat>& seats,
                           match::RandomSource& random, std::string_view backendId = {});

    // Fills the central state to go on with a saved match: its mode, seats, names and script; the
    // match scene reads the rest (`savedMatch`).
    static void Continue(GameManager& state, const Config& config, const match::SavedMatch& saved, std::string text);

    // The saved offline match, if one is kept. A text that does not read (an older version, a damaged
    // one) is removed from the store and its status returned.
    static std::optional<engine::StatusOr<match::SavedMatch>> LoadSaved(engine::SettingsStore& settings);
    // Writes the match to the store and saves the store.
    static engine::Status Store(engine::SettingsStore& settings, const match::SavedMatch& saved);
    static void Forget(engine::SettingsStore& settings);

    // Starts loading the named match scene (GameScene) in the background unless a load has
    // already started. False (with gameSceneStarted left clear) when the engine has no such scene.
    static bool LoadGameScene(GameManager& state, engine::Engine& engine);
};

}  // namespace ludo
