#include "game/economy/screens/ShortfallPopup.h"

#include "game/core/ui/Theme.h"
#include "game/shop/PurchaseService.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
using OfferEvent = ludo::Event<std::string, std::string, Action>;
}

void ShortfallPopup::Subscribe() {
    Events::RequestNotEnoughCoinsPopup += OfferEvent::Bind(this, &ShortfallPopup::OnCoins);
    Events::RequestNotEnoughGemsPopup += OfferEvent::Bind(this, &ShortfallPopup::OnGems);
}
void ShortfallPopup::Unsubscribe() {
    Events::RequestNotEnoughCoinsPopup -= OfferEvent::Bind(this, &ShortfallPopup::OnCoins);
    Events::RequestNotEnoughGemsPopup -= OfferEvent::Bind(this, &ShortfallPopup::OnGems);
}

void ShortfallPopup::OnCoins(std::string amount, std::string price, Action buy) { Open(false, amount, price, std::move(buy)); }
void ShortfallPopup::OnGems(std::string amount, std::string price, Action buy) { Open(true, amount, price, std::move(buy)); }

void ShortfallPopup::Open(bool gems, const std::string& amount, const std::string& price, Action buy) {
    buy_ = std::move(buy);
    if (title) title->text = gems ? "NOT ENOUGH GEMS" : "NOT ENOUGH COINS";
    if (icon) icon->sprite = gems ? kGem : kCoin;
    // The two amounts are the discounted pack's and the usual one's ("500" for the price of "200");
    // the price is the store's, of the discounted pack, which the offer buys.
    discount_ = gems ? "ludo_gems_discount_1" : "ludo_coins_discount_1";
    PurchaseService* purchases = PurchaseService::instance;
    const std::string storePrice = purchases ? purchases->GetPrice(discount_) : std::string();
    if (offer) offer->text = amount + (gems ? " gems" : " coins");
    if (message)
        message->text = storePrice.empty() ? "Top up in the shop."
                                           : "Special offer: " + amount + " instead of " + price + ", for only " +
                                                 storePrice + ".";
    if (buyLabel) buyLabel->text = storePrice.empty() ? "SHOP" : storePrice;
    AnimateShow();
}

void ShortfallPopup::Buy() {
    auto buy = std::move(buy_);
    buy_ = nullptr;
    AnimateHide();
    // With the store running the offer is the discounted pack itself; without it, the caller's way
    // to the shop.
    if (PurchaseService* purchases = PurchaseService::instance; purchases && purchases->initialized())
        purchases->Purchase(discount_, {}, {});
    else if (buy)
        buy();
}

void ShortfallPopup::Close() {
    buy_ = nullptr;
    AnimateHide();
}

ShortfallPopup* BuildShortfallPopup(Node* canvas) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{900, 860};
    PopupLayout layout = BuildPopupLayout(canvas, "Shortfall", frameSize);
    auto* popup = layout.root->AddComponent<ShortfallPopup>();
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    popup->title = layout.title;
    popup->message = layout.message;
    layout.message->node()->SetRect({0, -90}, {760, 120});
    layout.message->fontSize = 36;
    popup->icon = AddImage(layout.frame, "Icon", kGem, {0, 200}, {150, 150});
    popup->offer = Line(layout.frame, "Offer", "", 48, theme.Color("textDark"), FontRole::Display, {0, 40}, {780, 70});
    AddButton(layout.frame, "Later", "LATER", ButtonStyle::Secondary, {-200, -290}, {340, 124})
        ->AddListener([popup] { popup->Close(); });
    auto* shop = AddButton(layout.frame, "Shop", "SHOP", ButtonStyle::Primary, {200, -290}, {340, 124});
    shop->AddListener([popup] { popup->Buy(); });
    if (Node* label = shop->node()->Find("Label")) popup->buyLabel = label->GetComponent<engine::Text>();
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
