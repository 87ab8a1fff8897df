#include "engine/core/components/Slider.h"

#include <algorithm>

namespace engine {

float Slider::normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::SetValue(float v, bool notify) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    bool changed = v != value_;
    value_ = v;
    Refresh();
    if (changed && notify && onValueChanged) onValueChanged(v);
}

void Slider::FromPointer(Vec2 p) {
    if (!interactable) return;
    Vec2 local = node()->LocalToWorld().Inverse().Apply(p);
    Vec2 s = node()->Size();
    float x0 = -node()->pivot.x * s.x;
    float t = s.x > 0 ? std::clamp((local.x - x0) / s.x, 0.0f, 1.0f) : 0;
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::Refresh() {
    float t = normalizedValue();
    if (fillRect) fillRect->anchorMax.x = t;
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

}  // namespace engine
