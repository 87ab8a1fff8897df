#pragma once

#include <cstdint>
#include <optional>
#include <vector>
#include <string>

#include "services/Callback.h"

namespace ludo::services {

struct AchievementState {
    std::string id;
    double progress = 0;
    bool unlocked = false;
};

struct ScoreEntry {
    std::string displayName;
    std::int64_t score = 0;
    int rank = 0;  // 1 for the best
};

struct Leaderboard {
    std::vector<ScoreEntry> top;     // best first
    std::optional<ScoreEntry> own;   // the player's entry, when it has one
};

// The platform's achievements and leaderboards.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void SignIn(Done done) = 0;
    virtual bool signedIn() const = 0;
    // Adds steps and answers the achievement's state after them.
    virtual void IncrementAchievement(const std::string& id, double steps, Callback<AchievementState> done) = 0;
    virtual void UnlockAchievement(const std::string& id, Done done) = 0;
    virtual void SubmitScore(const std::string& board, std::int64_t score, Done done) = 0;
    // What the services' own screens show: the player's achievements, a board's best scores.
    virtual void ListAchievements(Callback<std::vector<AchievementState>> done) = 0;
    virtual void TopScores(const std::string& board, Callback<Leaderboard> done) = 0;
};

}  // namespace ludo::services
