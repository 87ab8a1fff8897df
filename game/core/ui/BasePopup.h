#pragma once

#include <string>

#include "engine/core/Ease.h"
#include "game/core/ui/CanvasElement.h"
#include "game/core/ui/PopupAnimation.h"

namespace ludo {

// A popup whose target part flies in on AnimateShow and out on AnimateHide.
class BasePopup : public CanvasElement {
public:
    using Event = PopupAnimation;

    Event m_AnimationType = Event::DOLocalMove;
    engine::Node* target = nullptr;
    engine::Vec3 mShowVector{0, 2000, 0};
    engine::Ease m_ShowEase = engine::Ease::OutBack;
    engine::Vec3 mHideVector{0, -2000, 0};
    engine::Ease m_HideEase = engine::Ease::InBack;
    float mDuration = 0.5f;
    std::string m_AudioClipOut;
    std::string m_AudioClipIn;
    engine::Vec3 defaultVector;

    virtual void AnimateShow();
    virtual void AnimateHide();
};

}  // namespace ludo
