#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

// A tappable control. Listeners run on release over the button, in the order added.
class Button : public Component {
public:
    bool interactable = true;
    std::string clickSound;  // played at the engine's UI volume
    float pressedScale = 0.94f;
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }
    std::vector<std::function<void()>> onClick;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    Vec3 restScale_;
};

}  // namespace engine
