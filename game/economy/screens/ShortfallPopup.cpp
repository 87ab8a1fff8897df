#include "game/economy/screens/ShortfallPopup.h"

#include "game/core/ui/Theme.h"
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
    // The price is the store's (a later part): the offer names what it gives.
    (void)price;
    if (offer) offer->text = "Special offer: " + amount + (gems ? " gems" : " coins");
    if (message) message->text = "Top up in the shop, which opens in a coming update.";
    AnimateShow();
}

void ShortfallPopup::Buy() {
    auto buy = std::move(buy_);
    buy_ = nullptr;
    if (buy) buy();
    AnimateHide();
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
    AddButton(layout.frame, "Shop", "SHOP", ButtonStyle::Primary, {200, -290}, {340, 124})
        ->AddListener([popup] { popup->Buy(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
