#include "game/economy/screens/DailyRewardsPopup.h"

#include "engine/core/Engine.h"
#include "game/core/config/Config.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

void DailyRewardsPopup::Subscribe() { Events::RequestDailyRewards += ludo::Event<>::Bind(this, &DailyRewardsPopup::OnShow); }
void DailyRewardsPopup::Unsubscribe() { Events::RequestDailyRewards -= ludo::Event<>::Bind(this, &DailyRewardsPopup::OnShow); }

std::string DailyRewardsPopup::GotText(int amount, const std::string& unit) {
    if (amount < 1) return "You got " + unit + "!";
    return "You got " + std::to_string(amount) + " " + unit + "!";
}

void DailyRewardsPopup::OnShow() {
    if (ctx_.config && !ctx_.config->dailyRewards.empty()) AnimateShow();
}

void DailyRewardsPopup::OnStartShowing() {
    if (rewardPanel) rewardPanel->SetActive(false);
    Display();
}

void DailyRewardsPopup::Display() {
    DailyRewards rules = Rules();
    const int available = rules.AvailableDay();
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        const bool claimed = rules.Claimed(day);
        if (days[i].claimed) days[i].claimed->SetActive(claimed);
        if (days[i].today) days[i].today->SetActive(day == available);
        if (auto* image = days[i].picture ? days[i].picture->GetComponent<engine::Image>() : nullptr)
            image->color.a = claimed ? 0.45f : 1.0f;
    }
    if (status)
        status->text = available > 0 ? "You can claim your reward!"
                                     : "Come back in " + ClockText(rules.TimeToNext()) + " for your next reward";
    if (claimButton) {
        claimButton->node()->SetActive(available > 0 && !paying_);
        claimButton->interactable = available > 0 && !paying_;
    }
}

void DailyRewardsPopup::Update() {
    if (ctx_.config) Display();
}

void DailyRewardsPopup::Claim() {
    if (!ctx_.config || paying_) return;
    auto claim = Rules().Claim();
    if (!claim) return;
    const DailyRewardDay& day = ctx_.config->dailyRewards[static_cast<std::size_t>(claim->day - 1)];
    if (rewardText) rewardText->text = GotText(day.amount, day.unit);
    if (rewardPanel) rewardPanel->SetActive(true);
    Node* from = static_cast<std::size_t>(claim->day) <= days.size() ? days[static_cast<std::size_t>(claim->day - 1)].picture
                                                                    : nullptr;
    if (claim->reward.amount <= 0) return Display();
    paying_ = true;
    if (closeButton) closeButton->SetActive(false);
    auto life = LifeToken();
    auto done = [this, life] {
        if (life.expired()) return;
        paying_ = false;
        if (closeButton) closeButton->SetActive(true);
        Display();
    };
    if (Events::RequesCoinsColectionAnimation.Count() == 0) {
        Wallet(ctx_.player()).Settle(claim->reward.id);
        done();
    } else {
        Events::RequesCoinsColectionAnimation.Call(from, claim->reward.amount, done);
    }
    Display();
}

void DailyRewardsPopup::Close() {
    if (paying_) return;
    AnimateHide();
}

DailyRewardsPopup* BuildDailyRewardsPopup(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    const Vec2 size{940, 1180};
    PopupLayout layout = BuildPopupLayout(canvas, "DailyRewards", size);
    auto* popup = layout.root->AddComponent<DailyRewardsPopup>(context);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = "DAILY REWARDS";
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;
    Line(frame, "Hint", "Come back every day: the streak grows", 34, theme.Color("textOnLight"), FontRole::Bold, {0, 440},
         {820, 50});

    const std::size_t count = context.config ? context.config->dailyRewards.size() : 0;
    // Four cards a row; the last day, the big one, takes a row's width of its own when it is alone.
    const float cardW = 190, cardH = 270, gap = 16;
    for (std::size_t i = 0; i < count; ++i) {
        const DailyRewardDay& day = context.config->dailyRewards[i];
        const std::size_t row = i / 4, col = i % 4;
        const std::size_t inRow = std::min<std::size_t>(4, count - row * 4);
        const float rowWidth = static_cast<float>(inRow) * cardW + static_cast<float>(inRow - 1) * gap;
        const float x = -rowWidth / 2 + cardW / 2 + static_cast<float>(col) * (cardW + gap);
        const float y = 240 - static_cast<float>(row) * (cardH + 28);
        DailyRewardsPopup::DayCard card;
        // The day to claim sits in a gold frame, drawn under its card.
        card.today = AddImage(frame, "Today" + std::to_string(i + 1), art::kPopupFrame, {x, y}, {cardW + 26, cardH + 26})->node();
        SetBorder(card.today->GetComponent<engine::Image>(), 40, 40, 40, 40);
        card.node = Panel(frame, "Day" + std::to_string(i + 1), {x, y}, {cardW, cardH})->node();
        Line(card.node, "Label", "DAY " + std::to_string(i + 1), 30, theme.Color("textLight"), FontRole::Display, {0, 102},
             {cardW - 20, 44});
        card.picture = AddImage(card.node, "Picture", Art(day.picture.name), {0, 10}, {150, 150})->node();
        Line(card.node, "Amount", Config::GetAbreviation(day.amount), 40, theme.Color("textGold"), FontRole::Display,
             {0, -98}, {cardW - 20, 50});
        card.claimed = AddImage(card.node, "Claimed", "art/rewards/icon_check.svg", {50, 40}, {76, 76})->node();
        popup->days.push_back(card);
    }
    popup->status = Line(frame, "Status", "", 36, theme.Color("textDark"), FontRole::Bold, {0, -250}, {840, 60});
    auto* claim = AddButton(frame, "Claim", "CLAIM", ButtonStyle::Primary, {0, -390}, {420, 140});
    claim->AddListener([popup] { popup->Claim(); });
    popup->claimButton = claim;
    auto* gotImage = AddImage(frame, "Got", art::kButtonPrimary, {0, -390}, {720, 124});
    SetBorder(gotImage, 48, 48, 44, 52);
    gotImage->raycastTarget = false;
    Node* got = gotImage->node();
    popup->rewardText = Line(got, "Text", "", 44, theme.Color("textLight"), FontRole::Display, {0, 8}, {660, 70});
    popup->rewardPanel = got;
    got->SetActive(false);
    auto* close = CloseButton(frame, size);
    close->AddListener([popup] { popup->Close(); });
    popup->closeButton = close->node();
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
