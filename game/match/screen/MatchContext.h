#pragma once

#include <memory>

namespace ludo {

class Config;
class GameManager;
class GameGUIController;
class LudoGameController;

// What the parts of one match screen share, handed to each when the scene is built, so that a
// screen can be built twice in one process (each on its own state) and its parts reached without
// the class-wide Instance() pointers, which stay only for callers outside the screen.
// `gui` and `rules` are set once the scene builder has made them; parts use them from Awake on
// only where the builder made them first.
struct MatchContext {
    GameManager* state = nullptr;
    std::shared_ptr<const Config> config;  // null when the configuration did not load
    GameGUIController* gui = nullptr;
    LudoGameController* rules = nullptr;
};

}  // namespace ludo
