#include "game/economy/screens/OpenChestPopup.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/UiSound.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/economy/screens/SkinCard.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
// Reward cards have the skin cards' size, so every card scales alike.
constexpr Vec2 kCardSize{300, 400};
constexpr float kShownScale = 1.5f;
}

void OpenChest::Subscribe() { Events::RequestOpenChest += ludo::Event<const Chest&>::Bind(this, &OpenChest::OnShow); }
void OpenChest::Unsubscribe() { Events::RequestOpenChest -= ludo::Event<const Chest&>::Bind(this, &OpenChest::OnShow); }

std::string OpenChest::ChestArt(bool open) const {
    if (ctx_.config && opening)
        for (const Chest& t : ctx_.config->mChests)
            if (t.mType == opening->chest.mType) {
                if (open && !t.mOpenAnimation.empty()) return Art(t.mOpenAnimation.back().name);
                return Art(t.mIcon.name);
            }
    return "art/chests/wooden.svg";
}

void OpenChest::OnShow(const Chest& chest) {
    if (!ctx_.config || !ctx_.random || busy_) return;
    Wallet wallet(ctx_.player());
    auto opened = OpenChestNow(ctx_.player(), wallet, *ctx_.config, chest, *ctx_.random);
    Events::RequestChestsUpdate.Call();
    if (!opened) return;  // already opened: nothing is granted twice
    opening = std::move(opened);
    busy_ = true;
    Show();
}

void OpenChest::ShowOpened(ChestOpening opened) {
    if (busy_) return;
    opening = std::move(opened);
    busy_ = true;
    Show();
}

void OpenChest::OnStartShowing() {
    if (!opening) return;
    BuildCards();
    StopCoroutine(sequence_);
    sequence_ = StartCoroutine(Begin());
}

OpenChest::Card OpenChest::MakeCard(const CardReward& reward, std::size_t index) {
    const Theme& theme = Theme::Current();
    Card card;
    const std::string name = "Card" + std::to_string(index);
    PlayerData& player = ctx_.player();
    if (reward.kind == RewardCardKind::Dice || reward.kind == RewardCardKind::Pawn) {
        const SkinKind kind = reward.kind == RewardCardKind::Dice ? SkinKind::Dice : SkinKind::Pawn;
        card.skin = BuildSkinCard(cardHolder, name, kind, {0, 0});
        card.node = card.skin->node();
        SkinView view;
        if (kind == SkinKind::Dice) {
            for (const Dice& d : player.DicesList(ctx_.config->customDices))
                if (d.id == reward.skinId) view = SkinView::Of(d);
        } else {
            for (const Pawn& p : player.PawnsList(ctx_.config->customPawns))
                if (p.id == reward.skinId) view = SkinView::Of(p);
        }
        // The card shows the gain from the pieces before it, whatever came after.
        view.mPiecesCount = reward.piecesBefore + reward.pieces;
        card.skin->OnCreate(view, false);
        SkinView before = view;
        before.mPiecesCount = reward.piecesBefore;
        card.skin->OnCreate(before, false);
        card.skin->record = view;  // what OnOpenCard and OnUpdate show
    } else {
        card.node = Panel(cardHolder, name, {0, 0}, kCardSize)->node();
        const auto& tmpl = ctx_.config->mAllCards[static_cast<std::size_t>(reward.templateIndex)];
        Line(card.node, "Title", tmpl.mName, 36, theme.Color("textLight"), FontRole::Display, {0, 145}, {270, 56});
        const char* iconFile = reward.kind == RewardCardKind::Coins ? kCoin
                               : reward.kind == RewardCardKind::Gems ? kGem
                                                                     : kPlay;
        AddImage(card.node, "Glow", kStar, {0, 15}, {230, 230}, engine::Color{1, 0.9f, 0.5f, 0.35f});
        card.iconSpot = AddImage(card.node, "Icon", iconFile, {0, 15}, {150, 150})->node();
        std::string amount = reward.kind == RewardCardKind::Free ? "Watch a video for one more card"
                                                                : CurrencyController::FormatCounter(reward.amount);
        auto* text = AddLabel(card.node, "Amount", amount, reward.kind == RewardCardKind::Free ? 28 : 52,
                              reward.kind == RewardCardKind::Free ? theme.Color("textLight") : theme.Color("textGold"),
                              FontRole::Display, {0, -130}, {270, 90});
        text->wrap = reward.kind == RewardCardKind::Free;
        if (reward.kind == RewardCardKind::Free) {
            card.node->GetComponent<engine::Image>()->raycastTarget = true;
            auto* button = card.node->AddComponent<engine::Button>();
            button->clickSound = art::kClickSound;
            button->AddListener([this, index, life = LifeToken()] {
                if (!life.expired()) RedeemFree(index);
            });
        }
    }
    card.node->localScale = {kShownScale, kShownScale, 1};
    card.node->SetActive(false);
    return card;
}

void OpenChest::BuildCards() {
    for (Card& c : mCards) c.node->Destroy();
    mCards.clear();
    currentCard = 0;
    for (std::size_t i = 0; i < opening->cards.size(); ++i) mCards.push_back(MakeCard(opening->cards[i], i));
}

void OpenChest::Reveal(std::size_t index, bool animate) {
    if (index >= mCards.size() || mCards[index].shown) return;
    Card& card = mCards[index];
    const CardReward& reward = opening->cards[index];
    card.shown = true;
    PlayUiSound(m_AudioClipOut);
    if (card.skin) {
        const SkinView after = card.skin->record;
        if (animate) card.skin->OnOpenCard(after, reward.pieces);
        else card.skin->OnUpdate(after, reward.pieces);
        return;
    }
    if (reward.owedId.empty()) return;
    if (!animate) {
        card.launched = true;
        Wallet(ctx_.player()).Settle(reward.owedId);
        return;
    }
    StartCoroutine(Fly(index));
}

engine::Task OpenChest::Fly(std::size_t index) {
    co_await engine::WaitSeconds(0.3);
    if (index >= mCards.size() || !opening) co_return;
    Card& card = mCards[index];
    const CardReward& reward = opening->cards[index];
    card.launched = true;
    if (reward.kind == RewardCardKind::Coins) Events::RequesCoinsColectionAnimation.Call(card.iconSpot, reward.amount, {});
    else Events::RequesGemsColectionAnimation.Call(card.iconSpot, reward.amount, {});
}

void OpenChest::RedeemFree(std::size_t index) {
    if (!opening || index + 1 != mCards.size()) return;
    auto life = LifeToken();
    Events::ShowUILoader.Call(true);
    // The offer, then the action on reward, then the action on failure.
    Events::RequestRewardedVideo.Call(
        "chest_free_card",
        [this, life, index] {
            Events::ShowUILoader.Call(false);
            if (life.expired() || !opening) return;
            Wallet wallet(ctx_.player());
            auto card = RedeemFreeCard(ctx_.player(), wallet, *ctx_.config, *opening, *ctx_.random);
            if (!card) return;
            Node* old = mCards[index].node;
            const Vec2 at = old->anchoredPosition;
            Node* parent = old->parent();
            old->Destroy();
            mCards[index] = MakeCard(*card, index);
            mCards[index].node->SetParent(parent, false);
            mCards[index].node->anchoredPosition = at;
            mCards[index].node->SetActive(true);
            PlayUiSound(m_AudioClipIn);
            Reveal(index, true);
            engine::DOPunchScale(mCards[index].node, {0.05f, 0.05f, 0}, 0.3f);
        },
        [] { Events::ShowUILoader.Call(false); });
    if (Events::RequestRewardedVideo.Count() == 0) Events::ShowUILoader.Call(false);
}

engine::Task OpenChest::Begin() {
    if (gotText) gotText->text = "";
    if (backButton) backButton->node()->SetActive(false);
    if (skipButton) skipButton->node()->SetActive(false);
    if (tapToContinue) tapToContinue->SetActive(false);
    if (glow) glow->SetActive(false);
    if (counter) counter->SetActive(false);
    Node* icon = chestIcon->node();
    icon->anchoredPosition = {0, -520};
    chestIcon->sprite = ChestArt(false);
    engine::DOPunchScale(icon, {0.1f, 0.1f, 0}, 0.3f)->SetEase(engine::Ease::OutBack);
    co_await engine::WaitSeconds(0.3);
    PlayUiSound(chestSound);
    co_await engine::WaitSeconds(0.5);
    chestIcon->sprite = ChestArt(true);
    co_await engine::WaitSeconds(0.05);
    if (glow) glow->SetActive(true);
    co_await engine::WaitSeconds(0.05);
    if (counter) counter->SetActive(true);
    if (counterText) counterText->text = std::to_string(std::min<std::size_t>(3, mCards.size()));
    co_await engine::WaitSeconds(0.5);
    if (!mCards.empty()) {
        mCards[0].node->SetActive(true);
        mCards[0].node->BringToFront();
        PlayUiSound(revealSound);
        Reveal(0, true);
        co_await engine::WaitSeconds(0.05);
        engine::DOPunchScale(mCards[0].node, {0.05f, 0.05f, 0}, 0.3f);
    }
    if (counterText) counterText->text = std::to_string(mCards.size() > 1 ? mCards.size() - 1 : 0);
    co_await engine::WaitSeconds(1);
    if (tapToContinue) tapToContinue->SetActive(true);
    if (skipButton) skipButton->node()->SetActive(true);
}

void OpenChest::TapToContinue() {
    if (!opening || !tapToContinue || !tapToContinue->activeSelf()) return;
    tapToContinue->SetActive(false);
    StopCoroutine(sequence_);
    if (currentCard + 1 >= static_cast<int>(mCards.size())) {
        if (skipButton) skipButton->node()->SetActive(false);
        sequence_ = StartCoroutine(ShowAll());
    } else {
        sequence_ = StartCoroutine(Next());
    }
}

engine::Task OpenChest::Next() {
    if (glow) glow->SetActive(false);
    chestIcon->sprite = ChestArt(false);
    co_await engine::WaitSeconds(0.1);
    chestIcon->sprite = ChestArt(true);
    if (glow) glow->SetActive(true);
    mCards[static_cast<std::size_t>(currentCard)].node->SetActive(false);
    ++currentCard;
    const int left = static_cast<int>(mCards.size()) - currentCard - 1;
    if (counter) counter->SetActive(left > 0);
    if (counterText) counterText->text = std::to_string(left);
    co_await engine::WaitSeconds(0.1);
    Card& card = mCards[static_cast<std::size_t>(currentCard)];
    card.node->SetActive(true);
    card.node->BringToFront();
    PlayUiSound(revealSound);
    co_await engine::WaitSeconds(0.05);
    Reveal(static_cast<std::size_t>(currentCard), true);
    engine::DOPunchScale(card.node, {0.05f, 0.05f, 0}, 0.3f);
    co_await engine::WaitSeconds(1);
    if (tapToContinue) tapToContinue->SetActive(true);
}

void OpenChest::Skip() {
    if (!opening) return;
    StopCoroutine(sequence_);
    if (tapToContinue) tapToContinue->SetActive(false);
    if (skipButton) skipButton->node()->SetActive(false);
    // Every card not shown yet is granted now, once, without its animation.
    for (std::size_t i = 0; i < mCards.size(); ++i) Reveal(i, false);
    sequence_ = StartCoroutine(ShowAll());
}

engine::Task OpenChest::ShowAll() {
    for (std::size_t i = 0; i < mCards.size(); ++i) Reveal(i, false);
    for (Card& c : mCards) c.node->SetActive(false);
    if (glow) glow->SetActive(false);
    if (counter) counter->SetActive(false);
    Node* icon = chestIcon->node();
    engine::DOAnchorPos(icon, {0, 560}, 0.6f)->SetEase(engine::Ease::OutBack);
    engine::DOScale(icon, 0.7f, 0.6f);
    co_await engine::WaitSeconds(0.5);
    if (gotText) gotText->text = "You Got:";
    co_await engine::WaitSeconds(0.5);
    const std::size_t n = mCards.size();
    const std::size_t firstRow = std::min<std::size_t>(3, n);
    for (std::size_t i = 0; i < n; ++i) {
        Card& c = mCards[i];
        c.node->SetParent(gridHolder, false);
        const bool top = i < firstRow;
        const std::size_t inRow = top ? firstRow : n - firstRow;
        const std::size_t k = top ? i : i - firstRow;
        const float x = (static_cast<float>(k) - (static_cast<float>(inRow) - 1) / 2) * (inRow > 3 ? 250.0f : 300.0f);
        c.node->anchoredPosition = {x, top ? 180.0f : -250.0f};
        const float scale = inRow > 3 ? 0.78f : 0.92f;
        c.node->localScale = {scale, scale, 1};
        c.node->SetActive(true);
        engine::DOPunchScale(c.node, {0.05f, 0.05f, 0}, 0.3f);
        PlayUiSound(m_AudioClipOut);
        co_await engine::WaitSeconds(0.5);
    }
    if (backButton) backButton->node()->SetActive(true);
    if (tapToContinue) tapToContinue->SetActive(false);
    if (skipButton) skipButton->node()->SetActive(false);
}

void OpenChest::Back() {
    StopCoroutine(sequence_);
    // Rewards never shown (the opening closed early) are paid now; shown ones paid themselves.
    if (opening)
        for (std::size_t i = 0; i < mCards.size() && i < opening->cards.size(); ++i)
            if (!mCards[i].launched && !opening->cards[i].owedId.empty())
                Wallet(ctx_.player()).Settle(opening->cards[i].owedId);
    for (Card& c : mCards) c.node->Destroy();
    mCards.clear();
    opening.reset();
    busy_ = false;
    chestIcon->node()->localScale = {1, 1, 1};
    Hide();
    Events::RequestChestsUpdate.Call();
}

OpenChest* BuildOpenChestPopup(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    Node* root = canvas->AddChild("OpenChest")->Stretch();
    root->AddComponent<engine::Image>()->color = theme.Color("bgDeep").WithAlpha(0.94f);
    auto* popup = root->AddComponent<OpenChest>(context);
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    // A tap anywhere shows the next card.
    auto* tap = root->AddComponent<engine::Button>();
    tap->pressedScale = 1;
    tap->AddListener([popup] { popup->TapToContinue(); });

    popup->glow = AddImage(root, "Glow", kStar, {0, 60}, {760, 760}, engine::Color{1, 0.85f, 0.4f, 0.25f})->node();
    popup->chestIcon = AddImage(root, "ChestIcon", "", {0, -520}, {380, 380});
    popup->gotText = Line(root, "GotText", "", 72, theme.Color("accent"), FontRole::Display, {0, 420}, {900, 100});
    popup->cardHolder = root->AddChild("Cards")->SetRect({0, 60}, {1000, 800});
    popup->gridHolder = root->AddChild("AllCards")->SetRect({0, -40}, {1040, 1000});
    auto* counter = AddImage(root, "Counter", art::kButtonRound, {150, -390}, {110, 110});
    popup->counter = counter->node();
    popup->counterText = Line(counter->node(), "Count", "", 50, theme.Color("textLight"), FontRole::Display, {0, 3},
                              {90, 70});
    popup->tapToContinue = Line(root, "TapToContinue", "TAP TO CONTINUE", 40, theme.Color("textMuted"),
                                FontRole::Display, {0, -790}, {800, 60})
                               ->node();
    popup->skipButton = AddButton(root, "Skip", "SKIP", ButtonStyle::Secondary, {390, 680}, {220, 110});
    popup->skipButton->AddListener([popup] { popup->Skip(); });
    popup->backButton = AddButton(root, "Back", "COLLECT", ButtonStyle::Primary, {0, -720}, {520, 150});
    popup->backButton->AddListener([popup] { popup->Back(); });
    root->SetActive(false);
    return popup;
}

}  // namespace ludo
