#include "engine/core/components/Toggle.h"

#include "engine/core/Engine.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    Refresh();
    if (notify && onValueChanged) onValueChanged(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (!clickSound.empty() && engine().uiVolume > 0) engine().audio().Play(clickSound, engine().uiVolume, false);
    SetIsOn(!isOn_);
}

void Toggle::Refresh() {
    if (onGraphic) onGraphic->SetActive(isOn_);
    if (offGraphic) offGraphic->SetActive(!isOn_);
}

}  // namespace engine
