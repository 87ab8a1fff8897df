#pragma once

#include <string>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"

namespace ludo {

// The animated quantity of a popup's target, shared by BasePopup and PlayTween.
enum class PopupAnimation { DONone = 0, DOLocalMove = 1, DOMove = 2, DOScale = 3, DOShake = 4, DORotate = 5, DOLocalRotate = 6 };

// The fly-in and fly-out settings that popups and animated panels share, in their authored order.
struct PopupTweenFields {
    PopupAnimation m_AnimationType = PopupAnimation::DOLocalMove;
    engine::Node* target = nullptr;
    engine::Vec3 mShowVector{0, 2000, 0};
    engine::Ease m_ShowEase = engine::Ease::OutBack;
    engine::Vec3 mHideVector{0, -2000, 0};
    engine::Ease m_HideEase = engine::Ease::InBack;
    float mDuration = 0.5f;
    std::string m_AudioClipOut;
    std::string m_AudioClipIn;
    engine::Vec3 defaultVector;  // the target's resting value, recorded at each show
};

// Whether the kind moves the target (DONone and DOShake only play sounds).
inline bool Animates(PopupAnimation kind) { return kind != PopupAnimation::DONone && kind != PopupAnimation::DOShake; }
engine::Vec3 ReadQuantity(PopupAnimation kind, const engine::Node* target);
engine::TweenPtr TweenQuantity(PopupAnimation kind, engine::Node* target, engine::Vec3 to, float duration);

}  // namespace ludo
