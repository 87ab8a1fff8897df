#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"

namespace ludo {

// The animated quantity of a popup's target, shared by BasePopup and PlayTween.
enum class PopupAnimation { DONone = 0, DOLocalMove = 1, DOMove = 2, DOScale = 3, DOShake = 4, DORotate = 5, DOLocalRotate = 6 };

// Whether the kind moves the target (DONone and DOShake only play sounds).
inline bool Animates(PopupAnimation kind) { return kind != PopupAnimation::DONone && kind != PopupAnimation::DOShake; }
engine::Vec3 ReadQuantity(PopupAnimation kind, const engine::Node* target);
engine::TweenPtr TweenQuantity(PopupAnimation kind, engine::Node* target, engine::Vec3 to, float duration);

}  // namespace ludo
