#pragma once

#include <map>
#include <string>

namespace ludo::services {

// Named events for the product's statistics. Fire and forget: a lost event is never the
// player's problem, so there is no answer.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& name,
                          const std::map<std::string, std::string>& params = {}) = 0;
};

}  // namespace ludo::services
