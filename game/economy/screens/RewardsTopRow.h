#pragma once

// The menu's top row: the fortune wheel, the free rewards and the daily calendar, each a round
// button with a badge that counts what can be taken now (spins held or due, the gift and the ad
// steps left, the day to claim) and a caption that counts down when nothing is ready.

#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/Base.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class RewardBadges : public Base {
public:
    explicit RewardBadges(EconomyContext context) : ctx_(std::move(context)) {}

    struct Entry {
        engine::Node* button = nullptr;
        engine::Node* badge = nullptr;
        engine::Text* count = nullptr;
        engine::Text* caption = nullptr;
        std::string name;  // the caption while something is ready
    };
    Entry wheel, freeRewards, daily;
    // Opens the daily calendar once per run when a day is ready (the menu sets it when it is built
    // for a signed-in player).
    bool openDailyWhenReady = false;

    void OnEnable() override;
    void Update() override;
    void Refresh();

    // What the badges show, for tests: spins, free rewards, daily (0 or 1).
    struct Counts {
        int wheel = 0, freeRewards = 0, daily = 0;
    };
    Counts counts() const { return counts_; }

    // A new run (tests): the daily calendar may open on its own again.
    static void ResetRun() { dailyOpenedThisRun_ = false; }

private:
    static void Show(Entry& e, int count, const std::string& wait);
    EconomyContext ctx_;
    Counts counts_;
    double nextRefresh_ = 0;
    static inline bool dailyOpenedThisRun_ = false;
};

// The row's buttons, centred at `position` on parent; returns the component (its entries hold the
// buttons' nodes). Each button raises its screen's request (RequestFortuneWheel, RequestFreeRewards,
// RequestDailyRewards), as the menu's OnFortuneWheel, OnFreeRewards and OnDailyRewards do.
RewardBadges* BuildRewardsTopRow(engine::Node* parent, const EconomyContext& context, engine::Vec2 position);

}  // namespace ludo
