#pragma once

// The shop's screens: the shop tab (gem packs through the store, gems changed into coins, chests
// for gems, ad removal and restore), the stand-in store sheet that confirms, cancels or fails a
// purchase, and the ad-removal popup with its banner.

#include <functional>

#include "engine/core/Components.h"
#include "game/ads/BannerConroller.h"
#include "game/core/ui/Base.h"
#include "game/core/ui/BasePopup.h"
#include "game/economy/ChestOpening.h"
#include "game/economy/screens/EconomyContext.h"
#include "game/shop/PurchaseService.h"
#include "services/store/StandInStore.h"

namespace ludo {

// Chest price (gems) by shop index; 0: not sold.
inline constexpr int kShopChestPrice[6] = {0, 0, 0, 200, 500, 1500};
inline constexpr int kShopCoins[5] = {20000, 50000, 150000, 300000, 1000000};
inline constexpr int kShopCoinsGemPrice[5] = {150, 400, 1200, 2500, 8000};

// Keeps the scene's purchase service for as long as the scene lives.
class ShopServices : public engine::Component {
public:
    explicit ShopServices(std::unique_ptr<PurchaseService> s) : service(std::move(s)) {}
    std::unique_ptr<PurchaseService> service;
};

class ShopController : public Base {
public:
    ShopController(EconomyContext context, PurchaseService* purchases) : ctx_(std::move(context)), purchases_(purchases) {}

    std::vector<engine::Text*> priceTexts;   // the five gem packs
    std::vector<engine::Text*> amountTexts;
    // Shows an opened chest bought here (the chest popup); without it a chest is not sold.
    std::function<void(ChestOpening)> showOpening;

    void OnEnable() override;
    void BuyGems(int index);
    void BuyChest(int index);
    void ConvertGems(int index);
    void Restore();
    void OfferGems();

private:
    EconomyContext ctx_;
    PurchaseService* purchases_;
};

engine::Node* BuildShopPage(engine::Node* parent, const EconomyContext& context, PurchaseService* purchases,
                            std::function<void(ChestOpening)> showOpening);

// The stand-in store's sheet: what a real store's payment sheet is to a real purchase.
class StoreSheet : public BasePopup {
public:
    engine::Text* product = nullptr;
    engine::Text* price = nullptr;
    void Open(const std::string& name, const std::string& priceText, std::function<void(services::SheetAnswer)> answer);
    void Answer(services::SheetAnswer answer);

private:
    std::function<void(services::SheetAnswer)> answer_;
};

class RemoveAdsPopup : public BasePopup {
public:
    explicit RemoveAdsPopup(PurchaseService* purchases) : purchases_(purchases) {}
    engine::Text* price = nullptr;
    BannerConroller* banners = nullptr;
    void Subscribe() override;
    void Unsubscribe() override;
    void OnRequest();
    void Confirm();
    void Close();

private:
    PurchaseService* purchases_;
};

// The sheet and the ad-removal popup on their own canvas; hooks the sheet into the store.
void BuildShopPopups(engine::Engine& engine, PurchaseService* purchases, services::StandInStore* store,
                     const Config* config);

}  // namespace ludo
