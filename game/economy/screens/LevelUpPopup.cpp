#include "game/economy/screens/LevelUpPopup.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/UiSound.h"
#include "game/economy/Levels.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

void LevelUp::Subscribe() {
    if (!wallet) Events::RequestLevelUp += ludo::Event<Action>::Bind(this, &LevelUp::OnShow);
}
void LevelUp::Unsubscribe() { Events::RequestLevelUp -= ludo::Event<Action>::Bind(this, &LevelUp::OnShow); }

void LevelUp::OnShow(Action continuation) {
    OnComplete = std::move(continuation);
    AnimateShow();
}

void LevelUp::OnStartShowing() {
    PlayerData& player = ctx_.player();
    std::string chestName = "Wooden Chest";
    if (ctx_.config)
        for (const Chest& t : ctx_.config->mChests)
            if (t.mType == kLevelUpChestKind) chestName = t.mName;
    if (levelText) levelText->text = std::to_string(player.PlayerLevel());
    if (coinsText) coinsText->text = std::to_string(kLevelUpCoins);
    if (gmesText) gmesText->text = std::to_string(kLevelUpGems);
    if (chestlText) chestlText->text = "1x " + chestName;
    for (Node* n : {levelUp, mCoinsReward, mGemReward, mChestReward, chestPopup, mRewards})
        if (n) n->SetActive(false);
    PlayUiSound(m_AudioClipLvlUp);
    coinsLaunched_ = gemsLaunched_ = false;
    StopCoroutine(steps_);
    steps_ = StartCoroutine(Steps());
}

engine::Task LevelUp::Steps() {
    engine::DOPunchScale(levelUpText, {0.2f, 0.2f, 0}, 0.2f, 10, 1);
    co_await engine::WaitSeconds(0.2);
    levelUp->localScale = {0.5f, 0.5f, 1};
    levelUp->SetActive(true);
    engine::DOScale(levelUp, 1.0f, 0.4f)->SetEase(engine::Ease::OutBack);
    co_await engine::WaitSeconds(0.6);
    mRewards->SetActive(true);
    engine::DOPunchPosition(mRewards, {0, -40, 0}, 0.5f)->SetEase(engine::Ease::InOutBack);
    PlayUiSound(m_AudioClipOut);
    co_await engine::WaitSeconds(0.6);

    co_await engine::WaitSeconds(0.1);
    mCoinsReward->SetActive(true);
    engine::DOPunchScale(mCoinsReward, {0.15f, 0.15f, 0}, 0.5f)->SetEase(engine::Ease::InOutBack);
    PlayUiSound(m_AudioClipCoin);
    co_await engine::WaitSeconds(0.5);
    coinsLaunched_ = true;
    if (wallet) wallet->CoinsCollection(collectedCoinPosition, kLevelUpCoins, {});
    else Events::RequesCoinsColectionAnimation.Call(collectedCoinPosition, kLevelUpCoins, {});
    co_await engine::WaitSeconds(1.5);
    mGemReward->SetActive(true);
    engine::DOPunchScale(mGemReward, {0.15f, 0.15f, 0}, 0.5f)->SetEase(engine::Ease::InOutBack);
    PlayUiSound(m_AudioClipGem);
    co_await engine::WaitSeconds(0.5);
    gemsLaunched_ = true;
    if (wallet) wallet->GemsCollection(collectedGemPosition, kLevelUpGems, {});
    else Events::RequesGemsColectionAnimation.Call(collectedGemPosition, kLevelUpGems, {});
    co_await engine::WaitSeconds(1.5);
    mChestReward->SetActive(true);
    PlayUiSound(m_AudioClipChest);
    co_await engine::WaitSeconds(0.5);
    chestPopup->localScale = {0.25f, 0.25f, 1};
    chestPopup->anchoredPosition = {0, 0};
    chestPopup->SetActive(true);
    engine::DOScale(chestPopup, 1.0f, 1)->SetEase(engine::Ease::OutBack);
    engine::DOAnchorPos(chestPopup, {-270, -700}, 1)->SetEase(engine::Ease::OutBack);
    Events::RequestChestsUpdate.Call();  // the slots show the chest it flies to
    co_await engine::WaitSeconds(1.5);
    engine::DOScale(chestPopup, 0.25f, 0.5f)->SetEase(engine::Ease::InBack);
    auto life = LifeToken();
    engine::DOAnchorPos(chestPopup, {0, 0}, 0.5f)->SetEase(engine::Ease::InBack)->OnComplete([this, life] {
        if (!life.expired()) chestPopup->SetActive(false);
    });
    co_await engine::WaitSeconds(2);
    Close();
}

void LevelUp::Close() {
    StopCoroutine(steps_);
    // Rewards whose flights did not start (closed early) are paid here; nothing is paid twice.
    const std::string level = std::to_string(ctx_.player().PlayerLevel());
    Wallet owed(ctx_.player());
    if (!coinsLaunched_) owed.Settle("LEVEL-" + level + "-COINS");
    if (!gemsLaunched_) owed.Settle("LEVEL-" + level + "-GEMS");
    coinsLaunched_ = gemsLaunched_ = true;
    auto next = std::move(OnComplete);
    OnComplete = nullptr;
    // The screens below show the new level (the menu's player card, a profile).
    Events::RequestUpdateUI.Call();
    if (next) next();
    AnimateHide();
}

LevelUp* BuildLevelUpPopup(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{900, 1180};
    PopupLayout layout = BuildPopupLayout(canvas, "LevelUp", frameSize);
    auto* popup = layout.root->AddComponent<LevelUp>(context);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = "LEVEL UP!";
    popup->levelUpText = layout.title->node();
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;

    popup->levelUp = frame->AddChild("Badge")->SetRect({0, 300}, {320, 320});
    AddImage(popup->levelUp, "Glow", kStar, {0, 0}, {420, 420}, engine::Color{1, 0.85f, 0.35f, 0.35f});
    AddImage(popup->levelUp, "Star", kStar, {0, 0}, {300, 300});
    popup->levelText = Line(popup->levelUp, "Level", "", 110, theme.Color("textLight"), FontRole::Display, {0, -6},
                            {200, 130});
    Line(frame, "Reached", "NEW LEVEL REACHED", 40, theme.Color("textOnLight"), FontRole::Display, {0, 100},
         {800, 60});

    popup->mRewards = Panel(frame, "Rewards", {0, -210}, {760, 480})->node();
    auto row = [&](const char* name, const char* iconFile, float y, engine::Text** text, Node** spot) {
        Node* r = popup->mRewards->AddChild(name)->SetRect({0, y}, {700, 130});
        Node* icon = AddImage(r, "Icon", iconFile, {-240, 0}, {110, 110})->node();
        if (spot) *spot = icon;
        *text = Line(r, "Text", "", 60, theme.Color("textGold"), FontRole::Display, {70, 2}, {460, 90});
        (*text)->align = engine::TextAlign::Left;
        return r;
    };
    popup->mCoinsReward = row("Coins", kCoin, 145, &popup->coinsText, &popup->collectedCoinPosition);
    popup->mGemReward = row("Gems", kGem, 0, &popup->gmesText, &popup->collectedGemPosition);
    popup->mChestReward = row("Chest", "art/chests/wooden.svg", -145, &popup->chestlText, nullptr);
    popup->chestlText->fontSize = 48;
    popup->chestPopup = AddImage(popup->mChestReward, "Flying", "art/chests/wooden.svg", {0, 0}, {220, 220})->node();
    popup->chestPopup->SetActive(false);
    CloseButton(frame, frameSize)->AddListener([popup] { popup->Close(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
