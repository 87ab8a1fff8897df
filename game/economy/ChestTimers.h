#pragma once

// A chest's wait and its state changes: locked (0), unlocking (1), ready (2).
//
// The unlock start is the device's UTC time in ticks, kept in the local setting named by the
// chest's mId. UTC rather than the local wall clock, so that a time-zone change or a daylight-saving
// switch neither shortens nor lengthens a wait. The device clock is trusted as it stands: moved
// forward it ends a wait early, as on every device; moved back before the start it never makes a
// wait longer than the chest's full time (the start is counted as now then).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/time/WallClock.h"
#include "game/account/Chest.h"
#include "game/account/PlayerData.h"

namespace ludo {

class Wallet;

enum ChestState : int { kChestLocked = 0, kChestUnlocking = 1, kChestReady = 2 };

struct ChestRemaining {
    std::int64_t totalSeconds = 0;  // 0 once the wait is over
    int hours = 0, minutes = 0, seconds = 0;
    bool done() const { return totalSeconds <= 0; }
};

std::int64_t ChestWaitSeconds(const Chest& chest);
// The wait left: the full wait for a chest that has not started (no start key).
ChestRemaining RemainingTime(const PlayerData& player, const Chest& chest, const engine::WallClock& clock);

// "{0:00}h {1:00}m" with hours when above 0, else "{0:00}m {1:00}s".
std::string LockedTimerText(const ChestRemaining& left);
// "{0:00}h {1:00}m  {2:00}s"
std::string RunningTimerText(const ChestRemaining& left);
// The skip button's label: "Skip Remaining Time" or "Skip 1.5 hours".
std::string SkipTimeLabel(const ChestRemaining& left);
// Whether a skip makes the chest ready: 2 h 30 min or less left (docs/economy.md).
bool SkipMakesReady(const ChestRemaining& left);

// Chests in the unlocking state among chests, the one with exceptId left out.
int CountUnlocking(const std::vector<Chest>& chests, const std::string& exceptId = {});

// Starts the wait (state 1, start time stored, chest stored, one save). Refused (false) unless the
// chest is held and locked, and no other chest unlocks (parallel: exactly one other unlocks).
bool StartUnlock(PlayerData& player, Chest& chest, const engine::WallClock& clock, bool parallel = false);
// An unlocking chest whose wait is over becomes ready and is stored; true when it changed.
bool MarkReadyWhenDone(PlayerData& player, Chest& chest, const engine::WallClock& clock);
// After a rewarded skip: ready when SkipMakesReady, else 1 h 30 min shorter. True when now ready.
bool SkipTime(PlayerData& player, Chest& chest, const engine::WallClock& clock);

enum class GemOpen { Opened, NotEnoughGems, NotHeld };
// Takes UnLockGems gems and makes the held chest ready, in one save; a shortfall changes nothing.
GemOpen OpenByGems(PlayerData& player, Wallet& wallet, Chest& chest);

// The held chest with that id, as stored now; nullopt when it is gone.
std::optional<Chest> HeldChest(PlayerData& player, const std::string& id);

}  // namespace ludo
