#pragma once

// The offer when coins or gems run short (RequestNotEnoughCoinsPopup, RequestNotEnoughGemsPopup
// with the offer's amount, its price and the buying action). The shop is not built yet: its button
// raises the buying action, which asks for the shop (RequestShop), and the popup says so.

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

    void Subscribe() override;
    void Unsubscribe() override;
    void OnCoins(std::string amount, std::string price, Action buy);
    void OnGems(std::string amount, std::string price, Action buy);
    void Buy();
    void Close();

private:
    void Open(bool gems, const std::string& amount, const std::string& price, Action buy);
    Action buy_;
};

ShortfallPopup* BuildShortfallPopup(engine::Node* canvas);

}  // namespace ludo
