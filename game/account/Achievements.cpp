#include "game/account/Achievements.h"

namespace ludo {

std::vector<AchievementReport> ResultAchievements(GameType type, int place, std::int64_t prize) {
    std::vector<AchievementReport> out;
    if (type == GameType::Private) {
        out.push_back({"achievement_private_ruler", 1});
    } else if (place == 1 || place == 2) {
        if (place == 1) {
            if (type == GameType::FourPlayer) out.push_back({"achievement_king_of_four", 1});
            out.push_back({"achievement_ludo_starter", 1});
        }
        // Only a paid place scores and counts coins.
        if (prize > 0) {
            out.push_back({std::string(kTopScoreBoard), static_cast<double>(prize)});
            const double steps = static_cast<double>(prize / 500);
            if (steps > 0)
                for (const char* name : {"achievement_ludo_starter", "achievement_coin_emperor", "achievement_ludo_bomber",
                                         "achievement_coin_prince"})
                    out.push_back({name, steps});
        }
    }
    for (const char* name : {"achievement_first_conquest", "achievement_head_of_ludo", "achievement_ludo_emperor",
                             "achievement_ludo_prince", "achievement_smasher", "achievement_destroyer_king"})
        out.push_back({name, 1});
    return out;
}

}  // namespace ludo
