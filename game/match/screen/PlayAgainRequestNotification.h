#pragma once

// The rematch request of another player, over the results window: their picture and name,
// ACCEPT (the room's start event, then a new match in the same room) and NO (the refusal to
// them). Left alone it goes after 10 s, and the window takes that as a refusal.

#include <functional>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

class PlayerController;

class PlayAgainRequestNotification : public BasePopup {
public:
    engine::Image* Image_Avatar = nullptr;
    engine::Image* Image_Frame = nullptr;
    engine::Text* playerName = nullptr;
    PlayerController* mPlayer = nullptr;
    double timeout = 10.0;

    std::function<void()> onAccept;  // the window's: the start event and the new match
    std::function<void()> onReject;  // the refusal to the requester

    void Subscribe() override;
    void Unsubscribe() override;
    // Shown for a seat of this scene only: several devices' scenes may share one process.
    void OnRequest(PlayerController* seat);
    void Accept();
    void Reject();
    void OnStartShowing() override;
    void HideNow();

private:
    engine::TaskHandle timer_;
};

PlayAgainRequestNotification* BuildPlayAgainPopup(engine::Node* canvas);

}  // namespace ludo
