#include "game/economy/DailyRewards.h"

#include <algorithm>

namespace ludo {

int DailyRewards::LastClaimedDay() const {
    return std::max(0, ParseDecimalInt(player_.GetLocal(kLastRewardKey, "0")).value_or(0));
}

std::optional<std::int64_t> DailyRewards::LastClaimTicks() {
    if (LastClaimedDay() == 0) return std::nullopt;
    const auto last = ParseRoundTrip(player_.GetLocal(kLastRewardTimeKey));
    if (!last) return std::nullopt;  // unreadable: as if never claimed
    const std::int64_t now = clock_.UtcTicks();
    if (*last > now) {
        player_.SetLocal(kLastRewardTimeKey, RoundTripText(now));
        return now;
    }
    return *last;
}

int DailyRewards::AvailableDay() {
    const int count = static_cast<int>(days_.size());
    if (count == 0) return 0;
    const auto last = LastClaimTicks();
    if (!last) return 1;
    const std::int64_t days = (clock_.UtcTicks() - *last) / kTicksPerDay;
    if (days <= 0) return 0;
    if (days >= 2) return 1;
    const int claimed = LastClaimedDay();
    return claimed >= count ? 1 : claimed + 1;
}

RewardWait DailyRewards::TimeToNext() {
    if (AvailableDay() > 0) return {};
    const auto last = LastClaimTicks();
    return WaitUntil(clock_.UtcTicks(), last.value_or(clock_.UtcTicks()) + kTicksPerDay);
}

bool DailyRewards::Claimed(int day) {
    const int available = AvailableDay();
    if (available > 0) return day < available;
    return day <= LastClaimedDay();
}

std::optional<DailyClaim> DailyRewards::Claim() {
    const int day = AvailableDay();
    if (day == 0) return std::nullopt;
    const std::int64_t now = clock_.UtcTicks();
    const DailyRewardDay& reward = days_[static_cast<std::size_t>(day - 1)];
    DailyClaim claim{day, {"DAILY-" + std::to_string(now), Currency::Coins, reward.amount}};
    PlayerData::SaveBatch together(player_);
    player_.SetLocal(kLastRewardKey, std::to_string(day));
    player_.SetLocal(kLastRewardTimeKey, RoundTripText(now));
    if (reward.amount > 0) Wallet(player_).Owe(claim.reward.id, claim.reward.currency, claim.reward.amount);
    return claim;
}

}  // namespace ludo
