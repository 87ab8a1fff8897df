#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/core/Engine.h"

namespace ludo {

struct MatchSceneOptions {
    std::filesystem::path boardJson;  // empty: <assets>/data/board.json
    std::uint64_t seed = 0;           // every draw of a match comes from it; 0: a fresh seed per match
};

inline constexpr int kMatchSceneIndex = 2;
inline constexpr const char* kMatchSceneName = "GameScene";

// Registers the match scene (index 2, "GameScene"). It plays the match GameManager describes.
void RegisterMatchScene(engine::Engine& engine, MatchSceneOptions options = {});
void BuildMatchScene(engine::Engine& engine, const MatchSceneOptions& options);

}  // namespace ludo
