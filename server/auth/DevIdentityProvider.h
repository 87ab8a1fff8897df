#pragma once

#include <cstdint>
#include <string>

#include "server/core/Json.h"

namespace ludo::server {

// Who a social identity token says the player is.
struct ExternalIdentity {
    std::string provider;  // "facebook", "apple" or "google"
    std::string subject;   // the provider's user id
    std::string name;
    std::string email;
};

// Checks identity tokens of the social logins. A real provider (its public keys, its token
// format) plugs in as another implementation chosen by configuration.
class IdentityVerifier {
public:
    virtual ~IdentityVerifier() = default;
    virtual Result<ExternalIdentity> Verify(const std::string& provider, const std::string& idToken,
                                            std::int64_t nowMs) const = 0;
};

// The development identity provider the server hosts: a sign-in form that issues tokens signed
// with the server's own key. For development and tests; it proves nothing about a real person.
class DevIdentityProvider final : public IdentityVerifier {
public:
    explicit DevIdentityProvider(std::string key) : key_(std::move(key)) {}

    static bool KnownProvider(const std::string& provider);

    std::string Issue(const ExternalIdentity& who, std::int64_t nowMs) const;
    Result<ExternalIdentity> Verify(const std::string& provider, const std::string& idToken,
                                    std::int64_t nowMs) const override;

    // The HTML sign-in form; it posts to the token endpoint of the same provider.
    std::string SignInPage(const std::string& provider, const std::string& redirect) const;
    // The page shown after signing in: the token, and a link back to a loopback redirect.
    std::string TokenPage(const std::string& provider, const std::string& token, const std::string& redirect) const;

    // A redirect target is allowed only on the player's own machine (a loopback address).
    static bool AllowedRedirect(const std::string& redirect);

private:
    std::string key_;
};

}  // namespace ludo::server
