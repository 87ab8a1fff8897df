#pragma once

#include "services/gameservices/GameServices.h"
#include "services/net/HttpTransport.h"

namespace ludo::services {

// Achievements and leaderboards kept by ludo-server for the logged-in account. "Signed in" is
// the backend's session: the transport carries it once a login succeeded.
class ServerGameServices final : public GameServices {
public:
    explicit ServerGameServices(net::HttpTransport& http) : http_(http) {}
    void SignIn(Done done) override;
    bool signedIn() const override { return http_.hasToken(); }
    void IncrementAchievement(const std::string& id, double steps, Callback<AchievementState> done) override;
    void UnlockAchievement(const std::string& id, Done done) override;
    void SubmitScore(const std::string& board, std::int64_t score, Done done) override;
    void ListAchievements(Callback<std::vector<AchievementState>> done) override;
    void TopScores(const std::string& board, Callback<Leaderboard> done) override;

private:
    void Post(const std::string& target, const nlohmann::json& body, const std::string& what, Done done);
    net::HttpTransport& http_;
};

}  // namespace ludo::services
