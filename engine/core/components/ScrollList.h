#pragma once

#include "engine/core/Node.h"

namespace engine {

// A vertically scrolling list: its `content` child moves under the finger and is clipped to the
// list's rectangle. Layout() stacks the content's active children from the top.
class ScrollList : public Component {
public:
    Node* content = nullptr;
    float spacing = 16;
    float padding = 16;
    float decelerationRate = 0.135f;  // share of speed kept per second

    void Layout();
    float scrollOffset() const { return content ? content->anchoredPosition.y : 0; }
    void SetScrollOffset(float offset);
    float MaxOffset() const;

    bool RaycastTarget() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool ClipsChildren() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override {
        velocity_ = 0;
        dragging_ = true;
    }
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent&) override { dragging_ = false; }
    void Update() override;

private:
    float velocity_ = 0;
    bool dragging_ = false;
};

}  // namespace engine
