#include "game/economy/screens/EquipmentsController.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
constexpr float kRowHeight = 420;
constexpr float kColumn = 330;
}  // namespace

void SkinsView::OnEnable() { Fill(); }

void SkinsView::OnDisable() {
    Clear();
    Base::OnDisable();
}

void SkinsView::Clear() {
    cards.clear();
    if (!list || !list->content) return;
    for (const auto& child : list->content->children()) {
        child->SetActive(false);
        child->Destroy();
    }
}

SkinCard* SkinsView::AddCard(Node* row, int column, SkinKind kind, const SkinView& view) {
    const std::string name = (kind == SkinKind::Dice ? "Dice_Card_" : "Pawn_Card_") + std::to_string(view.id);
    SkinCard* card = BuildSkinCard(row, name, kind, {(column - 1) * kColumn, 0});
    const PlayerData& player = ctx_.player();
    const int inUse = kind == SkinKind::Dice ? player.DiceIndex() : player.PawnIndex();
    card->OnCreate(view, tab_ != Tab::Trade && view.id == inUse);
    const int id = view.id;
    if (tab_ == Tab::Trade) {
        card->onTap = [kind, id] {
            Events::RequestItemSale.Call(static_cast<int>(kind), id, [] { Events::RequestEquipments.Call(2, true); });
        };
    } else {
        card->onTap = [this, card, kind, id, life = LifeToken()] {
            if (life.expired() || card->isLocked || card->isSelected || !ctx_.config) return;
            if (Equip(ctx_.player(), *ctx_.config, kind, id))
                Events::RequestEquipments.Call(kind == SkinKind::Dice ? 0 : 1, true);
        };
    }
    cards.push_back(card);
    return card;
}

void SkinsView::Fill() {
    Clear();
    if (!ctx_.config || !list || !list->content) return;
    PlayerData& player = ctx_.player();
    const Config& config = *ctx_.config;
    struct Entry {
        SkinKind kind;
        SkinView view;
    };
    std::vector<Entry> entries;
    auto view = [&](SkinKind kind, int id) -> std::optional<SkinView> {
        if (kind == SkinKind::Dice) {
            for (const Dice& d : player.DicesList(config.customDices))
                if (d.id == id) return SkinView::Of(d);
        } else {
            for (const Pawn& p : player.PawnsList(config.customPawns))
                if (p.id == id) return SkinView::Of(p);
        }
        return std::nullopt;
    };
    if (tab_ == Tab::Trade) {
        for (SkinKind kind : {SkinKind::Dice, SkinKind::Pawn})
            for (int id : Tradeable(player, config, kind))
                if (auto v = view(kind, id)) entries.push_back({kind, *v});
    } else {
        const SkinKind kind = tab_ == Tab::Dice ? SkinKind::Dice : SkinKind::Pawn;
        for (int id : TabOrder(player, config, kind, selectionChanged))
            if (auto v = view(kind, id)) entries.push_back({kind, *v});
    }
    selectionChanged = false;
    if (emptyState) emptyState->SetActive(entries.empty());
    Node* row = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % 3 == 0) row = list->content->AddChild("Row" + std::to_string(i / 3))->SetRect({0, 0}, {1000, kRowHeight});
        AddCard(row, static_cast<int>(i % 3), entries[i].kind, entries[i].view);
    }
    list->Layout();
}

void EquipmentsController::OnEnable() {
    if (!subscribed_) Events::RequestEquipments += Event<int, bool>::Bind(this, &EquipmentsController::OnRequest);
    subscribed_ = true;
    bool shown = false;
    for (SkinsView* v : views) shown = shown || v->node()->activeSelf();
    if (!shown) SelectTab(tab_, false);
}

void EquipmentsController::OnDisable() {
    if (subscribed_) Events::RequestEquipments -= Event<int, bool>::Bind(this, &EquipmentsController::OnRequest);
    subscribed_ = false;
    Base::OnDisable();
}

void EquipmentsController::OnDestroy() {
    if (subscribed_) Events::RequestEquipments -= Event<int, bool>::Bind(this, &EquipmentsController::OnRequest);
    subscribed_ = false;
}

void EquipmentsController::OnRequest(int tab, bool selectionChanged) {
    if (tab < 0 || tab >= static_cast<int>(views.size())) tab = 0;
    // Off and on again, so the tab's content is built afresh. The subscription is kept across it.
    for (SkinsView* v : views) v->node()->SetActive(false);
    SelectTab(tab, selectionChanged);
}

void EquipmentsController::SelectTab(int tab, bool selectionChanged) {
    tab_ = tab;
    for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetIsOn(static_cast<int>(i) == tab, false);
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (static_cast<int>(i) != tab) {
            views[i]->node()->SetActive(false);
            continue;
        }
        views[i]->selectionChanged = selectionChanged;
        if (views[i]->node()->activeSelf()) views[i]->Fill();
        else views[i]->node()->SetActive(true);
    }
}

EquipmentsController* BuildEquipmentsPage(Node* parent, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    Node* page = parent->AddChild("Equipments")->Stretch();
    auto* controller = page->AddComponent<EquipmentsController>();
    Line(page, "Title", "EQUIPMENT", 60, theme.Color("accent"), FontRole::Display, {0, 690}, {900, 80});

    Node* bar = Panel(page, "TabBar", {0, 580}, {980, 120})->node();
    const char* names[] = {"Dice", "Pawns", "Trade"};
    const char* labels[] = {"DICE", "PAWNS", "TRADE"};
    for (int i = 0; i < 3; ++i) {
        Node* tab = bar->AddChild(names[i])->SetRect({(i - 1) * 315.0f, 0}, {300, 96});
        auto* hit = tab->AddComponent<engine::Image>();
        hit->color = engine::Color{1, 1, 1, 0};
        auto* on = AddImage(tab, "On", art::kButtonSecondary, {0, 0}, {300, 96});
        SetBorder(on, 48, 48, 44, 52);
        Line(tab, "Label", labels[i], 40, theme.Color("textLight"), FontRole::Display, {0, 4}, {280, 60});
        auto* toggle = tab->AddComponent<engine::Toggle>();
        toggle->onGraphic = on->node();
        toggle->clickSound = art::kClickSound;
        on->node()->SetActive(false);
        toggle->onValueChanged = [i](bool isOn) {
            if (isOn) Events::RequestEquipments.Call(i, false);
        };
        controller->tabs.push_back(toggle);
    }

    for (int i = 0; i < 3; ++i) {
        Node* holder = page->AddChild(std::string(names[i]) + "View")->SetRect({0, -85}, {1040, 1300});
        auto* view = holder->AddComponent<SkinsView>(context, static_cast<SkinsView::Tab>(i));
        Node* listNode = holder->AddChild("List")->Stretch();
        listNode->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
        view->list = listNode->AddComponent<engine::ScrollList>();
        view->list->spacing = 10;
        view->list->padding = 20;
        view->list->content = listNode->AddChild("Content");
        view->list->content->anchorMin = {0, 1};
        view->list->content->anchorMax = {1, 1};
        view->list->content->pivot = {0.5f, 1};
        view->list->content->sizeDelta = {0, 0};
        if (i == 2) {
            Node* empty = holder->AddChild("Empty")->SetRect({0, 250}, {900, 400});
            AddImage(empty, "Icon", kCoin, {0, 90}, {160, 160});
            Line(empty, "Title", "NO EXTRA PIECES", 48, theme.Color("textLight"), FontRole::Display, {0, -40}, {880, 70});
            auto* hint = AddLabel(empty, "Hint", "Pieces beyond a full copy show here, ready to sell for coins.", 34,
                                  theme.Color("textMuted"), FontRole::Text, {0, -130}, {800, 110});
            (void)hint;
            empty->SetActive(false);
            view->emptyState = empty;
        }
        holder->SetActive(false);
        controller->views.push_back(view);
    }
    page->SetActive(false);
    return controller;
}

}  // namespace ludo
