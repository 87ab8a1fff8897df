#include "game/shop/screens/ShopScreens.h"

#include "engine/core/Engine.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/ChestOpening.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {

std::string Amount(int n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ProductId(const Config* config, Config::IAP_ITEM_INDEX slot) {
    return config ? config->GetInAppItem(slot).mId : std::string();
}

}  // namespace

void ShopController::OnEnable() {
    if (!ctx_.config) return;
    for (int i = 0; i < 5 && i < static_cast<int>(priceTexts.size()); ++i) {
        const InAppItem* item = ctx_.config->GetInAppItem(i);
        if (!item) continue;
        priceTexts[i]->text = purchases_ ? purchases_->GetPrice(item->mId) : item->mPrice;
        amountTexts[i]->text = Amount(item->mQuantity);
    }
}

void ShopController::OfferGems() {
    PurchaseService* purchases = purchases_;
    const std::string discount = ProductId(ctx_.config, Config::IAP_ITEM_INDEX::ludo_gems_discount_1);
    Events::RequestNotEnoughGemsPopup.Call("500", "200", [purchases, discount] {
        if (purchases) purchases->Purchase(discount, {}, {});
    });
}

void ShopController::BuyGems(int index) {
    const InAppItem* item = ctx_.config ? ctx_.config->GetInAppItem(index) : nullptr;
    if (!item) return;
    PurchaseService* purchases = purchases_;
    const std::string id = item->mId;
    Events::RequestConfirmPopup.Call("Confirm!", "Are you sure you want to Purchase " + item->mName + " ?",
                                     [purchases, id] {
                                         if (purchases) purchases->Purchase(id, {}, {});
                                     },
                                     false);
}

void ShopController::BuyChest(int index) {
    if (index < 0 || index > 5 || kShopChestPrice[index] <= 0 || !ctx_.config || !ctx_.random) return;
    const int price = kShopChestPrice[index];
    if (ctx_.player().Gems() < price) return OfferGems();
    EconomyContext ctx = ctx_;
    auto show = showOpening;
    Events::RequestConfirmPopup.Call("Confirm!", "Are you sure you want to buy this chest?",
                                     [ctx, index, price, show] {
        PlayerData& player = ctx.player();
        auto* settings = player.localStore();
        if (!settings || !show) return;
        std::optional<ChestOpening> opened;
        {
            // The gems and every card of the chest in one save: a kill leaves both or neither.
            PlayerData::SaveBatch batch(player);
            Wallet wallet(player);
            if (!wallet.Spend(Currency::Gems, price)) return;
            auto chest = ctx.config->CreateChest(index, *settings, *ctx.clock);
            if (chest) {
                chest->mState = 2;
                opened = OpenChestNow(player, wallet, *ctx.config, *chest, *ctx.random, /*fromSlot=*/false);
            }
            if (!opened) wallet.Credit(Currency::Gems, price);
        }
        Events::RequestCurrencyUpdateUI.Call(false);
        if (opened) show(std::move(*opened));
    },
                                     false);
}

void ShopController::ConvertGems(int index) {
    if (index < 0 || index > 4) return;
    const int gems = kShopCoinsGemPrice[index], coins = kShopCoins[index];
    if (ctx_.player().Gems() < gems) return OfferGems();
    EconomyContext ctx = ctx_;
    Events::RequestConfirmPopup.Call("Confirm!", "Are you sure you want to convert gems to coins?",
                                     [ctx, gems, coins] {
        PlayerData& player = ctx.player();
        {
            PlayerData::SaveBatch batch(player);  // taken and given in one save
            Wallet wallet(player);
            if (!wallet.Spend(Currency::Gems, gems)) return;
            wallet.Credit(Currency::Coins, coins);
        }
        Events::RequestCurrencyUpdateUI.Call(false);
    },
                                     false);
}

void ShopController::Restore() {
    if (!purchases_) return;
    purchases_->RestorePurchases([] { Events::RequestAlertPopup.Call("Success", "Purchases restored."); },
                                 [](const std::string& error) {
                                     Events::RequestAlertPopup.Call("Faillure",
                                                                    "Purchases restore failed due to.\r\n" + error);
                                 });
}

Node* BuildShopPage(Node* parent, const EconomyContext& context, PurchaseService* purchases,
                    std::function<void(ChestOpening)> showOpening) {
    const Theme& theme = Theme::Current();
    Node* page = parent->AddChild("Shop")->Stretch();
    auto* shop = page->AddComponent<ShopController>(context, purchases);
    shop->showOpening = std::move(showOpening);
    auto heading = [&](const char* name, const char* text, float y) {
        Line(page, name, text, 44, theme.Color("textGold"), FontRole::Display, {0, y}, {900, 60});
    };
    heading("GemsTitle", "GEMS", 520);
    for (int i = 0; i < 5; ++i) {
        const float x = -400 + 200.0f * i;
        Node* card = Panel(page, "Pack" + std::to_string(i), {x, 360}, {184, 250})->node();
        AddImage(card, "Icon", kGem, {0, 50}, {90 + 8.0f * i, 90 + 8.0f * i});
        shop->amountTexts.push_back(Line(card, "Amount", "", 34, theme.Color("textLight"), FontRole::Display, {0, -26}, {170, 48}));
        auto* buy = AddButton(card, "Buy", "", ButtonStyle::Primary, {0, -88}, {170, 70});
        shop->priceTexts.push_back(Line(buy->node(), "Price", "", 30, theme.Color("textLight"), FontRole::Bold, {0, 4}, {150, 44}));
        buy->AddListener([shop, i] { shop->BuyGems(i); });
    }
    heading("CoinsTitle", "COINS FOR GEMS", 180);
    for (int i = 0; i < 5; ++i) {
        const float x = -400 + 200.0f * i;
        Node* card = Panel(page, "Coins" + std::to_string(i), {x, 30}, {184, 230})->node();
        AddImage(card, "Icon", kCoin, {0, 48}, {80 + 8.0f * i, 80 + 8.0f * i});
        Line(card, "Amount", Amount(kShopCoins[i]), 30, theme.Color("textLight"), FontRole::Display, {0, -20}, {170, 44});
        auto* buy = AddButton(card, "Buy", "", ButtonStyle::Secondary, {0, -78}, {170, 66});
        AddImage(buy->node(), "Gem", kGem, {-52, 4}, {40, 40});
        Line(buy->node(), "Price", Amount(kShopCoinsGemPrice[i]), 28, theme.Color("textLight"), FontRole::Bold, {18, 4}, {100, 40});
        buy->AddListener([shop, i] { shop->ConvertGems(i); });
    }
    heading("ChestsTitle", "CHESTS", -150);
    const char* chestArt[3] = {"art/chests/silver.svg", "art/chests/golden.svg", "art/chests/royal.svg"};
    for (int k = 3; k < 6; ++k) {
        const float x = -300 + 300.0f * (k - 3);
        Node* card = Panel(page, "Chest" + std::to_string(k), {x, -310}, {280, 250})->node();
        std::string art = chestArt[k - 3];
        if (context.config)
            for (const Chest& t : context.config->mChests)
                if (t.mType == k) art = Art(t.mIcon.name);
        AddImage(card, "Icon", art, {0, 40}, {140, 140});
        auto* buy = AddButton(card, "Buy", "", ButtonStyle::Secondary, {0, -80}, {240, 70});
        AddImage(buy->node(), "Gem", kGem, {-60, 4}, {42, 42});
        Line(buy->node(), "Price", Amount(kShopChestPrice[k]), 30, theme.Color("textLight"), FontRole::Bold, {20, 4}, {120, 44});
        buy->AddListener([shop, k] { shop->BuyChest(k); });
    }
    AddButton(page, "RemoveAds", "REMOVE ADS", ButtonStyle::Primary, {-220, -530}, {420, 120})
        ->AddListener([] { Events::RequestRemoveAds.Call(); });
    AddButton(page, "Restore", "RESTORE", ButtonStyle::Secondary, {220, -530}, {420, 120})
        ->AddListener([shop] { shop->Restore(); });
    Line(page, "StandIn", "Stand-in store: no real payment is made", 28, theme.Color("textMuted"), FontRole::Bold,
         {0, -640}, {900, 44});
    page->SetActive(false);
    return page;
}

void StoreSheet::Open(const std::string& name, const std::string& priceText,
                      std::function<void(services::SheetAnswer)> answer) {
    if (answer_) answer_(services::SheetAnswer::kCancel);  // one sheet at a time
    answer_ = std::move(answer);
    if (product) product->text = name;
    if (price) price->text = priceText;
    AnimateShow();
}

void StoreSheet::Answer(services::SheetAnswer answer) {
    auto run = std::move(answer_);
    answer_ = nullptr;
    AnimateHide();
    if (run) run(answer);
}

void RemoveAdsPopup::Subscribe() { Events::RequestRemoveAds += ludo::Event<>::Bind(this, &RemoveAdsPopup::OnRequest); }
void RemoveAdsPopup::Unsubscribe() { Events::RequestRemoveAds -= ludo::Event<>::Bind(this, &RemoveAdsPopup::OnRequest); }

void RemoveAdsPopup::OnRequest() {
    if (price && purchases_ && purchases_->initialized()) price->text = purchases_->GetPrice("ludo_remove_ads");
    AnimateShow();
    if (banners) banners->ShowAdsOnDemand();
}

void RemoveAdsPopup::Confirm() {
    if (banners) banners->HideAdsFromUI();
    AnimateHide();
    if (purchases_) purchases_->Purchase("ludo_remove_ads", [] { Events::RequestHome.Call(); }, {});
}

void RemoveAdsPopup::Close() {
    if (!banners) return AnimateHide();
    if (banners->hiding()) return;
    auto life = LifeToken();
    banners->HideAds([this, life] {
        if (!life.expired()) AnimateHide();
    }, false);
}

void BuildShopPopups(engine::Engine& engine, PurchaseService* purchases, services::StandInStore* store,
                     const Config* config) {
    const Theme& theme = Theme::Current();
    Node* canvas = engine.CreateRoot("ShopPopups", 9)->Stretch();

    PopupLayout ads = BuildPopupLayout(canvas, "RemoveAds", {900, 900});
    auto* remove = ads.root->AddComponent<RemoveAdsPopup>(purchases);
    remove->target = ads.frame;
    ads.title->text = "REMOVE ADS";
    ads.message->text = "No more banners and no ads before your games. Videos you choose to watch for rewards stay.";
    ads.message->fontSize = 36;
    ads.message->node()->SetRect({0, 150}, {760, 180});
    remove->price = Line(ads.frame, "Price", config ? config->GetInAppItem(Config::IAP_ITEM_INDEX::ludo_remove_ads).mPrice : "",
                         56, theme.Color("textDark"), FontRole::Display, {0, 10}, {600, 80});
    AddButton(ads.frame, "Later", "LATER", ButtonStyle::Secondary, {-200, -330}, {340, 124})
        ->AddListener([remove] { remove->Close(); });
    AddButton(ads.frame, "Buy", "BUY", ButtonStyle::Primary, {200, -330}, {340, 124})
        ->AddListener([remove] { remove->Confirm(); });
    // The overlay that keeps the popup while its banner has its minimum time; the banner is drawn
    // over it, since the player still sees the ad while it waits.
    auto* banners = ads.root->AddComponent<BannerConroller>();
    Node* loader = ads.frame->AddChild("AdLoader")->Stretch();
    loader->AddComponent<engine::Image>()->color = theme.Color("shadow").WithAlpha(0.8f);
    Line(loader, "Title", "Closing after the ad", 44, theme.Color("textLight"), FontRole::Display, {0, 150}, {760, 70});
    Node* fill = Bar(loader, "Progress", {0, 60}, {600, 50}, 0);
    banners->LoadingSlider = fill;
    banners->setProgress = [fill](float p) { SetBar(fill, p); };
    banners->SliderText = Line(loader, "Percent", "00%", 36, theme.Color("textLight"), FontRole::Bold, {0, -10}, {300, 60});
    banners->AdLoader = loader;
    loader->SetActive(false);
    // The popup's banner slot: the stand-in banner shows here while the popup is open.
    Node* slot = ads.frame->AddChild("Banner")->SetRect({0, -170}, {760, 120});
    slot->AddComponent<engine::Image>()->color = theme.Color("accent");
    Node* badge = slot->AddChild("Badge")->SetRect({-330, 28}, {80, 44});
    badge->AddComponent<engine::Image>()->color = theme.Color("textDark");
    Line(badge, "Text", "AD", 28, theme.Color("accent"), FontRole::Display, {0, 0}, {70, 40});
    Line(slot, "Label", "STAND-IN BANNER", 40, theme.Color("textDark"), FontRole::Display, {20, 0}, {600, 60});
    banners->Banner1 = slot;
    remove->banners = banners;
    ads.root->SetActive(false);

    PopupLayout sheetLayout = BuildPopupLayout(canvas, "StoreSheet", {900, 860});
    auto* sheet = sheetLayout.root->AddComponent<StoreSheet>();
    sheet->target = sheetLayout.frame;
    sheetLayout.title->text = "STAND-IN STORE";
    sheetLayout.message->text = "This sheet stands in for the platform store. No real payment is made.";
    sheetLayout.message->fontSize = 32;
    sheetLayout.message->node()->SetRect({0, 210}, {760, 110});
    sheet->product = Line(sheetLayout.frame, "Product", "", 50, theme.Color("textDark"), FontRole::Display, {0, 80}, {760, 70});
    sheet->price = Line(sheetLayout.frame, "Price", "", 60, theme.Color("accent"), FontRole::Display, {0, -10}, {600, 80});
    AddButton(sheetLayout.frame, "Confirm", "PAY", ButtonStyle::Primary, {0, -150}, {560, 120})
        ->AddListener([sheet] { sheet->Answer(services::SheetAnswer::kConfirm); });
    AddButton(sheetLayout.frame, "Cancel", "CANCEL", ButtonStyle::Secondary, {-150, -300}, {280, 110})
        ->AddListener([sheet] { sheet->Answer(services::SheetAnswer::kCancel); });
    AddButton(sheetLayout.frame, "Fail", "FAIL", ButtonStyle::Danger, {150, -300}, {280, 110})
        ->AddListener([sheet] { sheet->Answer(services::SheetAnswer::kFail); });
    sheetLayout.root->SetActive(false);
    canvas->AddComponent<CanvasManager>();

    if (store) {
        auto life = sheet->LifeToken();
        store->SetSheet([sheet, life, config](const std::string& id, const std::string& price,
                                              std::function<void(services::SheetAnswer)> answer) {
            if (life.expired()) return answer(services::SheetAnswer::kCancel);
            std::string name = id;
            if (config)
                for (const auto& item : config->InAppItems)
                    if (item.mId == id) name = item.mName;
            sheet->Open(name, price, std::move(answer));
        });
    }
}

}  // namespace ludo
