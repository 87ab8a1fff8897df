#include "game/economy/Levels.h"

#include <algorithm>

#include "game/core/config/Config.h"
#include "game/economy/Wallet.h"

namespace ludo {

int LevelStep(int level) {
    // 150 + 2.5 L in halves, so no floating point decides a boundary.
    const long long halves = 300LL + 5LL * level;
    return static_cast<int>(std::clamp(halves / 2, 150LL, 500LL));
}

int LevelCandidate(int level, int xp) { return std::max(0, xp) / LevelStep(level) + 1; }

std::string LevelProgress::Text() const { return std::to_string(value) + "/" + std::to_string(max); }

LevelProgress Progress(int level, int xp) {
    const int step = LevelStep(level);
    return {std::max(0, xp) % step, step};
}

std::optional<LevelRise> CheckLevel(PlayerData& player, Wallet& wallet, const Config& config,
                                  const engine::WallClock& clock) {
    const int level = player.PlayerLevel();
    const int candidate = LevelCandidate(level, player.PlayerXp());
    if (candidate <= level) return std::nullopt;
    LevelRise up;
    up.from = level;
    up.to = candidate;
    up.coinsId = "LEVEL-" + std::to_string(candidate) + "-COINS";
    up.gemsId = "LEVEL-" + std::to_string(candidate) + "-GEMS";
    // The chest is made first: making it saves the device's chest count, and that save must not
    // carry half of the rise. A run killed right after it only moved the count on.
    if (engine::SettingsStore* store = player.localStore())
        up.chest = config.CreateChest(kLevelUpChestKind, *store, clock);
    PlayerData::SaveBatch together(player);
    player.SetPlayerLevel(candidate);
    wallet.Owe(up.coinsId, Currency::Coins, kLevelUpCoins);
    wallet.Owe(up.gemsId, Currency::Gems, kLevelUpGems);
    if (up.chest) up.chestAdded = player.AddToChests(*up.chest);
    if (up.chestAdded) up.chest = player.mChestList.back();
    return up;
}

}  // namespace ludo
