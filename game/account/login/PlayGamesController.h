#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/status/Status.h"
#include "services/gameservices/GameServices.h"

namespace ludo {

// The one way the game reports achievement progress and leaderboard scores. Names are the game's
// ("achievement_ludo_starter"); the services' identifiers and the progress at which each
// achievement unlocks come from a data file (assets/data/achievements.json), not from code.
// Every report signs in first when needed and is dropped when that fails.
class PlayGamesController {
public:
    struct Entry {
        std::string id;
        double unlockAt = 0;  // 0: never unlocked by the game
    };

    explicit PlayGamesController(services::GameServices* services) : services_(services) {}
    // Reads the table and checks it: every name the game knows (kAchievementNames) with a
    // non-empty id, no id twice, no name the game does not know. A file that does not read or
    // check leaves the table empty (every report is then dropped).
    engine::Status Load(const std::filesystem::path& file);
    // Becomes the game's reporter (Achievements), for as long as this object lives.
    void Install();

    void IncrementAchievement(const std::string& name, double progress);
    void ReportLeaderboard(const std::string& name, std::int64_t score);
    // The services' own screens: the player's achievements, the best scores of the leaderboard
    // (shown in the list popup). Signed in first; nothing is shown when that or the read fails.
    void ShowAchivements();
    void ShowLeaderboard();
    // The achievements screen's lines for what the services answered.
    std::string AchievementLines(const std::vector<services::AchievementState>& list) const;
    // "achievement_first_blood" → "First Blood".
    static std::string DisplayName(const std::string& name);
    const std::map<std::string, Entry>& table() const { return table_; }

private:
    void SignedIn(std::function<void()> action);
    services::GameServices* services_;
    std::map<std::string, Entry> table_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo
