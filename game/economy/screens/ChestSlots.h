#pragma once

// The four chest slots (ChestController with its ChestSlot entries): each shows its chest's state
// and time; a tap on a locked or unlocking chest opens its information, on a ready one its opening.
// The running timer ticks once a second on the engine's clock and reads the device's UTC time.

#include <optional>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/Base.h"
#include "game/economy/ChestTimers.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class ChestSlot : public Base {
public:
    explicit ChestSlot(EconomyContext context) : ctx_(std::move(context)) {}

    engine::Node* mChestObject = nullptr;
    std::vector<engine::Node*> mChestStates;  // one per state, 0 to 2
    engine::Image* mChestIcon = nullptr;
    engine::Node* mChestAdIcon = nullptr;
    engine::Node* mChestHint = nullptr;
    engine::Text* mChestLockedTimer = nullptr;
    engine::Text* mChestRuningTimer = nullptr;
    engine::Node* mEmpty = nullptr;

    std::optional<Chest> chest;

    void Show(const Chest& shown);
    void ShowEmpty();
    void OnTap();
    void OnDisable() override;

private:
    void Display();
    engine::Task RunningTimer();
    EconomyContext ctx_;
    engine::TaskHandle timer_;
};

class ChestController : public Base {
public:
    explicit ChestController(EconomyContext context) : ctx_(std::move(context)) {}
    std::vector<ChestSlot*> mChestSlots;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Refresh();

private:
    EconomyContext ctx_;
    bool subscribed_ = false;
};

// The row of four slots at position under parent.
ChestController* BuildChestSlots(engine::Node* parent, const EconomyContext& context, engine::Vec2 position);

}  // namespace ludo
