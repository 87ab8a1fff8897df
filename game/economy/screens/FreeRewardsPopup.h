#pragma once

// The free rewards popup (RequestFreeRewards): the gift every 3 hours and the ladder of five
// rewarded-ad steps with its reset timer. Grants are owed by FreeRewards in the save that moves
// their clock; the coins fly to the wallet, which pays them when they land.

#include <array>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"
#include "game/economy/FreeRewards.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class FreeRewardsPopup : public BasePopup {
public:
    explicit FreeRewardsPopup(EconomyContext context) : ctx_(std::move(context)) {}

    static constexpr int kRows = 6;  // row 0 the gift, rows 1 to 5 the ladder
    std::array<engine::Text*, kRows> mRewardTexts{};
    std::array<engine::Node*, kRows> mCoins{};     // where the coins fly from
    std::array<engine::Node*, kRows> mActives{};   // the row's button (gift: collect, steps: watch)
    std::array<engine::Node*, kRows> mOverlays{};  // locked
    std::array<engine::Node*, kRows> mDone{};      // collected today
    engine::Text* nextFreeRewardTimerText = nullptr;
    engine::Text* nextResetRewardTimerText = nullptr;
    engine::Node* backButton = nullptr;
    bool IsAdCoinsEnabled = true;
    bool IsFreeCoinsEnabled = true;
    int mCurrentReward = 1;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow();
    void OnClose();
    void OnStartShowing() override;
    void OnCollectCoins();
    void OnRewardedAd();
    void Update() override;

private:
    FreeRewards Rules() { return FreeRewards(ctx_.player(), *ctx_.config, *ctx_.clock); }
    void Display();
    void ShowBack() {
        if (backButton) backButton->SetActive(true);
    }
    EconomyContext ctx_;
    bool waitingForAd_ = false;
};

FreeRewardsPopup* BuildFreeRewardsPopup(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
