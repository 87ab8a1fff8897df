#pragma once

// A chest's information (RequestInfoChest): what it may hold, its wait, and the ways to shorten
// it: start the unlock, open at once for gems, or, after a rewarded ad, skip time or unlock a
// second chest in parallel.

#include <optional>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/economy/ChestTimers.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class SloteInfoPopUp : public BasePopup {
public:
    explicit SloteInfoPopUp(EconomyContext context) : ctx_(std::move(context)) {}

    engine::Image* icon = nullptr;
    engine::Text* nameText = nullptr;
    engine::Node* coinsRow = nullptr;
    engine::Node* gemsRow = nullptr;
    engine::Node* piecesRow = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Text* gemsText = nullptr;
    engine::Text* piecesText = nullptr;
    engine::Text* timerText = nullptr;
    engine::Button* startUnlock = nullptr;
    engine::Button* skipTime = nullptr;
    engine::Button* parallelUnlock = nullptr;
    engine::Button* openByGems = nullptr;
    engine::Text* openByGemsPrice = nullptr;
    engine::Button* open = nullptr;
    engine::Node* noParallel = nullptr;

    std::optional<Chest> chest;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(const Chest& shown);
    void OnStartShowing() override;
    void OnFinishHiding() override;

    void StartUnlock();
    void ParallelUnlock();
    void SkipTime();
    void OpenByGems();
    void Open();
    void Close();

private:
    void Display();
    engine::Task Timer();
    engine::Task After(double seconds, std::function<void()> step);
    void RequestAd(std::function<void()> reward);
    EconomyContext ctx_;
    engine::TaskHandle timer_;
};

SloteInfoPopUp* BuildChestInfoPopup(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
