#pragma once

#include <chrono>
#include <functional>

#include "services/analytics/AnalyticsService.h"
#include "services/net/HttpTransport.h"

namespace ludo::services {

// Events for ludo-server's intake. Sent one request per event once a session exists; events
// logged before the login wait (at most 50, the intake's batch) and go with the first one after.
class ServerAnalytics final : public AnalyticsService {
public:
    explicit ServerAnalytics(net::HttpTransport& http) : http_(http) {}
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& params = {}) override;

private:
    net::HttpTransport& http_;
    nlohmann::json waiting_ = nlohmann::json::array();
};

}  // namespace ludo::services
