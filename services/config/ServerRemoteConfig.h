#pragma once

#include <map>
#include <string>

#include "services/config/RemoteConfigService.h"
#include "services/net/HttpTransport.h"

namespace ludo::services {

// The remote configuration that ludo-server serves at GET /v1/config (no session needed).
// Non-numeric values of the answer are skipped; the others replace the active set as a whole.
class ServerRemoteConfig final : public RemoteConfigService {
public:
    explicit ServerRemoteConfig(net::HttpTransport& http) : http_(http) {}

    void SetDefaults(const std::map<std::string, double>& defaults) override;
    void FetchAndActivate(Done done) override;
    double GetNumber(const std::string& key, double fallback = 0) const override;

private:
    net::HttpTransport& http_;
    std::map<std::string, double> defaults_, fetched_;
};

}  // namespace ludo::services
