#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/settings/ShellPopups.h"

namespace ludo {

class Config;
class GameManager;
namespace services {
class RoomService;
}

struct MatchSceneOptions {
    std::filesystem::path boardJson;  // empty: <assets>/data/board.json
    std::uint64_t seed = 0;           // every draw of a match comes from it; 0: a fresh seed per match
    GameManager* state = nullptr;     // the central state the match plays; null: GameManager::Instance()
    std::shared_ptr<const Config> config;  // null: the one StaticDataController holds
    // The room service of room matches (null: none; a match with OfflineMode clear needs it).
    services::RoomService* rooms = nullptr;
    // Receives the match's record: one line per roll, move, capture, finish, turn and departure.
    std::function<void(const std::string&)> record;
    // Screens of layers above the match (the friend-request dialog), built into every match scene.
    std::function<void(engine::Engine&)> extraScreens;
    // Builds the results window also without a room (pictures of it); room matches always have it.
    bool resultsWindow = false;
    // The settings, profiles and name editor: the account and the links they use.
    ShellOptions shell = {};
};

inline constexpr int kMatchSceneIndex = 2;
inline constexpr const char* kMatchSceneName = "GameScene";

// Registers the match scene (index 2, "GameScene"). It plays the match GameManager describes.
void RegisterMatchScene(engine::Engine& engine, MatchSceneOptions options = {});
void BuildMatchScene(engine::Engine& engine, const MatchSceneOptions& options);

}  // namespace ludo
