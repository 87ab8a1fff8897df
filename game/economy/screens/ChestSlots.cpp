#include "game/economy/screens/ChestSlots.h"

#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
std::string ChestIcon(const EconomyContext& ctx, int kind, bool open) {
    if (ctx.config)
        for (const Chest& t : ctx.config->mChests)
            if (t.mType == kind) {
                if (open && !t.mOpenAnimation.empty()) return Art(t.mOpenAnimation.back().name);
                return Art(t.mIcon.name);
            }
    return "art/chests/wooden.svg";
}
}  // namespace

void ChestSlot::Show(const Chest& shown) {
    chest = shown;
    Display();
}

void ChestSlot::ShowEmpty() {
    StopCoroutine(timer_);
    chest.reset();
    if (mChestObject) mChestObject->SetActive(false);
    if (mEmpty) mEmpty->SetActive(true);
}

void ChestSlot::Display() {
    StopCoroutine(timer_);
    if (!chest) return ShowEmpty();
    const ChestRemaining left = RemainingTime(ctx_.player(), *chest, *ctx_.clock);
    for (Node* s : mChestStates) s->SetActive(false);
    if (mEmpty) mEmpty->SetActive(false);
    if (mChestObject) mChestObject->SetActive(true);
    if (mChestAdIcon) mChestAdIcon->SetActive(false);
    if (mChestHint) mChestHint->SetActive(false);
    if (mChestIcon) mChestIcon->sprite = ChestIcon(ctx_, chest->mType, chest->mState == kChestReady);
    const int state = std::clamp(chest->mState, 0, 2);
    if (state < static_cast<int>(mChestStates.size())) mChestStates[static_cast<std::size_t>(state)]->SetActive(true);
    if (state == kChestLocked) {
        const int others = CountUnlocking(ctx_.player().mChestList, chest->mId);
        if (mChestHint) mChestHint->SetActive(others < 2);
        if (mChestAdIcon) mChestAdIcon->SetActive(others == 1);
        if (others >= 2 && mChestHint) mChestHint->SetActive(false);
    }
    if (state == kChestUnlocking) {
        if (mChestAdIcon) mChestAdIcon->SetActive(true);
        timer_ = StartCoroutine(RunningTimer());
    } else if (mChestLockedTimer) {
        mChestLockedTimer->text = LockedTimerText(left);
    }
}

engine::Task ChestSlot::RunningTimer() {
    co_await engine::WaitSeconds(0.01);
    while (chest) {
        const ChestRemaining left = RemainingTime(ctx_.player(), *chest, *ctx_.clock);
        if (left.done()) {
            if (mChestRuningTimer) mChestRuningTimer->text = "";
            MarkReadyWhenDone(ctx_.player(), *chest, *ctx_.clock);
            Display();
            co_return;
        }
        if (mChestRuningTimer) mChestRuningTimer->text = RunningTimerText(left);
        co_await engine::WaitSeconds(1);
    }
}

void ChestSlot::OnTap() {
    if (!chest) return;
    if (chest->mState == kChestReady) {
        Events::RequestPopupClose.Call();
        Events::RequestOpenChest.Call(*chest);
    } else {
        Events::RequestInfoChest.Call(*chest);
    }
}

void ChestSlot::OnDisable() {
    StopCoroutine(timer_);
    Base::OnDisable();
}

void ChestController::OnEnable() {
    // A parent's activation can switch this row off and on again while it is being enabled (the
    // menu refreshes in its own OnEnable): subscribe once whatever the order.
    if (!subscribed_) Events::RequestChestsUpdate += Event<>::Bind(this, &ChestController::Refresh);
    subscribed_ = true;
    Refresh();
}

void ChestController::OnDisable() {
    if (subscribed_) Events::RequestChestsUpdate -= Event<>::Bind(this, &ChestController::Refresh);
    subscribed_ = false;
    Base::OnDisable();
}

void ChestController::OnDestroy() {
    if (subscribed_) Events::RequestChestsUpdate -= Event<>::Bind(this, &ChestController::Refresh);
    subscribed_ = false;
}

void ChestController::Refresh() {
    for (ChestSlot* slot : mChestSlots) slot->ShowEmpty();
    for (const Chest& chest : ctx_.player().ChestList()) {
        if (chest.mSlot < 0 || chest.mSlot >= static_cast<int>(mChestSlots.size())) continue;
        ChestSlot* slot = mChestSlots[static_cast<std::size_t>(chest.mSlot)];
        if (slot->node()->activeInHierarchy()) slot->Show(chest);
        else slot->chest = chest;
    }
}

ChestController* BuildChestSlots(Node* parent, const EconomyContext& context, Vec2 position) {
    const Theme& theme = Theme::Current();
    Node* row = parent->AddChild("ChestSlots")->SetRect(position, {1040, 132});
    auto* controller = row->AddComponent<ChestController>(context);
    for (int i = 0; i < 4; ++i) {
        Node* n = Panel(row, "Slot" + std::to_string(i), {(i - 1.5f) * 262, 0}, {250, 132})->node();
        auto* slot = n->AddComponent<ChestSlot>(context);
        auto* button = n->AddComponent<engine::Button>();
        button->clickSound = art::kClickSound;
        button->pressedScale = 0.96f;
        button->AddListener([slot] { slot->OnTap(); });
        n->GetComponent<engine::Image>()->raycastTarget = true;

        Node* empty = n->AddChild("Empty")->Stretch();
        AddImage(empty, "Icon", "art/chests/wooden.svg", {-62, 4}, {84, 84}, engine::Color{0.35f, 0.3f, 0.6f, 0.55f});
        Line(empty, "Label", "EMPTY", 26, theme.Color("textMuted"), FontRole::Display, {44, 2}, {130, 40});
        slot->mEmpty = empty;

        Node* object = n->AddChild("Chest")->Stretch();
        slot->mChestObject = object;
        slot->mChestIcon = AddImage(object, "Icon", "", {-70, 6}, {96, 96});
        // State 0: the wait it will take, and a hint to start it.
        Node* locked = object->AddChild("Locked")->Stretch();
        slot->mChestLockedTimer = Line(locked, "Timer", "", 28, theme.Color("textLight"), FontRole::Display, {46, 16},
                                       {144, 40});
        slot->mChestHint = Line(locked, "Hint", "TAP TO UNLOCK", 19, theme.Color("textGold"), FontRole::Display,
                                {46, -22}, {144, 32})
                               ->node();
        // State 1: the time left, running.
        Node* running = object->AddChild("Unlocking")->Stretch();
        AddImage(running, "Clock", kTimer, {46, 24}, {40, 40});
        slot->mChestRuningTimer = Line(running, "Timer", "", 20, theme.Color("textGold"), FontRole::Display, {44, -20},
                                       {150, 32});
        // State 2: ready to open.
        Node* ready = object->AddChild("Ready")->Stretch();
        auto* open = AddImage(ready, "Open", art::kButtonPrimary, {46, 0}, {130, 64});
        SetBorder(open, 26, 26, 22, 26);
        Line(open->node(), "Label", "OPEN", 28, theme.Color("textLight"), FontRole::Display, {0, 3}, {110, 50});
        slot->mChestStates = {locked, running, ready};
        auto* ad = AddImage(object, "Ad", art::kButtonRound, {-104, 44}, {50, 50});
        AddImage(ad->node(), "Play", kPlay, {2, 1}, {28, 28});
        slot->mChestAdIcon = ad->node();
        controller->mChestSlots.push_back(slot);
        object->SetActive(false);
    }
    return controller;
}

}  // namespace ludo
