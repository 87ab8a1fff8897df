#pragma once

#include <string>

#include "engine/core/Components.h"
#include "game/core/ui/CanvasElement.h"

namespace ludo {

// A short message that drops in from the top, stays 3 s and flies back out (RequestToast).
class ToastMessage : public CanvasElement {
public:
    engine::Text* message = nullptr;
    std::string m_AudioClipOut;  // played when it drops in
    std::string m_AudioClipIn;   // played when it leaves

    static constexpr engine::Vec3 kShownPosition{0, 490, 0};
    static constexpr engine::Vec3 kHiddenPosition{0, 1700, 0};

    void Subscribe() override;
    void Unsubscribe() override;
    void OnMessage(std::string text);
    void HideToast();

private:
    engine::TaskHandle pendingHide_;
};

}  // namespace ludo
