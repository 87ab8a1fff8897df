#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/state/Enums.h"

namespace ludo {

// Where the game's achievement progress and leaderboard scores go. Match, results and shop code
// report by the game's names ("achievement_first_blood"); the login side installs the reporter
// that turns them into the game services' identifiers (PlayGamesController). Without a
// reporter a report goes nowhere: offline screens and tests run without one.
struct Achievements {
    std::function<void(const std::string& name, double progress)> increment;
    std::function<void(const std::string& name, std::int64_t score)> score;

    static Achievements& Get() {
        static Achievements reporter;
        return reporter;
    }
    static void Reset() { Get() = Achievements{}; }
    static void Increment(const std::string& name, double progress) {
        if (auto& f = Get().increment) f(name, progress);
    }
    static void ReportScore(const std::string& name, std::int64_t score) {
        if (auto& f = Get().score) f(name, score);
    }
};

// Every name the game knows, the leaderboard first (two are never reported but have their
// identifiers all the same); the data file must hold each of them.
inline constexpr std::string_view kTopScoreBoard = "leaderboard_top_score";
inline constexpr std::array<std::string_view, 21> kAchievementNames = {
    "leaderboard_top_score",     "achievement_ludo_starter",   "achievement_coin_emperor",
    "achievement_ludo_bomber",   "achievement_coin_prince",    "achievement_king_of_four",
    "achievement_private_ruler", "achievement_first_conquest", "achievement_head_of_ludo",
    "achievement_ludo_emperor",  "achievement_ludo_prince",    "achievement_smasher",
    "achievement_destroyer_king", "achievement_first_blood",   "achievement_pawn_destroyer",
    "achievement_fortuner_king", "achievement_dice_possessor", "achievement_snap_up_king",
    "achievement_facebook_champ", "achievement_coins_grabber", "achievement_spin_leisure"};

// One report of the results window: an achievement's progress, or (for the leaderboard) a score.
struct AchievementReport {
    std::string name;
    double amount = 0;
    bool operator==(const AchievementReport&) const = default;
};

// What the results window reports for the local player's place (1 to 4; 4 also for a seat that
// never finished) in a match of `type` whose place paid `prize` coins: the six games-played steps
// always; the private win count in a private match; otherwise for a paid first or second place
// the score and prize / 500 steps of the four coin achievements, and for a win one step of the
// starter (and of the four-player one in a four-player match).
std::vector<AchievementReport> ResultAchievements(GameType type, int place, std::int64_t prize);

}  // namespace ludo
