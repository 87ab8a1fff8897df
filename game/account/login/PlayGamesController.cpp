#include "game/account/login/PlayGamesController.h"

#include "game/account/Achievements.h"
#include "game/core/ui/Events.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

namespace ludo {

engine::Status PlayGamesController::Load(const std::filesystem::path& file) {
    table_.clear();
    std::ifstream in(file);
    if (!in) return engine::Status::NotFound(file.string() + ": cannot be read");
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Status::InvalidArgument(file.string() + ": not a JSON object");
    auto refuse = [&](const std::string& what) { return engine::Status::InvalidArgument(file.string() + ": " + what); };
    std::map<std::string, Entry> table;
    std::set<std::string> ids;
    for (const auto& [name, entry] : j.items()) {
        if (name.rfind('_', 0) == 0) continue;  // comments
        if (std::find(kAchievementNames.begin(), kAchievementNames.end(), name) == kAchievementNames.end())
            return refuse(name + ": the game reports nothing by this name");
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() || entry["id"].get<std::string>().empty())
            return refuse(name + ": needs an \"id\" text");
        if (entry.contains("unlock_at") && (!entry["unlock_at"].is_number() || entry["unlock_at"].get<double>() < 0))
            return refuse(name + ": unlock_at must be a number of 0 or more");
        if (name == kTopScoreBoard && entry.contains("unlock_at")) return refuse(name + ": a leaderboard unlocks nothing");
        const std::string id = entry["id"].get<std::string>();
        if (!ids.insert(id).second) return refuse(name + ": the id " + id + " is used twice");
        table[name] = {id, entry.value("unlock_at", 0.0)};
    }
    for (std::string_view name : kAchievementNames)
        if (!table.contains(std::string(name))) return refuse(std::string(name) + " is missing");
    table_ = std::move(table);
    return engine::Status::Ok();
}

void PlayGamesController::Install() {
    auto& reporter = Achievements::Get();
    reporter.increment = [this, alive = std::weak_ptr<bool>(alive_)](const std::string& name, double progress) {
        if (alive.lock()) IncrementAchievement(name, progress);
    };
    reporter.score = [this, alive = std::weak_ptr<bool>(alive_)](const std::string& name, std::int64_t score) {
        if (alive.lock()) ReportLeaderboard(name, score);
    };
}

void PlayGamesController::SignedIn(std::function<void()> action) {
    if (!services_) return;
    if (services_->signedIn()) return action();
    services_->SignIn([action = std::move(action), alive = std::weak_ptr<bool>(alive_)](engine::Status s) {
        if (alive.lock() && s.ok()) action();
    });
}

void PlayGamesController::IncrementAchievement(const std::string& name, double progress) {
    auto it = table_.find(name);
    if (it == table_.end()) return spdlog::warn("No achievement named {} in the table", name);
    const Entry entry = it->second;
    SignedIn([this, entry, progress, alive = std::weak_ptr<bool>(alive_)] {
        services_->IncrementAchievement(entry.id, progress, [this, entry, alive](engine::StatusOr<services::AchievementState> state) {
            spdlog::info("ReportProgress {}", state.ok());
            if (!alive.lock() || !state.ok()) return;
            if (entry.unlockAt > 0 && !state->unlocked && state->progress >= entry.unlockAt)
                services_->UnlockAchievement(entry.id, [](engine::Status s) { spdlog::info("Unlock {}", s.ok()); });
        });
    });
}

void PlayGamesController::ReportLeaderboard(const std::string& name, std::int64_t score) {
    auto it = table_.find(name);
    if (it == table_.end()) return spdlog::warn("No leaderboard named {} in the table", name);
    const std::string id = it->second.id;
    SignedIn([this, id, score] {
        services_->SubmitScore(id, score, [](engine::Status s) { spdlog::info("ReportScore {}", s.ok()); });
    });
}

std::string PlayGamesController::DisplayName(const std::string& name) {
    std::string rest = name.substr(name.find('_') == std::string::npos ? 0 : name.find('_') + 1);
    std::string out;
    bool start = true;
    for (char c : rest) {
        if (c == '_') {
            out += ' ';
            start = true;
            continue;
        }
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return out;
}

std::string PlayGamesController::AchievementLines(const std::vector<services::AchievementState>& list) const {
    std::string lines;
    // In the order of the game's names, each with its progress towards its threshold.
    for (std::string_view name : kAchievementNames) {
        auto entry = table_.find(std::string(name));
        if (entry == table_.end() || name == kTopScoreBoard || entry->second.unlockAt <= 0) continue;
        double progress = 0;
        bool unlocked = false;
        for (const auto& a : list)
            if (a.id == entry->second.id) progress = a.progress, unlocked = a.unlocked;
        const auto shown = static_cast<long long>(std::min(progress, entry->second.unlockAt));
        lines += (lines.empty() ? "" : "\n") + DisplayName(std::string(name)) + ": " +
                 (unlocked ? std::string("unlocked")
                           : std::to_string(shown) + " / " + std::to_string(static_cast<long long>(entry->second.unlockAt)));
    }
    return lines;
}

void PlayGamesController::ShowAchivements() {
    SignedIn([this, alive = std::weak_ptr<bool>(alive_)] {
        services_->ListAchievements([this, alive](engine::StatusOr<std::vector<services::AchievementState>> list) {
            if (!alive.lock()) return;
            if (!list.ok()) return spdlog::warn("Achievements: {}", list.status().ToString());
            Events::RequestListPopup.Call("ACHIEVEMENTS", AchievementLines(*list));
        });
    });
}

void PlayGamesController::ShowLeaderboard() {
    auto it = table_.find(std::string(kTopScoreBoard));
    if (it == table_.end()) return;
    const std::string board = it->second.id;
    SignedIn([this, board, alive = std::weak_ptr<bool>(alive_)] {
        services_->TopScores(board, [alive](engine::StatusOr<services::Leaderboard> scores) {
            if (!alive.lock()) return;
            if (!scores.ok()) return spdlog::warn("Leaderboard: {}", scores.status().ToString());
            std::string lines;
            for (const auto& e : scores->top)
                lines += (lines.empty() ? "" : "\n") + std::to_string(e.rank) + ". " + e.displayName + "  " +
                         std::to_string(e.score);
            if (lines.empty()) lines = "No scores yet: win a match with a bet";
            if (scores->own && scores->own->rank > static_cast<int>(scores->top.size()))
                lines += "\nYou: " + std::to_string(scores->own->rank) + ". " + std::to_string(scores->own->score);
            Events::RequestListPopup.Call("LEADERBOARD", lines);
        });
    });
}

}  // namespace ludo
