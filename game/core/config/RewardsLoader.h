#pragma once

// Readers of the reward catalogues (wheel.json, free_rewards.json, daily_rewards.json) for
// Config::Load. Each reports its first problem as invalid_argument "<entry>: <what>".

#include "engine/status/Status.h"
#include "game/account/Json.h"
#include "game/core/config/Rewards.h"

namespace ludo {

class Config;

// At least two sectors, as many as divide 360 (each sector sits at a whole-degree angle and the
// sectors cover the wheel exactly); weights 0 to 1,000,000 with a positive sum; each sector pays
// "coins" or "gems", an amount above 0, and shows a non-empty RewardValue. TurnCost above 0.
engine::Status ReadFortuneWheel(const Json& root, FortuneWheelCatalogue& out);
// mRewards: the gift and the five ladder steps, six amounts above 0; the ladder's period
// (adTimerMaxHours, adTimerMaxMinutes and adTimerMaxSeconds, minutes and seconds below 60) above 0.
engine::Status ReadFreeRewards(const Json& root, Config& config);
// days: at least two, each an amount (0 or more), a unit text and a picture under "rewards/".
engine::Status ReadDailyRewards(const Json& root, std::vector<DailyRewardDay>& out);

}  // namespace ludo
