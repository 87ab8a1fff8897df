#pragma once

#include <cstdint>
#include <string>

#include "services/Callback.h"

namespace ludo::services {

struct AchievementState {
    std::string id;
    double progress = 0;
    bool unlocked = false;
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
};

}  // namespace ludo::services
