#include "game/economy/screens/ChestInfoPopup.h"

#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
std::string Wait(const ChestRemaining& left) {
    std::string text = RunningTimerText(left);
    text.erase(text.find("  "), 1);
    return "Unlocked in : " + text;
}
}  // namespace

void SloteInfoPopUp::Subscribe() {
    Events::RequestInfoChest += ludo::Event<const Chest&>::Bind(this, &SloteInfoPopUp::OnShow);
}
void SloteInfoPopUp::Unsubscribe() {
    Events::RequestInfoChest -= ludo::Event<const Chest&>::Bind(this, &SloteInfoPopUp::OnShow);
}

void SloteInfoPopUp::OnShow(const Chest& shown) {
    chest = shown;
    AnimateShow();
}

void SloteInfoPopUp::OnStartShowing() { Display(); }

void SloteInfoPopUp::OnFinishHiding() { StopCoroutine(timer_); }

void SloteInfoPopUp::Display() {
    StopCoroutine(timer_);
    if (!chest) return;
    if (auto held = HeldChest(ctx_.player(), chest->mId)) chest = *held;
    const ChestRemaining left = RemainingTime(ctx_.player(), *chest, *ctx_.clock);
    for (engine::Button* b : {startUnlock, skipTime, parallelUnlock, openByGems, open})
        if (b) b->node()->SetActive(false);
    if (noParallel) noParallel->SetActive(false);
    if (ctx_.config && icon)
        for (const Chest& t : ctx_.config->mChests)
            if (t.mType == chest->mType) icon->sprite = Art(t.mIcon.name);
    if (coinsRow) coinsRow->SetActive(chest->mCoins > 0);
    if (gemsRow) gemsRow->SetActive(chest->mGmes > 0);
    if (piecesRow) piecesRow->SetActive(chest->mPieces > 0);
    if (nameText) nameText->text = chest->mName;
    if (coinsText) coinsText->text = "Up to " + CurrencyController::FormatCounter(chest->mCoins);
    if (gemsText) gemsText->text = "Up to " + CurrencyController::FormatCounter(chest->mGmes);
    if (piecesText) piecesText->text = "x3-" + std::to_string(chest->mPieces) + " Pieces";
    if (openByGemsPrice) openByGemsPrice->text = std::to_string(chest->UnLockGems);
    if (skipTime)
        if (auto* label = skipTime->node()->Find("Label")) label->GetComponent<engine::Text>()->text = SkipTimeLabel(left);
    switch (chest->mState) {
        case kChestUnlocking:
            if (skipTime) skipTime->node()->SetActive(true);
            if (openByGems) openByGems->node()->SetActive(true);
            timer_ = StartCoroutine(Timer());
            break;
        case kChestLocked: {
            if (openByGems) openByGems->node()->SetActive(true);
            const int unlocking = CountUnlocking(ctx_.player().ChestList(), chest->mId);
            if (unlocking >= 2) {
                if (timerText) timerText->text = "More than one chests are currently being unlocked!";
                if (noParallel) noParallel->SetActive(true);
            } else if (unlocking == 1) {
                if (timerText) timerText->text = "Another chest is currently being unlocked!";
                if (parallelUnlock) parallelUnlock->node()->SetActive(true);
            } else {
                if (timerText) timerText->text = Wait(left);
                if (startUnlock) startUnlock->node()->SetActive(true);
            }
            break;
        }
        default:
            if (timerText) timerText->text = "Ready to Open";
            if (open) open->node()->SetActive(true);
            break;
    }
    Events::RequestChestsUpdate.Call();
}

engine::Task SloteInfoPopUp::Timer() {
    co_await engine::WaitRealSeconds(0.01);
    while (chest) {
        const ChestRemaining left = RemainingTime(ctx_.player(), *chest, *ctx_.clock);
        if (left.done() || chest->mState == kChestReady) {
            if (timerText) timerText->text = "Ready to Open";
            MarkReadyWhenDone(ctx_.player(), *chest, *ctx_.clock);
            if (skipTime) skipTime->node()->SetActive(false);
            if (openByGems) openByGems->node()->SetActive(false);
            if (open) open->node()->SetActive(true);
            Events::RequestChestsUpdate.Call();
            co_return;
        }
        if (timerText) timerText->text = Wait(left);
        co_await engine::WaitRealSeconds(1);
    }
}

engine::Task SloteInfoPopUp::After(double seconds, std::function<void()> step) {
    co_await engine::WaitRealSeconds(seconds);
    step();
}

void SloteInfoPopUp::RequestAd(std::function<void()> reward) {
    // The ad controller takes RequestRewardedVideo; without one nothing is shown and nothing given.
    Events::ShowUILoader.Call(true);
    auto life = LifeToken();
    // The offer, then the action on reward, then the action on failure.
    Events::RequestRewardedVideo.Call(
        "chest",
        [life, reward = std::move(reward)] {
            Events::ShowUILoader.Call(false);
            if (!life.expired()) reward();
        },
        [] { Events::ShowUILoader.Call(false); });
    if (Events::RequestRewardedVideo.Count() == 0) Events::ShowUILoader.Call(false);
}

void SloteInfoPopUp::StartUnlock() {
    if (!chest) return;
    ludo::StartUnlock(ctx_.player(), *chest, *ctx_.clock);
    Display();
}

void SloteInfoPopUp::ParallelUnlock() {
    if (!chest) return;
    if (parallelUnlock) parallelUnlock->node()->SetActive(false);
    RequestAd([this] {
        if (!chest || !ludo::StartUnlock(ctx_.player(), *chest, *ctx_.clock, true)) return;
        StartCoroutine(After(1, [this] { Display(); }));
    });
}

void SloteInfoPopUp::SkipTime() {
    if (!chest) return;
    RequestAd([this] {
        if (!chest) return;
        const bool ready = ludo::SkipTime(ctx_.player(), *chest, *ctx_.clock);
        StartCoroutine(After(1, [this] { Display(); }));
        if (ready) StartCoroutine(After(1.2, [this] { Open(); }));
    });
}

void SloteInfoPopUp::OpenByGems() {
    if (!chest) return;
    Wallet wallet(ctx_.player());
    switch (ludo::OpenByGems(ctx_.player(), wallet, *chest)) {
        case GemOpen::NotEnoughGems:
            Events::RequestNotEnoughGemsPopup.Call("500", "200", [] { Events::RequestShop.Call(); });
            return;
        case GemOpen::NotHeld:
            AnimateHide();
            return;
        case GemOpen::Opened:
            AnimateHide();
            Events::RequestOpenChest.Call(*chest);
            return;
    }
}

void SloteInfoPopUp::Open() {
    if (!chest) return;
    const Chest shown = *chest;
    AnimateHide();
    Events::RequestOpenChest.Call(shown);
}

void SloteInfoPopUp::Close() {
    AnimateHide();
    Events::RequestChestsUpdate.Call();
}

SloteInfoPopUp* BuildChestInfoPopup(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{920, 1240};
    PopupLayout layout = BuildPopupLayout(canvas, "ChestInfo", frameSize);
    auto* popup = layout.root->AddComponent<SloteInfoPopUp>(context);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    popup->nameText = layout.title;
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;

    popup->icon = AddImage(frame, "Icon", "", {0, 370}, {300, 300});
    Node* rewards = Panel(frame, "Rewards", {0, 60}, {800, 300})->node();
    auto row = [&](const char* name, const char* iconFile, float y, engine::Text** text) {
        Node* r = rewards->AddChild(name)->SetRect({0, y}, {740, 90});
        AddImage(r, "Icon", iconFile, {-300, 0}, {76, 76});
        *text = Line(r, "Text", "", 42, theme.Color("textLight"), FontRole::Display, {50, 2}, {600, 70});
        (*text)->align = engine::TextAlign::Left;
        return r;
    };
    popup->coinsRow = row("Coins", kCoin, 90, &popup->coinsText);
    popup->gemsRow = row("Gems", kGem, 0, &popup->gemsText);
    popup->piecesRow = row("Pieces", "art/ui/icon_dice.svg", -90, &popup->piecesText);
    popup->timerText = AddLabel(frame, "Timer", "", 38, theme.Color("textDark"), FontRole::Bold, {0, -170}, {820, 110});

    const Vec2 wide{380, 130};
    popup->startUnlock = AddButton(frame, "StartUnlock", "START UNLOCK", ButtonStyle::Primary, {-200, -350}, wide);
    popup->startUnlock->AddListener([popup] { popup->StartUnlock(); });
    popup->parallelUnlock = AddButton(frame, "ParallelUnlock", "UNLOCK TOO", ButtonStyle::Primary, {-200, -350}, wide);
    for (const char* part : {"Label", "LabelShadow"}) popup->parallelUnlock->node()->Find(part)->anchoredPosition.x += 30;
    AddImage(popup->parallelUnlock->node(), "Ad", kPlay, {-140, 5}, {52, 52});
    popup->parallelUnlock->AddListener([popup] { popup->ParallelUnlock(); });
    popup->skipTime = AddButton(frame, "SkipTime", "Skip Remaining Time", ButtonStyle::Secondary, {-200, -350}, wide);
    popup->skipTime->node()->Find("Label")->GetComponent<engine::Text>()->fontSize = 30;
    popup->skipTime->node()->Find("LabelShadow")->SetActive(false);
    popup->skipTime->node()->Find("Label")->anchoredPosition.x += 28;
    popup->skipTime->node()->Find("Label")->sizeDelta.x -= 60;
    AddImage(popup->skipTime->node(), "Ad", kPlay, {-150, 5}, {46, 46});
    popup->skipTime->AddListener([popup] { popup->SkipTime(); });
    popup->noParallel = Line(frame, "NoParallel", "Wait for a chest to open", 32, theme.Color("textOnLight"),
                             FontRole::Bold, {-200, -350}, {380, 60})
                            ->node();
    popup->openByGems = AddButton(frame, "OpenByGems", "OPEN", ButtonStyle::Secondary, {200, -350}, wide);
    for (const char* part : {"Label", "LabelShadow"}) {
        Node* n = popup->openByGems->node()->Find(part);
        n->anchoredPosition.x -= 60;
    }
    AddImage(popup->openByGems->node(), "Gem", kGem, {50, 5}, {64, 64});
    popup->openByGemsPrice = Line(popup->openByGems->node(), "Price", "", 44, theme.Color("textLight"),
                                  FontRole::Display, {125, 5}, {90, 60});
    popup->openByGems->AddListener([popup] { popup->OpenByGems(); });
    popup->open = AddButton(frame, "Open", "OPEN", ButtonStyle::Primary, {0, -350}, {460, 140});
    popup->open->AddListener([popup] { popup->Open(); });
    CloseButton(frame, frameSize)->AddListener([popup] { popup->Close(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
