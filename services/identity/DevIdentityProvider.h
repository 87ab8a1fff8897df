#pragma once

#include "services/identity/IdentityProvider.h"
#include "services/net/HttpTransport.h"

namespace ludo::services {

// The development identity provider ludo-server hosts (started with --dev-identity-provider):
// it signs in whoever the player says they are, for development and tests. A real provider's
// client plugs in behind the same interface.
class DevIdentityProvider final : public IdentityProvider {
public:
    explicit DevIdentityProvider(net::HttpTransport& http) : http_(http) {}
    void SignIn(const std::string& provider, const Identity& who, Callback<std::string> done) override;

private:
    net::HttpTransport& http_;
};

}  // namespace ludo::services
