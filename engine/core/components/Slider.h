#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace engine {

// A horizontal slider. The fill node's right anchor and the handle's anchors follow the value.
class Slider : public Component {
public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;
    Node* fillRect = nullptr;
    Node* handleRect = nullptr;
    std::function<void(float)> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;

    void Awake() override { Refresh(); }
    bool RaycastTarget() const override { return true; }
    bool HandlesPointer() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { FromPointer(e.position); }
    void OnDrag(const PointerEvent& e) override { FromPointer(e.position); }

private:
    void FromPointer(Vec2 p);
    void Refresh();
    float value_ = 0;
};

}  // namespace engine
