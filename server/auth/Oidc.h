#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/auth/DevIdentityProvider.h"
#include "server/core/Config.h"

namespace ludo::server {

// A JSON Web Key Set (RFC 7517): the RSA (RS256) and P-256 (ES256) public keys it holds, by key
// id. Keys of other kinds are skipped. Immutable once parsed; safe to share between threads.
class KeySet {
public:
    struct Key;
    static Result<std::shared_ptr<const KeySet>> Parse(std::string_view json);
    ~KeySet();
    std::size_t size() const { return keys_.size(); }
    // Whether `signature` over `signedPart` is valid for the key `kid` with algorithm `alg`.
    // false when there is no such key (`known` tells the two apart).
    bool Verify(const std::string& kid, const std::string& alg, std::string_view signedPart,
                std::string_view signature, bool& known) const;

private:
    std::vector<std::unique_ptr<Key>> keys_;
};

// Reads a key set from a file path or fetches it from an https:// address (10 s at most).
Result<std::string> LoadKeySetText(const std::string& source);

// Verifies identity tokens of one provider: signature (RS256 or ES256, never "none" or HMAC),
// issuer, audience, expiry and not-before (a minute of clock skew), and a subject. The key set
// is loaded on first use and again when a token names a key it does not hold (providers
// rotate keys), at most once a minute. Thread-safe.
class OidcVerifier final : public IdentityVerifier {
public:
    using Loader = std::function<Result<std::string>()>;
    OidcVerifier(OidcSettings settings, Loader load);
    explicit OidcVerifier(OidcSettings settings);  // loads with LoadKeySetText(settings.jwks)

    Result<ExternalIdentity> Verify(const std::string& provider, const std::string& idToken,
                                    std::int64_t nowMs) const override;
    const OidcSettings& settings() const { return settings_; }
    // Loads the key set now (start-up check); the error says why it cannot be had.
    Status Refresh(std::int64_t nowMs) const;

private:
    std::shared_ptr<const KeySet> Keys(std::int64_t nowMs, bool reload) const;

    OidcSettings settings_;
    Loader load_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const KeySet> keys_;
    mutable std::int64_t lastLoadMs_ = 0;
    mutable bool loadedOnce_ = false;
};

// Every identity provider the server accepts logins from, by provider name.
class IdentityProviders final : public IdentityVerifier {
public:
    void Add(const std::string& provider, std::shared_ptr<const IdentityVerifier> verifier);
    bool Has(const std::string& provider) const;
    Result<ExternalIdentity> Verify(const std::string& provider, const std::string& idToken,
                                    std::int64_t nowMs) const override;

private:
    std::vector<std::pair<std::string, std::shared_ptr<const IdentityVerifier>>> verifiers_;
};

}  // namespace ludo::server
