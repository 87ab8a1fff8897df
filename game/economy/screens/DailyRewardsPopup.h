#pragma once

// The daily reward calendar's popup (RequestDailyRewards): the configured days with the streak so
// far, the day that can be claimed, or the time until the next one. A claim is recorded and its coins
// owed in one save (DailyRewards); the coins fly to the wallet, which pays them when they land.

#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"
#include "game/economy/DailyRewards.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class DailyRewardsPopup : public BasePopup {
public:
    explicit DailyRewardsPopup(EconomyContext context) : ctx_(std::move(context)) {}

    struct DayCard {
        engine::Node* node = nullptr;
        engine::Node* picture = nullptr;  // the coins fly from here
        engine::Node* claimed = nullptr;
        engine::Node* today = nullptr;
    };
    std::vector<DayCard> days;
    engine::Text* status = nullptr;
    engine::Button* claimButton = nullptr;
    engine::Node* rewardPanel = nullptr;
    engine::Text* rewardText = nullptr;
    engine::Node* closeButton = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow();
    void OnStartShowing() override;
    void Claim();
    void Close();
    void Update() override;

    // "You got 500 Coins!", or "You got Coins!" for an amount below 1.
    static std::string GotText(int amount, const std::string& unit);

private:
    DailyRewards Rules() { return DailyRewards(ctx_.player(), ctx_.config->dailyRewards, *ctx_.clock); }
    void Display();
    EconomyContext ctx_;
    bool paying_ = false;
};

DailyRewardsPopup* BuildDailyRewardsPopup(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
