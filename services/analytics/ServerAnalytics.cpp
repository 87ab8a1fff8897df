#include "services/analytics/ServerAnalytics.h"

namespace ludo::services {

void ServerAnalytics::LogEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    nlohmann::json event = {{"name", name}, {"params", params}, {"time", now}};
    if (waiting_.size() >= 50) waiting_.erase(waiting_.begin());
    waiting_.push_back(std::move(event));
    if (!http_.hasToken()) return;
    nlohmann::json batch = std::move(waiting_);
    waiting_ = nlohmann::json::array();
    // A lost event is not the player's problem: nothing is retried.
    http_.Post("/v1/analytics/events", {{"events", std::move(batch)}}, [](net::HttpReply) {});
}

}  // namespace ludo::services
