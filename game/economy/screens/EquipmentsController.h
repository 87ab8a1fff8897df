#pragma once

// The equipment screen: three tabs (dice, pawns, trade) of skin cards. A tap on an unlocked dice or
// pawn equips it; a tap in the trade tab offers its extra pieces for sale (RequestItemSale).

#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/Base.h"
#include "game/economy/screens/EconomyContext.h"
#include "game/economy/screens/SkinCard.h"

namespace ludo {

// One tab's content, rebuilt each time it becomes active.
class SkinsView : public Base {
public:
    enum class Tab { Dice = 0, Pawns = 1, Trade = 2 };
    SkinsView(EconomyContext context, Tab tab) : ctx_(std::move(context)), tab_(tab) {}

    engine::ScrollList* list = nullptr;
    engine::Node* emptyState = nullptr;  // trade tab: nothing to sell
    bool selectionChanged = false;       // keep the order (a tap re-fills the tab)
    std::vector<SkinCard*> cards;

    void OnEnable() override;
    void OnDisable() override;
    void Fill();

private:
    void Clear();
    SkinCard* AddCard(engine::Node* row, int column, SkinKind kind, const SkinView& view);
    EconomyContext ctx_;
    Tab tab_;
};

class EquipmentsController : public Base {
public:
    std::vector<engine::Toggle*> tabs;  // dice, pawns, trade
    std::vector<SkinsView*> views;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // RequestEquipments: rebuilds the screen on the tab.
    void OnRequest(int tab, bool selectionChanged);
    void SelectTab(int tab, bool selectionChanged);

private:
    int tab_ = 0;
    bool subscribed_ = false;
};

// The equipment page under parent (stretched over it), hidden until asked for.
EquipmentsController* BuildEquipmentsPage(engine::Node* parent, const EconomyContext& context);

}  // namespace ludo
