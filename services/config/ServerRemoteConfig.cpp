#include "services/config/ServerRemoteConfig.h"

namespace ludo::services {

void ServerRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) {
    defaults_ = defaults;
}

void ServerRemoteConfig::FetchAndActivate(Done done) {
    http_.Get("/v1/config", [this, done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(reply.status.WithContext("remote configuration"));
        const auto& values = reply.body.is_object() ? reply.body.value("values", nlohmann::json())
                                                    : nlohmann::json();
        if (!values.is_object())
            return done(
                engine::Status::Corruption("remote configuration: the answer has no \"values\""));
        std::map<std::string, double> fetched;
        for (const auto& [key, value] : values.items())
            if (value.is_number()) fetched[key] = value.get<double>();
        fetched_ = std::move(fetched);
        done(engine::Status::Ok());
    });
}

double ServerRemoteConfig::GetNumber(const std::string& key, double fallback) const {
    if (auto it = fetched_.find(key); it != fetched_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return fallback;
}

}  // namespace ludo::services
