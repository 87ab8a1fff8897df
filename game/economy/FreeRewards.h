#pragma once

// The free rewards on the player's data: a free coin gift every 3 hours, and a ladder of five
// rewarded-ad steps that starts again once per period (the period begins at a local midnight).
//
// Local settings (UTC ticks, see RewardClock.h): "LastFreeCoinsTimeTicks" when the gift is next due,
// "LastAdCoinsTimeTicks" the start of the ladder's period, "LastAdReward" the next step (1 to 5;
// 6 once the ladder is used up). A gift stays collectable until it is collected; the 3 hours count
// from the collection. A gift or a step is owed in the same save that moves its clock or its step,
// so a kill between the grant and the landing coins leaves it owed, never lost or paid twice.

#include <cstdint>
#include <optional>

#include "engine/time/WallClock.h"
#include "game/account/PlayerData.h"
#include "game/core/config/Config.h"
#include "game/economy/RewardClock.h"
#include "game/economy/Wallet.h"

namespace ludo {

inline constexpr std::int64_t kFreeGiftInterval = 3 * kTicksPerHour;
inline constexpr int kAdLadderSteps = 5;

class FreeRewards {
public:
    FreeRewards(PlayerData& player, const Config& config, const engine::WallClock& clock)
        : player_(player), config_(config), clock_(clock) {}

    // ---- The gift ----
    // When the gift is due: now when never stored (the first gift is free at once); a time more than
    // 3 h ahead (a clock set back) is pulled to now + 3 h.
    std::int64_t GiftDueTicks();
    bool GiftCollectable() { return GiftDueTicks() <= clock_.UtcTicks(); }
    RewardWait TimeToGift() { return WaitUntil(clock_.UtcTicks(), GiftDueTicks()); }
    int GiftAmount() const;
    // Owes the gift and makes it due again in 3 h, in one save; nothing while it is not due.
    std::optional<OwedReward> CollectGift();

    // ---- The ad ladder ----
    // The next step (1 to 5), or 6 when the ladder is used up. Resets the ladder first when its
    // period is over.
    int CurrentStep();
    bool LadderUsedUp() { return CurrentStep() > kAdLadderSteps; }
    int StepAmount(int step) const;
    // Start of the current period; the previous local midnight when never stored or in the future.
    std::int64_t PeriodStartTicks();
    std::int64_t PeriodTicks() const;
    RewardWait TimeToReset() { return WaitUntil(clock_.UtcTicks(), PeriodStartTicks() + PeriodTicks()); }
    // Step 1 again, the period starting at the previous local midnight, when the period is over.
    bool ResetLadderWhenDue();
    // A watched ad: owes the current step's amount and moves to the next step, in one save.
    // Nothing once the ladder is used up.
    std::optional<OwedReward> RewardAdStep();

    // Rewards that can be taken now: the gift when due, and the steps left on the ladder.
    int AvailableCount();

private:
    PlayerData& player_;
    const Config& config_;
    const engine::WallClock& clock_;
};

}  // namespace ludo
