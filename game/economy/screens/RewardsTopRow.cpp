#include "game/economy/screens/RewardsTopRow.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/DailyRewards.h"
#include "game/economy/FortuneWheel.h"
#include "game/economy/FreeRewards.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

void RewardBadges::OnEnable() {
    nextRefresh_ = 0;
    Refresh();
    if (openDailyWhenReady && !dailyOpenedThisRun_ && counts_.daily > 0) {
        dailyOpenedThisRun_ = true;
        Events::RequestDailyRewards.Call();
    }
}

void RewardBadges::Update() {
    const double now = engine().time().unscaledTime;
    if (now < nextRefresh_) return;
    nextRefresh_ = now + 0.25;
    Refresh();
}

void RewardBadges::Show(Entry& e, int count, const std::string& wait) {
    if (e.badge) e.badge->SetActive(count > 0);
    if (e.count) e.count->text = count > 9 ? "9+" : std::to_string(count);
    if (e.caption) {
        e.caption->text = count > 0 ? e.name : wait;
        e.caption->color = count > 0 ? Theme::Current().Color("textLight") : Theme::Current().Color("textGold");
    }
}

void RewardBadges::Refresh() {
    if (!ctx_.config || !ctx_.clock) return;
    PlayerData& player = ctx_.player();
    FortuneWheel w(player, ctx_.config->fortuneWheel, *ctx_.clock);
    FreeRewards f(player, *ctx_.config, *ctx_.clock);
    DailyRewards d(player, ctx_.config->dailyRewards, *ctx_.clock);
    counts_.wheel = w.Spins() + (w.FreeDue() ? 1 : 0);
    counts_.freeRewards = f.AvailableCount();
    counts_.daily = d.AvailableDay() > 0 ? 1 : 0;
    Show(wheel, counts_.wheel, ClockText(w.TimeToFree()));
    Show(freeRewards, counts_.freeRewards, ClockText(f.TimeToGift()));
    Show(daily, counts_.daily, ClockText(d.TimeToNext()));
}

RewardBadges* BuildRewardsTopRow(Node* parent, const EconomyContext& context, Vec2 position) {
    const Theme& theme = Theme::Current();
    Node* row = parent->AddChild("TopRow")->SetRect(position, {400, 170});
    auto* badges = row->AddComponent<RewardBadges>(context);
    struct Spec {
        const char* name;
        const char* caption;
        const char* icon;
        RewardBadges::Entry* entry;
        Event<>* request;
    };
    const Spec specs[] = {{"Wheel", "SPIN", "art/rewards/icon_wheel.svg", &badges->wheel, &Events::RequestFortuneWheel},
                          {"FreeRewards", "FREE", "art/rewards/icon_gift.svg", &badges->freeRewards, &Events::RequestFreeRewards},
                          {"DailyRewards", "DAILY", "art/rewards/icon_calendar.svg", &badges->daily, &Events::RequestDailyRewards}};
    float x = -130;
    for (const Spec& s : specs) {
        auto* button = AddButton(row, s.name, "", ButtonStyle::Round, {x, 20}, {116, 116});
        AddImage(button->node(), "Icon", s.icon, {0, 4}, {82, 82});
        Event<>* request = s.request;
        button->AddListener([request] { request->Call(); });
        RewardBadges::Entry& e = *s.entry;
        e.button = button->node();
        e.name = s.caption;
        e.badge = AddImage(button->node(), "Badge", "art/rewards/badge.svg", {42, 42}, {54, 54})->node();
        e.count = Line(e.badge, "Count", "", 30, theme.Color("textLight"), FontRole::Display, {0, 2}, {48, 40});
        auto* plate = AddImage(row, std::string(s.name) + "Caption", art::kLoadingBarBg, {x, -58}, {118, 38});
        SetBorder(plate, 19, 19, 0, 0);
        e.caption = Line(plate->node(), "Text", s.caption, 23, theme.Color("textLight"), FontRole::Display, {0, 1}, {110, 32});
        x += 130;
    }
    return badges;
}

}  // namespace ludo
