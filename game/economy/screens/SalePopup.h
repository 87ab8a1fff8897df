#pragma once

// Selling the pieces of a skin beyond one copy (RequestItemSale with kind, id and completion). OK
// takes the pieces and owes the coins in one save, then flies the coins to the wallet, which pays
// them when they land; the completion runs then.

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class SalePopup : public BasePopup {
public:
    explicit SalePopup(EconomyContext context) : ctx_(std::move(context)) {}

    engine::Text* countText = nullptr;
    engine::Text* amountText = nullptr;
    engine::Text* question = nullptr;
    engine::Image* icon = nullptr;
    engine::Node* coinsSpot = nullptr;
    engine::Button* ok = nullptr;
    engine::Button* close = nullptr;
    engine::Button* cross = nullptr;  // the frame's close corner

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(int kind, int id, Action completion);
    void Ok();
    void Close();

private:
    EconomyContext ctx_;
    int kind_ = 0, id_ = 0;
    Action completion_;
};

SalePopup* BuildSalePopup(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
