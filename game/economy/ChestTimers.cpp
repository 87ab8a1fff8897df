#include "game/economy/ChestTimers.h"

#include <algorithm>
#include <cstdio>

#include "game/core/state/Picture.h"
#include "game/economy/Wallet.h"

namespace ludo {

namespace {

std::string TwoDigits(long long v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", std::max(0LL, v));
    return buffer;
}

std::optional<std::int64_t> StartTicks(const PlayerData& player, const Chest& chest) {
    if (chest.mId.empty() || !player.HasLocal(chest.mId)) return std::nullopt;
    const std::string text = player.GetLocal(chest.mId);
    std::int64_t ticks = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        ticks = ticks * 10 + (c - '0');
    }
    if (text.empty()) return std::nullopt;
    return ticks;
}

}  // namespace

std::int64_t ChestWaitSeconds(const Chest& chest) {
    return std::max<std::int64_t>(0, std::int64_t{chest.TimerMaxHours} * 3600 + std::int64_t{chest.TimerMaxMinutes} * 60 +
                                         chest.TimerMaxSeconds);
}

ChestRemaining RemainingTime(const PlayerData& player, const Chest& chest, const engine::WallClock& clock) {
    const std::int64_t now = clock.UtcTicks();
    std::int64_t start = StartTicks(player, chest).value_or(now);
    start = std::min(start, now);  // a clock set back before the start waits the full time, no more
    const std::int64_t end = start + ChestWaitSeconds(chest) * engine::kTicksPerSecond;
    ChestRemaining left;
    if (end > now) left.totalSeconds = (end - now + engine::kTicksPerSecond - 1) / engine::kTicksPerSecond;
    left.hours = static_cast<int>(left.totalSeconds / 3600);
    left.minutes = static_cast<int>(left.totalSeconds / 60 % 60);
    left.seconds = static_cast<int>(left.totalSeconds % 60);
    return left;
}

std::string LockedTimerText(const ChestRemaining& left) {
    if (left.hours > 0) return TwoDigits(left.hours) + "h " + TwoDigits(left.minutes) + "m";
    return TwoDigits(left.minutes) + "m " + TwoDigits(left.seconds) + "s";
}

std::string RunningTimerText(const ChestRemaining& left) {
    return TwoDigits(left.hours) + "h " + TwoDigits(left.minutes) + "m  " + TwoDigits(left.seconds) + "s";
}

bool SkipMakesReady(const ChestRemaining& left) {
    // Read as "2 h 30 min or less": taken alone, the minutes would let one skip open a chest with
    // 11 h 10 min left, while 11 h 40 min only lost an hour and a half.
    return left.hours < 2 || (left.hours == 2 && left.minutes <= 30);
}

std::string SkipTimeLabel(const ChestRemaining& left) {
    return SkipMakesReady(left) ? "Skip Remaining Time" : "Skip 1.5 hours";
}

int CountUnlocking(const std::vector<Chest>& chests, const std::string& exceptId) {
    return static_cast<int>(std::count_if(chests.begin(), chests.end(), [&exceptId](const Chest& c) {
        return c.mState == kChestUnlocking && c.mId != exceptId;
    }));
}

std::optional<Chest> HeldChest(PlayerData& player, const std::string& id) {
    for (const Chest& c : player.ChestList())
        if (c.mId == id) return c;
    return std::nullopt;
}

bool StartUnlock(PlayerData& player, Chest& chest, const engine::WallClock& clock, bool parallel) {
    auto held = HeldChest(player, chest.mId);
    if (!held || held->mState != kChestLocked) return false;
    const int others = CountUnlocking(player.mChestList, chest.mId);
    if (others != (parallel ? 1 : 0)) return false;
    PlayerData::SaveBatch together(player);
    chest = *held;
    chest.mState = kChestUnlocking;
    player.SetLocal(chest.mId, std::to_string(clock.UtcTicks()));
    player.UpdateChests(chest);
    return true;
}

bool MarkReadyWhenDone(PlayerData& player, Chest& chest, const engine::WallClock& clock) {
    if (chest.mState != kChestUnlocking || !RemainingTime(player, chest, clock).done()) return false;
    auto held = HeldChest(player, chest.mId);
    if (!held) return false;
    chest = *held;
    chest.mState = kChestReady;
    player.UpdateChests(chest);
    return true;
}

bool SkipTime(PlayerData& player, Chest& chest, const engine::WallClock& clock) {
    auto held = HeldChest(player, chest.mId);
    if (!held || held->mState != kChestUnlocking) return false;
    chest = *held;
    if (SkipMakesReady(RemainingTime(player, chest, clock))) {
        chest.mState = kChestReady;
        player.UpdateChests(chest);
        return true;
    }
    // The wait shrinks by an hour and a half: minutes may go below zero, the total is what counts.
    chest.TimerMaxHours -= 1;
    chest.TimerMaxMinutes -= 30;
    chest.TimerMaxSeconds = 0;
    player.UpdateChests(chest);
    return false;
}

GemOpen OpenByGems(PlayerData& player, Wallet& wallet, Chest& chest) {
    auto held = HeldChest(player, chest.mId);
    if (!held) return GemOpen::NotHeld;
    PlayerData::SaveBatch together(player);
    if (held->mState != kChestReady && !wallet.Spend(Currency::Gems, held->UnLockGems)) return GemOpen::NotEnoughGems;
    chest = *held;
    chest.mState = kChestReady;
    player.UpdateChests(chest);
    return GemOpen::Opened;
}

}  // namespace ludo
