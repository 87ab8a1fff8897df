#pragma once

// What the profile screens compute and change on the player's data, without a screen: the level's
// progress, the statistics, and avatars and frames bought with gems.

#include <string>

#include "game/account/PlayerData.h"
#include "services/backend/BackendService.h"

namespace ludo::profiles {

// The experience one level's bar holds: level × 2.5 + 150, kept within 150 to 500, cut to whole.
int LevelCapacity(int level);
struct Progress {
    int value = 0;     // experience modulo the capacity
    int capacity = 0;
};
Progress LevelProgress(int level, int experience);

// Wins × 100 / games, rounded to the nearest whole; 0 without games.
int WinRate(int wins, int games);

// A player's profile as another device reads it from the backend (missing keys take defaults).
struct PlayerStats {
    std::string name;  // "PLAYER_NAME", else "Guest_" and the account id
    std::string idText;  // "UNIQUE_IDENTIFIER" when readable, else the name
    int avatarIndex = 0;
    int frameIndex = 0;
    int level = 1;
    int experience = 1;
    std::string country;
    int dice = 0;
    int pawn = 0;
    int gamesPlayed = 0;
    int twoPlayerWins = 0;
    int fourPlayerWins = 0;
    int totalEarnings = 0;
    std::string avatarUrl;  // a Facebook player's picture when it has no catalogue avatar
    int totalWins() const { return twoPlayerWins + fourPlayerWins; }
};
PlayerStats ReadStats(const std::string& accountId, const services::UserData& data);

enum class ItemKind { Avatar = 0, Frame = 1 };
enum class Unlock { Done, NotEnoughGems, AlreadyOwned, NoSuchItem };

// Buys a locked avatar or frame: the gems leave and the record is marked revealed and unlocked in
// one save, so a run killed at any moment has either both or neither. A second call for the same
// item changes nothing (no second charge). The item is not put in use.
Unlock UnlockItem(PlayerData& player, ItemKind kind, int id, int price, int catalogueCount);

}  // namespace ludo::profiles
