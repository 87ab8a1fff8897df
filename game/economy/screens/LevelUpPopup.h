#pragma once

// The level-up popup (RequestLevelUp with a continuation). The rise and its rewards were stored by
// CheckLevel before it opens; the popup shows them arriving: the coins and gems fly to the wallet,
// which pays the owed rewards when they land, and the chest flies to the slots.

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class CurrencyController;

class LevelUp : public BasePopup {
public:
    explicit LevelUp(EconomyContext context) : ctx_(std::move(context)) {}

    engine::Node* levelUpText = nullptr;
    engine::Node* levelUp = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Text* gmesText = nullptr;
    engine::Text* chestlText = nullptr;
    engine::Node* mRewards = nullptr;
    engine::Node* mCoinsReward = nullptr;
    engine::Node* mGemReward = nullptr;
    engine::Node* mChestReward = nullptr;
    engine::Node* chestPopup = nullptr;
    engine::Node* collectedCoinPosition = nullptr;
    engine::Node* collectedGemPosition = nullptr;
    std::string m_AudioClipLvlUp = "sounds/win.wav";
    std::string m_AudioClipCoin = "sounds/coins.wav";
    std::string m_AudioClipGem = "sounds/coins.wav";
    std::string m_AudioClipChest = "sounds/pawn_home.wav";
    Action OnComplete;
    // Set: the coins and gems fly to this display, and the popup opens only through OnShow (it
    // takes no RequestLevelUp): the match scene's, which must not answer another device's request.
    CurrencyController* wallet = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(Action continuation);
    void OnStartShowing() override;
    void Close();

private:
    engine::Task Steps();
    EconomyContext ctx_;
    engine::TaskHandle steps_;
    bool coinsLaunched_ = true, gemsLaunched_ = true;
};

LevelUp* BuildLevelUpPopup(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
