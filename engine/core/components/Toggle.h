#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Toggle : public Component {
public:
    bool interactable = true;
    Node* onGraphic = nullptr;   // shown while on
    Node* offGraphic = nullptr;  // shown while off
    std::string clickSound;
    std::function<void(bool)> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);

    void Awake() override { Refresh(); }
    bool HandlesPointer() const override { return true; }
    void OnPointerClick(const PointerEvent&) override;

private:
    void Refresh();
    bool isOn_ = false;
};

}  // namespace engine
