#pragma once

#include "game/core/ui/CanvasElement.h"
#include "game/core/ui/PopupAnimation.h"

namespace ludo {

// A popup whose target part flies in on AnimateShow and out on AnimateHide.
class BasePopup : public CanvasElement, public PopupTweenFields {
public:
    using Event = PopupAnimation;

    virtual void AnimateShow();
    virtual void AnimateHide();

private:
    bool restRecorded_ = false;  // defaultVector holds the resting value until the next hide ends
};

}  // namespace ludo
