#include "game/economy/screens/SalePopup.h"

#include "game/core/ui/Theme.h"
#include "game/economy/Collections.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/economy/screens/SkinCard.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
using SaleEvent = ludo::Event<int, int, Action>;

std::optional<SkinView> Find(const EconomyContext& ctx, SkinKind kind, int id) {
    if (!ctx.config) return std::nullopt;
    PlayerData& player = ctx.player();
    if (kind == SkinKind::Dice) {
        for (const Dice& d : player.DicesList(ctx.config->customDices))
            if (d.id == id) return SkinView::Of(d);
    } else {
        for (const Pawn& p : player.PawnsList(ctx.config->customPawns))
            if (p.id == id) return SkinView::Of(p);
    }
    return std::nullopt;
}
}  // namespace

void SalePopup::Subscribe() { Events::RequestItemSale += SaleEvent::Bind(this, &SalePopup::OnShow); }
void SalePopup::Unsubscribe() { Events::RequestItemSale -= SaleEvent::Bind(this, &SalePopup::OnShow); }

void SalePopup::OnShow(int kind, int id, Action completion) {
    kind_ = kind;
    id_ = id;
    completion_ = std::move(completion);
    const SkinKind skin = kind == 1 ? SkinKind::Pawn : SkinKind::Dice;
    auto view = Find(ctx_, skin, id);
    auto quote = ctx_.config ? QuoteSale(ctx_.player(), *ctx_.config, skin, id) : std::nullopt;
    if (!view || !quote) return;  // nothing beyond one copy: nothing to offer
    if (ok) ok->node()->SetActive(true);
    if (close) close->node()->SetActive(true);
    if (cross) cross->node()->SetActive(true);
    if (countText) countText->text = std::to_string(quote->count) + " Pices =";
    if (amountText) amountText->text = CurrencyController::FormatCounter(quote->amount);
    if (question)
        question->text = "Are you sure you want to sale " + std::to_string(quote->count) + " extra " +
                         (skin == SkinKind::Dice ? "Dice" : "Pawn") + " Pieces for " + std::to_string(quote->amount) +
                         "?";
    if (icon) icon->sprite = view->icon;
    AnimateShow();
}

void SalePopup::Ok() {
    if (!ctx_.config) return;
    const SkinKind skin = kind_ == 1 ? SkinKind::Pawn : SkinKind::Dice;
    Wallet wallet(ctx_.player());
    auto sale = SellExtraPieces(ctx_.player(), wallet, *ctx_.config, skin, id_, *ctx_.clock);
    if (ok) ok->node()->SetActive(false);
    if (close) close->node()->SetActive(false);
    if (cross) cross->node()->SetActive(false);
    if (!sale) {
        AnimateHide();
        return;
    }
    auto life = LifeToken();
    Events::RequesCoinsColectionAnimation.Call(coinsSpot, sale->quote.amount, [this, life] {
        if (life.expired()) return;
        auto completion = std::move(completion_);
        completion_ = nullptr;
        AnimateHide();
        if (completion) completion();
    });
}

void SalePopup::Close() {
    completion_ = nullptr;
    AnimateHide();
}

SalePopup* BuildSalePopup(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{900, 980};
    PopupLayout layout = BuildPopupLayout(canvas, "SalePopup", frameSize);
    auto* popup = layout.root->AddComponent<SalePopup>(context);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = "SELL PIECES";
    Node* frame = layout.frame;
    popup->question = layout.message;
    layout.message->node()->SetRect({0, -110}, {780, 150});
    layout.message->fontSize = 38;

    Node* card = Panel(frame, "Item", {0, 190}, {760, 300})->node();
    popup->icon = AddImage(card, "Icon", "", {-230, 0}, {190, 190});
    popup->countText = Line(card, "Count", "", 50, theme.Color("textLight"), FontRole::Display, {60, 60}, {420, 70});
    popup->coinsSpot = AddImage(card, "Coin", kCoin, {-40, -50}, {96, 96})->node();
    popup->amountText = Line(card, "Amount", "", 64, theme.Color("textGold"), FontRole::Display, {130, -48}, {260, 80});
    popup->amountText->align = engine::TextAlign::Left;

    popup->close = AddButton(frame, "Cancel", "CANCEL", ButtonStyle::Secondary, {-200, -330}, {340, 124});
    popup->close->AddListener([popup] { popup->Close(); });
    popup->ok = AddButton(frame, "Sell", "SELL", ButtonStyle::Primary, {200, -330}, {340, 124});
    popup->ok->AddListener([popup] { popup->Ok(); });
    popup->cross = CloseButton(frame, frameSize);
    popup->cross->AddListener([popup] { popup->Close(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
