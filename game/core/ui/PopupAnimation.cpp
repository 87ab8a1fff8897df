/*
 * Translates an animation kind into the matching transform property, for reading in ReadQuantity
 * and for tweening in TweenQuantity. The two switches must pair the same kinds, since a value read
 * by one is later fed to the other.
 */
#include "game/core/ui/PopupAnimation.h"

namespace ludo {

engine::Vec3 ReadQuantity(PopupAnimation kind, const engine::Node* t) {
    switch (kind) {
        case PopupAnimation::DOLocalMove: return t->localPosition();
        case PopupAnimation::DOMove: return t->position();
        case PopupAnimation::DOScale: return t->localScale;
        case PopupAnimation::DORotate: return t->eulerAngles();
        case PopupAnimation::DOLocalRotate: return t->localEulerAngles;
        default: return {};
    }
}

engine::TweenPtr TweenQuantity(PopupAnimation kind, engine::Node* t, engine::Vec3 to, float duration) {
    switch (kind) {
        case PopupAnimation::DOLocalMove: return engine::DOLocalMove(t, to, duration);
        case PopupAnimation::DOMove: return engine::DOMove(t, to, duration);
        case PopupAnimation::DOScale: return engine::DOScale(t, to, duration);
        case PopupAnimation::DORotate: return engine::DORotate(t, to, duration);
        case PopupAnimation::DOLocalRotate: return engine::DOLocalRotate(t, to, duration);
        // DONone and DOShake end up here. Callers that chain SetEase or OnComplete on the result
        // must check Animates() first.
        default: return nullptr;
    }
}

}  // namespace ludo
