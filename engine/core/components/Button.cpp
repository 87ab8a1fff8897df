#include "engine/core/components/Button.h"

#include "engine/core/Engine.h"

namespace engine {

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable || pressed_) return;
    pressed_ = true;
    restScale_ = node()->localScale;
    node()->localScale = restScale_ * pressedScale;
}

void Button::OnPointerUp(const PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    node()->localScale = restScale_;
}

void Button::OnDisable() {
    if (pressed_) {
        pressed_ = false;
        node()->localScale = restScale_;
    }
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (!clickSound.empty() && engine().uiVolume > 0) engine().audio().Play(clickSound, engine().uiVolume, false);
    auto life = LifeToken();
    auto listeners = onClick;  // a listener may destroy this button
    for (auto& fn : listeners) {
        if (fn) fn();
        if (life.expired()) return;
    }
}

}  // namespace engine
