#pragma once

#include <string>

#include "services/Callback.h"

namespace ludo::services {

// Who the player says they are at Facebook, Apple or Google.
struct Identity {
    std::string subject;  // the provider's user id
    std::string name;
    std::string email;
};

// Signs the player in at an identity provider and answers its signed identity token, which the
// backend's LoginWithIdentity takes. provider: "facebook", "apple" or "google".
class IdentityProvider {
public:
    virtual ~IdentityProvider() = default;
    virtual void SignIn(const std::string& provider, const Identity& who, Callback<std::string> done) = 0;
};

}  // namespace ludo::services
