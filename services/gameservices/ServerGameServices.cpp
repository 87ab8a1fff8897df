#include "services/gameservices/ServerGameServices.h"

namespace ludo::services {

using engine::Status;

void ServerGameServices::SignIn(Done done) {
    done(signedIn() ? Status::Ok() : Status::Unavailable("achievements need a logged-in account"));
}

void ServerGameServices::Post(const std::string& target, const nlohmann::json& body, const std::string& what,
                              Done done) {
    if (!signedIn()) return done(Status::Unavailable(what + ": no logged-in account"));
    http_.Post(target, body, [what, done = std::move(done)](net::HttpReply reply) {
        done(reply.status.ok() ? Status::Ok() : reply.status.WithContext(what));
    });
}

void ServerGameServices::IncrementAchievement(const std::string& id, double steps, Callback<AchievementState> done) {
    if (!signedIn()) return done(Status::Unavailable("achievement " + id + ": no logged-in account"));
    http_.Post("/v1/achievements/increment", {{"id", id}, {"steps", steps}}, [id, done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(reply.status.WithContext("achievement " + id));
        AchievementState state;
        state.id = reply.body.value("id", id);
        state.progress = reply.body.value("progress", 0.0);
        state.unlocked = reply.body.value("unlocked", false);
        done(state);
    });
}

void ServerGameServices::UnlockAchievement(const std::string& id, Done done) {
    Post("/v1/achievements/unlock", {{"id", id}}, "achievement " + id, std::move(done));
}

void ServerGameServices::SubmitScore(const std::string& board, std::int64_t score, Done done) {
    Post("/v1/leaderboards/" + board + "/scores", {{"score", score}}, "leaderboard " + board, std::move(done));
}

void ServerGameServices::ListAchievements(Callback<std::vector<AchievementState>> done) {
    if (!signedIn()) return done(Status::Unavailable("achievements: no logged-in account"));
    http_.Get("/v1/achievements", [done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(reply.status.WithContext("achievements"));
        std::vector<AchievementState> list;
        if (auto it = reply.body.find("achievements"); it != reply.body.end() && it->is_array())
            for (const auto& a : *it) {
                if (!a.is_object()) continue;
                list.push_back({a.value("id", ""), a.value("progress", 0.0), a.value("unlocked", false)});
            }
        done(std::move(list));
    });
}

void ServerGameServices::TopScores(const std::string& board, Callback<Leaderboard> done) {
    if (!signedIn()) return done(Status::Unavailable("leaderboard " + board + ": no logged-in account"));
    http_.Get("/v1/leaderboards/" + board, [board, done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(reply.status.WithContext("leaderboard " + board));
        auto entry = [](const nlohmann::json& e) {
            return ScoreEntry{e.value("display_name", ""), e.value("score", std::int64_t{0}), e.value("rank", 0)};
        };
        Leaderboard out;
        if (auto it = reply.body.find("top"); it != reply.body.end() && it->is_array())
            for (const auto& e : *it)
                if (e.is_object()) out.top.push_back(entry(e));
        if (auto it = reply.body.find("own"); it != reply.body.end() && it->is_object()) out.own = entry(*it);
        done(std::move(out));
    });
}

}  // namespace ludo::services
