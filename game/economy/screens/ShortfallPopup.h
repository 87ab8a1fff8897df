#pragma once

// The offer when coins or gems run short (RequestNotEnoughCoinsPopup, RequestNotEnoughGemsPopup
// with the discounted pack's amount, the usual amount and the caller's buying action). With the
// store running its button buys the discounted pack at the store's price; otherwise it runs the
// caller's action (the way to the shop).

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"

namespace ludo {

class ShortfallPopup : public BasePopup {
public:
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* offer = nullptr;
    engine::Text* buyLabel = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnCoins(std::string amount, std::string price, Action buy);
    void OnGems(std::string amount, std::string price, Action buy);
    void Buy();
    void Close();

private:
    void Open(bool gems, const std::string& amount, const std::string& price, Action buy);
    Action buy_;
    std::string discount_;
};

ShortfallPopup* BuildShortfallPopup(engine::Node* canvas);

}  // namespace ludo
