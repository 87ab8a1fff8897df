#include "game/account/login/PlayGamesController.h"

#include "game/account/Achievements.h"

#include <spdlog/spdlog.h>

#include <algorithm>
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

}  // namespace ludo
