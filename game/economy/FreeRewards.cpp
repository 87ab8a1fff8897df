#include "game/economy/FreeRewards.h"

#include <algorithm>

namespace ludo {

namespace {

std::optional<std::int64_t> Stored(const PlayerData& player, std::string_view key) {
    return ParseTicks(player.GetLocal(key));
}

}  // namespace

std::int64_t FreeRewards::GiftDueTicks() {
    const std::int64_t now = clock_.UtcTicks();
    const auto due = Stored(player_, StoredKeys::NEXT_FREE_COINS_TIME_NAME);
    if (!due) {
        player_.SetLocal(StoredKeys::NEXT_FREE_COINS_TIME_NAME, std::to_string(now));
        return now;
    }
    if (*due > now + kFreeGiftInterval) {
        player_.SetLocal(StoredKeys::NEXT_FREE_COINS_TIME_NAME, std::to_string(now + kFreeGiftInterval));
        return now + kFreeGiftInterval;
    }
    return *due;
}

int FreeRewards::GiftAmount() const {
    return config_.freeRewards.mRewards.empty() ? 0 : config_.freeRewards.mRewards.front();
}

std::optional<OwedReward> FreeRewards::CollectGift() {
    const std::int64_t due = GiftDueTicks();
    const std::int64_t now = clock_.UtcTicks();
    if (due > now) return std::nullopt;
    OwedReward gift{"GIFT-" + std::to_string(due), Currency::Coins, GiftAmount()};
    PlayerData::SaveBatch together(player_);
    Wallet wallet(player_);
    if (!wallet.Owe(gift.id, gift.currency, gift.amount)) return std::nullopt;
    player_.SetLocal(StoredKeys::NEXT_FREE_COINS_TIME_NAME, std::to_string(now + kFreeGiftInterval));
    return gift;
}

std::int64_t FreeRewards::PeriodTicks() const {
    const std::int64_t seconds =
        std::int64_t{config_.adTimerMaxHours} * 3600 + std::int64_t{config_.adTimerMaxMinutes} * 60 + config_.adTimerMaxSeconds;
    return std::max<std::int64_t>(1, seconds) * engine::kTicksPerSecond;
}

std::int64_t FreeRewards::PeriodStartTicks() {
    const auto start = Stored(player_, StoredKeys::LAST_AD_COINS_TIME_NAME);
    if (start && *start <= clock_.UtcTicks()) return *start;
    const std::int64_t midnight = PreviousLocalMidnightUtc(clock_);
    player_.SetLocal(StoredKeys::LAST_AD_COINS_TIME_NAME, std::to_string(midnight));
    return midnight;
}

bool FreeRewards::ResetLadderWhenDue() {
    if (clock_.UtcTicks() < PeriodStartTicks() + PeriodTicks()) return false;
    PlayerData::SaveBatch together(player_);
    player_.SetLocal(StoredKeys::LAST_AD_REWARD, "1");
    player_.SetLocal(StoredKeys::LAST_AD_COINS_TIME_NAME, std::to_string(PreviousLocalMidnightUtc(clock_)));
    return true;
}

int FreeRewards::CurrentStep() {
    ResetLadderWhenDue();
    const int step = ParseDecimalInt(player_.GetLocal(StoredKeys::LAST_AD_REWARD, "1")).value_or(1);
    return std::clamp(step, 1, kAdLadderSteps + 1);
}

int FreeRewards::StepAmount(int step) const {
    const auto& amounts = config_.freeRewards.mRewards;
    if (step < 1 || step >= static_cast<int>(amounts.size())) return 0;
    return amounts[static_cast<std::size_t>(step)];
}

std::optional<OwedReward> FreeRewards::RewardAdStep() {
    const int step = CurrentStep();
    if (step > kAdLadderSteps) return std::nullopt;
    OwedReward reward{"AD-" + std::to_string(clock_.UtcTicks()) + "-" + std::to_string(step), Currency::Coins,
                      StepAmount(step)};
    PlayerData::SaveBatch together(player_);
    if (!Wallet(player_).Owe(reward.id, reward.currency, reward.amount)) return std::nullopt;
    player_.SetLocal(StoredKeys::LAST_AD_REWARD, std::to_string(step + 1));
    return reward;
}

int FreeRewards::AvailableCount() {
    return (GiftCollectable() ? 1 : 0) + std::max(0, kAdLadderSteps + 1 - CurrentStep());
}

}  // namespace ludo
