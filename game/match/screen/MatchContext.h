#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/match/fairdice/MatchLogDice.h"

namespace ludo {

class Config;
class GameManager;
class GameGUIController;
class GameFinishWindowController;
class LudoGameController;
class MatchRoom;
namespace services {
class RoomService;
}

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
    // A room match: the room service (null offline) and the part that talks through it.
    services::RoomService* rooms = nullptr;
    MatchRoom* room = nullptr;
    // The results window (online matches): room events of the finished match go to it.
    GameFinishWindowController* finishWindow = nullptr;
    // Every roll, move, capture, finish and turn as a line of text (see docs/online-match.md).
    std::function<void(const std::string&)> record;
    // The dice of a room match whose server draws them: the seed hash from the start, the
    // contributions, every roll as played, the seed once revealed (docs/fair-dice.md).
    match::fair::MatchLogDice dice;
};

}  // namespace ludo
