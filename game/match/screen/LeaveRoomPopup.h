#pragma once

#include <functional>
#include <string>

#include "game/core/ui/BasePopup.h"

namespace ludo {

// Asks before a player leaves a room or a match (RequestLeaveRoom with the leave action).
class LeaveRoomPopup : public BasePopup {
public:
    void Subscribe() override;
    void Unsubscribe() override;
    void OnRequest(std::function<void()> action);
    void Stay();
    void Leave();

private:
    std::function<void()> mLeaveAction;
};

// Builds the popup under `canvas` ("LeaveRoomPopup": STAY and LEAVE) with its title and question.
LeaveRoomPopup* BuildLeaveRoomPopup(engine::Node* canvas, const std::string& title, const std::string& question);

}  // namespace ludo
