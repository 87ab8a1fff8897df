#pragma once

#include "engine/core/Node.h"
#include "game/online/setup/OfflineConfigrationController.h"

namespace ludo {

// Builds the offline set-up popup under a popup canvas (node "OfflineConfig"; its frame holds the
// groups "Mode/Classic|Quick|Master", "Players/Two|Three|Four", "Opponents/Local|Computer", the
// seats of LOCAL "Seats/Seat1..Seat4" (each a "Name" field and "Person|Computer"),
// "Level/Normal|Hard" (the computer seats' level, kept in the settings), "Speed/Normal|Fast", and
// the buttons "Play" and "Close"), and beside it the prompt of a saved match (node
// "OfflineContinue", buttons "Frame/Continue" and "Frame/NewMatch"). The canvas's CanvasManager
// subscribes both. The popup reads and fills `state` (the app's central state unless a test hands
// in another).
OfflineConfigrationController* BuildOfflineConfigPopup(engine::Node* canvas, GameManager& state = GameManager::Instance());
OfflineContinuePopup* BuildOfflineContinuePopup(engine::Node* canvas, OfflineConfigrationController* setup);

// A choice chip of a one-of-many group: a muted pill, the bright pill on top while on.
engine::Toggle* AddChoice(engine::Node* parent, std::string name, std::string label, std::string icon,
                          engine::Vec2 position, engine::Vec2 size);

}  // namespace ludo
