#include "game/economy/screens/FreeRewardsPopup.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

void FreeRewardsPopup::Subscribe() { Events::RequestFreeRewards += ludo::Event<>::Bind(this, &FreeRewardsPopup::OnShow); }
void FreeRewardsPopup::Unsubscribe() { Events::RequestFreeRewards -= ludo::Event<>::Bind(this, &FreeRewardsPopup::OnShow); }

void FreeRewardsPopup::OnShow() {
    if (ctx_.config) AnimateShow();
}

void FreeRewardsPopup::OnClose() {
    if (backButton && !backButton->activeSelf()) return;  // a reward is being paid
    AnimateHide();
}

void FreeRewardsPopup::OnStartShowing() {
    if (!ctx_.config) return;
    if (nextResetRewardTimerText) nextResetRewardTimerText->text = "";
    FreeRewards rules = Rules();
    for (int i = 0; i < kRows; ++i)
        if (mRewardTexts[static_cast<std::size_t>(i)])
            mRewardTexts[static_cast<std::size_t>(i)]->text =
                std::to_string(i == 0 ? rules.GiftAmount() : rules.StepAmount(i));
    ShowBack();
    Display();
}

void FreeRewardsPopup::Display() {
    FreeRewards rules = Rules();
    mCurrentReward = rules.CurrentStep();
    const int c = mCurrentReward;
    for (int i = 1; i < kRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (mActives[k]) mActives[k]->SetActive(IsAdCoinsEnabled && i == c);
        if (mOverlays[k]) mOverlays[k]->SetActive(i > c);
        if (mDone[k]) mDone[k]->SetActive(i < c);
    }
    const bool collectable = IsFreeCoinsEnabled && rules.GiftCollectable();
    if (mActives[0]) mActives[0]->SetActive(collectable);
    if (mOverlays[0]) mOverlays[0]->SetActive(!collectable);
    if (nextFreeRewardTimerText) nextFreeRewardTimerText->text = collectable ? "-----" : HmsText(rules.TimeToGift());
    if (nextResetRewardTimerText) {
        const RewardWait w = rules.TimeToReset();
        nextResetRewardTimerText->text = "RESET IN: " + TwoDigits(w.hours) + " HOURS " + TwoDigits(w.minutes) +
                                         " MINUTES  " + TwoDigits(w.seconds) + " SECONDS";
    }
}

void FreeRewardsPopup::Update() {
    if (ctx_.config) Display();
}

void FreeRewardsPopup::OnCollectCoins() {
    if (!ctx_.config || !IsFreeCoinsEnabled) return;
    auto gift = Rules().CollectGift();
    if (!gift) return;
    if (backButton) backButton->SetActive(false);
    auto life = LifeToken();
    auto done = [this, life] {
        if (!life.expired()) ShowBack();
    };
    if (Events::RequesCoinsColectionAnimation.Count() == 0) {
        Wallet(ctx_.player()).Settle(gift->id);
        done();
    } else {
        Events::RequesCoinsColectionAnimation.Call(mCoins[0], gift->amount, done);
    }
    Events::RequestUpdateUI.Call();
    Display();
}

void FreeRewardsPopup::OnRewardedAd() {
    if (!ctx_.config || !IsAdCoinsEnabled || waitingForAd_ || Rules().LadderUsedUp()) return;
    const int step = Rules().CurrentStep();
    if (backButton) backButton->SetActive(false);
    waitingForAd_ = true;
    auto life = LifeToken();
    auto used = std::make_shared<bool>(false);
    Events::RequestRewardedVideo.Call(
        "<color=yellow>" + std::to_string(Rules().StepAmount(step)) + "</color> free coins.",
        [this, life, used] {
            if (*used || life.expired()) return;
            *used = true;
            waitingForAd_ = false;
            // Owed and the step moved on in one save at once; the coins fly a second later.
            auto reward = Rules().RewardAdStep();
            Display();
            if (!reward) return ShowBack();
            const int row = Rules().CurrentStep() - 1;
            Node* from = mCoins[static_cast<std::size_t>(std::clamp(row, 1, kRows - 1))];
            DelayAction(
                1.0f,
                [this, life, reward, from] {
                    if (life.expired()) return;
                    if (Events::RequesCoinsColectionAnimation.Count() == 0) {
                        Wallet(ctx_.player()).Settle(reward->id);
                        ShowBack();
                        return;
                    }
                    Events::RequesCoinsColectionAnimation.Call(from, reward->amount, [this, life] {
                        if (!life.expired()) ShowBack();
                    });
                },
                true);
        },
        [this, life, used] {
            if (*used || life.expired()) return;
            *used = true;
            waitingForAd_ = false;
            ShowBack();
        });
    if (Events::RequestRewardedVideo.Count() == 0) {
        waitingForAd_ = false;
        ShowBack();
    }
}

FreeRewardsPopup* BuildFreeRewardsPopup(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    const Vec2 size{920, 1460};
    PopupLayout layout = BuildPopupLayout(canvas, "FreeRewards", size);
    auto* popup = layout.root->AddComponent<FreeRewardsPopup>(context);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = "FREE COINS";
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;

    // The gift: a large row of its own.
    auto* giftPanel = Panel(frame, "Gift", {0, 470}, {800, 250});
    Node* gift = giftPanel->node();
    AddImage(gift, "Icon", "art/rewards/icon_gift.svg", {-290, 10}, {150, 150});
    Line(gift, "Caption", "FREE GIFT", 34, theme.Color("textMuted"), FontRole::Display, {-60, 62}, {300, 50})->align =
        engine::TextAlign::Left;
    popup->mCoins[0] = AddImage(gift, "Coin", kCoin, {-180, -18}, {70, 70})->node();
    popup->mRewardTexts[0] = Line(gift, "Amount", "", 64, theme.Color("textGold"), FontRole::Display, {-30, -16}, {220, 80});
    popup->mRewardTexts[0]->align = engine::TextAlign::Left;
    auto* collect = AddButton(gift, "Collect", "COLLECT", ButtonStyle::Primary, {230, -8}, {280, 120});
    collect->AddListener([popup] { popup->OnCollectCoins(); });
    popup->mActives[0] = collect->node();
    Node* wait = gift->AddChild("Wait")->SetRect({230, -8}, {300, 120});
    AddImage(wait, "Clock", kTimer, {-110, 0}, {56, 56});
    popup->nextFreeRewardTimerText = Line(wait, "Timer", "", 38, theme.Color("textLight"), FontRole::Display, {30, 0}, {230, 60});
    popup->mOverlays[0] = wait;

    Line(frame, "LadderTitle", "WATCH A VIDEO, EARN MORE", 38, theme.Color("textOnLight"), FontRole::Display, {0, 300},
         {820, 60});
    for (int i = 1; i < FreeRewardsPopup::kRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float y = 190 - 150.0f * static_cast<float>(i - 1);
        Node* row = Panel(frame, "Step" + std::to_string(i), {0, y}, {800, 136})->node();
        auto* number = AddImage(row, "Number", art::kButtonRound, {-330, 0}, {92, 92});
        Line(number->node(), "N", std::to_string(i), 42, theme.Color("textLight"), FontRole::Display, {0, 4}, {70, 60});
        popup->mCoins[k] = AddImage(row, "Coin", kCoin, {-220, 0}, {72, 72})->node();
        popup->mRewardTexts[k] = Line(row, "Amount", "", 56, theme.Color("textGold"), FontRole::Display, {-60, 2}, {220, 76});
        popup->mRewardTexts[k]->align = engine::TextAlign::Left;
        auto* watch = AddButton(row, "Watch", "", ButtonStyle::Primary, {240, 0}, {260, 110});
        AddImage(watch->node(), "Play", kPlay, {-72, 4}, {54, 54});
        Line(watch->node(), "Text", "WATCH", 38, theme.Color("textLight"), FontRole::Display, {24, 6}, {150, 60});
        for (const char* part : {"Label", "LabelShadow"})
            if (Node* n = watch->node()->Find(part)) n->SetActive(false);
        watch->AddListener([popup] { popup->OnRewardedAd(); });
        popup->mActives[k] = watch->node();
        Node* locked = row->AddChild("Locked")->SetRect({240, 0}, {260, 110});
        AddImage(locked, "Lock", kLock, {0, 0}, {70, 70});
        popup->mOverlays[k] = locked;
        Node* done = row->AddChild("Done")->SetRect({240, 0}, {260, 110});
        AddImage(done, "Check", "art/rewards/icon_check.svg", {-70, 0}, {70, 70});
        Line(done, "Text", "DONE", 36, theme.Color("success"), FontRole::Display, {30, 2}, {140, 60});
        popup->mDone[k] = done;
    }
    popup->nextResetRewardTimerText =
        Line(frame, "Reset", "", 30, theme.Color("textOnLight"), FontRole::Bold, {0, -560}, {820, 50});
    popup->backButton = CloseButton(frame, size)->node();
    popup->backButton->GetComponent<engine::Button>()->AddListener([popup] { popup->OnClose(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
