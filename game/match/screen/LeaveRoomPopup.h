#pragma once

#include <functional>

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

}  // namespace ludo
