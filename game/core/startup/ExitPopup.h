#pragma once

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

// Asks whether to leave the app (RequestExitGame). Opening it marks the player offline for friends.
class ExitPopup : public BasePopup {
public:
    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnRequestExit() { AnimateShow(); }
    void Yes();
    void No() { AnimateHide(); }
};

// Raises RequestExitGame when the back key goes down.
class QuitGame : public engine::Component {
public:
    void Update() override;
};

// Leaves the app at once when the back key goes down.
class QuitOnEscapeOrBack : public engine::Component {
public:
    void Update() override;
};

}  // namespace ludo
