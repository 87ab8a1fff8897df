#include "game/economy/screens/SkinCard.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/UiSound.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

SkinView SkinView::Of(const Dice& dice) {
    SkinView v;
    v.kind = SkinKind::Dice;
    v.id = dice.id;
    v.mName = dice.mName;
    v.icon = dice.mIcon.name.empty() ? "" : Art(dice.mIcon.name);
    v.tier = ToInt(dice.mType);
    v.mPiecesCount = dice.mPiecesCount;
    v.mPieces = dice.mPieces;
    for (const DiceSide& side : dice.mSides) v.probabilities.push_back(side.Probability);
    v.price = dice.mPiecesPrice();
    return v;
}

SkinView SkinView::Of(const Pawn& pawn) {
    SkinView v;
    v.kind = SkinKind::Pawn;
    v.id = pawn.id;
    v.mName = pawn.mName;
    v.icon = pawn.mIcon.name.empty() ? "" : Art(pawn.mIcon.name);
    v.tier = ToInt(pawn.mType);
    v.mPiecesCount = pawn.mPiecesCount;
    v.mPieces = pawn.mPieces;
    v.price = pawn.mPiecesPrice();
    return v;
}

void SkinCard::OnCreate(const SkinView& view, bool inUse) {
    record = view;
    isSelected = inUse;
    Refresh();
}

void SkinCard::Refresh() {
    isLocked = record.locked();
    if (nameText) nameText->text = record.mName;
    if (icon) {
        icon->sprite = record.icon;
        icon->color = isLocked ? engine::Color{0.55f, 0.52f, 0.72f, 1} : engine::Color{};
    }
    if (selected) selected->SetActive(isSelected);
    if (face) face->color = isSelected ? engine::Color{1.0f, 0.86f, 0.55f, 1} : engine::Color{};
    const float fraction = record.mPieces > 0 ? static_cast<float>(record.progress()) / record.mPieces : 0;
    const std::string progress = std::to_string(record.progress()) + "/" + std::to_string(record.mPieces);
    if (lockedView) lockedView->SetActive(isLocked);
    if (unlockedView) unlockedView->SetActive(!isLocked);
    if (lockedFill) economy_art::SetBar(lockedFill, fraction);
    if (unlockedFill) economy_art::SetBar(unlockedFill, fraction);
    if (lockedText) lockedText->text = progress;
    if (unlockedText) unlockedText->text = progress;
    if (copiesText) copiesText->text = "x" + std::to_string(record.copies());
    if (copiesText) copiesText->node()->SetActive(!isLocked);
    if (unlockEffect) unlockEffect->SetActive(false);
    for (std::size_t i = 0; i < rollProbabilities.size(); ++i) {
        const float p = i < record.probabilities.size() ? record.probabilities[i] / 100.0f : 1.0f;
        economy_art::SetBar(rollProbabilities[i], p);
    }
}

void SkinCard::OnOpenCard(const SkinView& after, int gained) {
    SkinView before = after;
    before.mPiecesCount = std::max(0, after.mPiecesCount - gained);
    record = before;
    Refresh();
    if (piecesBadge) piecesBadge->SetActive(false);
    StartCoroutine(Gain(after, gained));
}

engine::Task SkinCard::Gain(SkinView after, int gained) {
    co_await engine::WaitSeconds(0.2);
    Refresh();
    co_await engine::WaitSeconds(0.5);
    if (piecesBadge) piecesBadge->SetActive(true);
    if (piecesBadgeText) piecesBadgeText->text = std::to_string(gained) + "x";
    const bool wasLocked = isLocked;
    record = after;
    if (wasLocked && !record.locked()) {
        Refresh();
        PlayUiSound(unlockSound);
        ++unlockEffectsPlayed;
        if (unlockEffect) unlockEffect->SetActive(true);
        auto life = LifeToken();
        engine::DOPunchScale(node(), {0.1f, 0.1f, 0}, 0.3f)->SetEase(engine::Ease::OutBack)->OnComplete([this, life] {
            if (!life.expired()) Refresh();
        });
    } else {
        Refresh();
    }
}

void SkinCard::OnUpdate(const SkinView& after, int gained) {
    record = after;
    Refresh();
    if (piecesBadge) piecesBadge->SetActive(true);
    if (piecesBadgeText) piecesBadgeText->text = std::to_string(gained) + "x";
}

SkinCard* BuildSkinCard(Node* parent, const std::string& name, SkinKind kind, Vec2 position) {
    const Theme& theme = Theme::Current();
    const Vec2 size{300, 400};
    Node* n = parent->AddChild(name)->SetRect(position, size);
    auto* bg = n->AddComponent<engine::Image>(art::kPanel);
    SetBorder(bg, 48, 48, 48, 48);
    SkinCard* card = kind == SkinKind::Dice ? static_cast<SkinCard*>(n->AddComponent<DiceCard>())
                                            : static_cast<SkinCard*>(n->AddComponent<PawnCard>());
    auto* button = n->AddComponent<engine::Button>();
    button->clickSound = art::kClickSound;
    button->pressedScale = 0.97f;
    button->AddListener([card] {
        if (card->onTap) card->onTap();
    });

    // The one in use wears a gold face and a badge.
    card->face = bg;
    auto* inUse = AddImage(n, "Selected", art::kButtonPrimary, {0, 196}, {170, 58});
    SetBorder(inUse, 26, 26, 20, 24);
    Line(inUse->node(), "Label", "IN USE", 28, theme.Color("textLight"), FontRole::Display, {0, 3}, {150, 50});
    card->selected = inUse->node();

    card->nameText = Line(n, "Name", "", 34, theme.Color("textLight"), FontRole::Display, {0, 140}, {270, 50});
    card->icon = AddImage(n, "Icon", "", {0, 30}, kind == SkinKind::Dice ? Vec2{150, 150} : Vec2{128, 160});
    card->unlockEffect = AddImage(n, "UnlockEffect", kStar, {0, 30}, {250, 250})->node();
    card->unlockEffect->SendToBack();
    card->unlockEffect->SetActive(false);
    card->unlockEffect->SetSiblingIndex(1);

    if (kind == SkinKind::Dice) {
        Node* bars = n->AddChild("Probabilities")->SetRect({0, -72}, {240, 14});
        for (int i = 0; i < 6; ++i)
            card->rollProbabilities.push_back(Bar(bars, "Face" + std::to_string(i + 1), {-100.0f + 40 * i, 0}, {34, 12}, 1));
    }

    // Locked: the bar towards the first copy, with a lock; unlocked: the bar towards the next copy.
    card->lockedView = n->AddChild("Locked")->SetRect({0, -130}, {280, 80});
    AddImage(card->lockedView, "Lock", kLock, {-112, 0}, {52, 52});
    card->lockedFill = Bar(card->lockedView, "Bar", {22, 0}, {200, 34}, 0);
    card->lockedText = Line(card->lockedView, "Progress", "", 26, theme.Color("textLight"), FontRole::Bold, {22, 1},
                            {200, 34});
    card->unlockedView = n->AddChild("Unlocked")->SetRect({0, -130}, {280, 80});
    card->unlockedFill = Bar(card->unlockedView, "Bar", {-30, 0}, {190, 34}, 0);
    card->unlockedText = Line(card->unlockedView, "Progress", "", 26, theme.Color("textLight"), FontRole::Bold,
                              {-30, 1}, {190, 34});
    card->copiesText = Line(card->unlockedView, "Copies", "", 32, theme.Color("textGold"), FontRole::Display, {100, 2},
                            {70, 44});

    auto* badge = AddImage(n, "Gained", art::kButtonRound, {112, 162}, {96, 96});
    card->piecesBadge = badge->node();
    card->piecesBadgeText = Line(badge->node(), "Text", "", 34, theme.Color("textGold"), FontRole::Display, {0, 2},
                                 {80, 50});
    card->piecesBadge->SetActive(false);
    return card;
}

}  // namespace ludo
