#pragma once

#include <string>

#include "engine/core/Ease.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "game/core/ui/PopupAnimation.h"

namespace ludo {

// An animated panel shown and hidden directly by the screen that owns it. The component sits on
// an always-active holder; `panel` is the object it activates and deactivates.
class PlayTween : public engine::Component {
public:
    using Event = PopupAnimation;

    Event m_AnimationType = Event::DOLocalMove;
    engine::Node* target = nullptr;
    engine::Vec3 mShowVector{0, 2000, 0};
    engine::Ease m_ShowEase = engine::Ease::OutBack;
    engine::Vec3 mHideVector{0, -2000, 0};
    engine::Ease m_HideEase = engine::Ease::InBack;
    float mDuration = 0.3f;
    std::string m_AudioClipOut;
    std::string m_AudioClipIn;
    engine::Vec3 defaultVector;
    engine::Node* panel = nullptr;  // the panel's object; the component's own node when unset

    void AnimateShow();
    void AnimateHide();

private:
    engine::Node* Panel() const { return panel ? panel : node(); }
    engine::Task ShowRoutine();
    engine::Task HideRoutine();
};

}  // namespace ludo
