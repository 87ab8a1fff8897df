#pragma once

// The daily reward calendar: one reward a day on a streak.
//
// Local settings: "LastReward" the last claimed day (0 never), "LastRewardTime" the claim's UTC time
// in the round-trip text form ("2026-12-24T00:25:00.0000000Z"). Whole days since the last claim
// (elapsed hours / 24): 0 nothing yet; 1 the next day (day 1 again after the last configured one);
// 2 or more the streak starts again at day 1. A claim time in the future (a clock set back) counts
// as now. A claim owes its coins in the same save that records it.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/time/WallClock.h"
#include "game/account/PlayerData.h"
#include "game/core/config/Rewards.h"
#include "game/economy/RewardClock.h"
#include "game/economy/Wallet.h"

namespace ludo {

struct DailyClaim {
    int day = 0;  // 1-based
    OwedReward reward;
};

class DailyRewards {
public:
    DailyRewards(PlayerData& player, const std::vector<DailyRewardDay>& days, const engine::WallClock& clock)
        : player_(player), days_(days), clock_(clock) {}

    static constexpr std::string_view kLastRewardKey = "LastReward";
    static constexpr std::string_view kLastRewardTimeKey = "LastRewardTime";

    int LastClaimedDay() const;
    // The day that can be claimed now (1-based), or 0.
    int AvailableDay();
    // Until the next day can be claimed (zero while one can).
    RewardWait TimeToNext();
    // Whether the streak holds day (1-based) as claimed, as the calendar shows it now.
    bool Claimed(int day);
    // Claims the available day; nothing when none is.
    std::optional<DailyClaim> Claim();

private:
    std::optional<std::int64_t> LastClaimTicks();
    PlayerData& player_;
    const std::vector<DailyRewardDay>& days_;
    const engine::WallClock& clock_;
};

}  // namespace ludo
