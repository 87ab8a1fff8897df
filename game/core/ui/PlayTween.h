#pragma once

#include <string>

#include "engine/core/Ease.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "game/core/ui/PopupAnimation.h"

namespace ludo {

// An animated panel shown and hidden directly by the screen that owns it. The component sits on
// an always-active holder; `panel` is the object it activates and deactivates.
class PlayTween : public engine::Component, public PopupTweenFields {
public:
    using Event = PopupAnimation;

    PlayTween() { mDuration = 0.3f; }
    engine::Node* panel = nullptr;  // the panel's object; the component's own node when unset

    void AnimateShow();
    void AnimateHide();

private:
    engine::Node* Panel() const { return panel ? panel : node(); }
    engine::Task ShowRoutine();
    engine::Task HideRoutine();
};

}  // namespace ludo
