#include "engine/core/components/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

float ScrollList::MaxOffset() const {
    if (!content) return 0;
    return std::max(0.0f, content->Size().y - node()->Size().y);
}

void ScrollList::SetScrollOffset(float offset) {
    if (content) content->anchoredPosition.y = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollList::Layout() {
    if (!content) return;
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    float y = padding;
    for (auto& child : content->children()) {
        if (!child->activeSelf()) continue;
        float h = child->sizeDelta.y;
        child->anchorMin = {0.5f, 1};
        child->anchorMax = {0.5f, 1};
        child->pivot = {0.5f, 1};
        child->anchoredPosition = {0, -y};
        y += h + spacing;
    }
    content->sizeDelta = {0, y - spacing + padding};
    SetScrollOffset(scrollOffset());
}

void ScrollList::OnDrag(const PointerEvent& e) {
    if (!content) return;
    SetScrollOffset(scrollOffset() + e.delta.y);
    double dt = engine().time().unscaledDeltaTime;
    if (dt > 0) velocity_ = static_cast<float>(e.delta.y / dt);
}

void ScrollList::Update() {
    if (dragging_ || !content || std::fabs(velocity_) < 1) return;
    float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    SetScrollOffset(scrollOffset() + velocity_ * dt);
    velocity_ *= std::pow(decelerationRate, dt);
    if (scrollOffset() <= 0 || scrollOffset() >= MaxOffset()) velocity_ = 0;
}

}  // namespace engine
