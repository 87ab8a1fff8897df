#pragma once

// The level rule: experience only grows (online wins), the level follows from it, and a rise grants
// 1000 coins, 10 gems and a chest of kind 0.

#include <optional>
#include <string>

#include "engine/time/WallClock.h"
#include "game/account/Chest.h"
#include "game/account/PlayerData.h"

namespace ludo {

class Config;
class Wallet;

// Experience per level at level L: the whole part of 150 + 2.5 L, kept within 150 to 500.
int LevelStep(int level);
// The level the experience gives from the stored level: xp / step(level) + 1 (the stored level's
// step, not the candidate's).
int LevelCandidate(int level, int xp);

struct LevelProgress {
    int value = 0;  // xp mod step
    int max = 0;    // step
    std::string Text() const;  // "value/max"
};
LevelProgress Progress(int level, int xp);

inline constexpr int kLevelUpCoins = 1000;
inline constexpr int kLevelUpGems = 10;
inline constexpr int kLevelUpChestKind = 0;

struct LevelRise {
    int from = 1;
    int to = 1;
    std::optional<Chest> chest;  // the chest granted; absent when no template of kind 0 exists
    bool chestAdded = false;     // false when all four slots were taken
    std::string coinsId, gemsId; // the owed rewards the popup's flights pay
};

// The level check after the experience changed. When the candidate passes the stored level, the
// new level is stored (several levels at once give one set of rewards), the coins and gems are
// owed (ids "LEVEL-<to>-COINS", "LEVEL-<to>-GEMS") and the chest goes into a free slot, all in one
// save; the caller then opens the level-up popup. Nothing when the level stays.
std::optional<LevelRise> CheckLevel(PlayerData& player, Wallet& wallet, const Config& config,
                                  const engine::WallClock& clock);

}  // namespace ludo
