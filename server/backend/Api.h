#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/auth/Crypto.h"
#include "server/auth/DevIdentityProvider.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Json.h"
#include "server/core/Metrics.h"
#include "server/core/RateLimiter.h"
#include "server/store/Store.h"

namespace ludo::server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::string body;
    std::string authorization;  // the Authorization header
    std::string contentType;
    std::string remoteAddress;
    std::string country;  // from the trusted country header, "" when unknown
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// What the backend tells the realtime side. Called from worker threads; the implementation
// hands each call to the network thread.
class RealtimeSink {
public:
    virtual ~RealtimeSink() = default;
    // A push message was stored: deliver it to the account's connected devices.
    virtual void Deliver(const std::string& accountId, std::int64_t id, const std::string& payload) = 0;
    // The session with this token hash ended (log-out): its realtime connections end too.
    virtual void EndSession(const std::string& sessionHash) = 0;
    // Every session of the account ended (a password reset): so do its realtime connections.
    virtual void EndAccount(const std::string& accountId) = 0;
};

// The keys the server signs with; created once and kept in the database.
struct ServerKeys {
    std::string realtime;  // room-service tokens
    std::string identity;  // the development identity provider
};

// The identity providers logins are checked against: the development one (nullptr unless it is
// switched on) and the configured real ones.
struct IdentitySetup {
    std::shared_ptr<const DevIdentityProvider> dev;
    std::shared_ptr<const IdentityVerifier> verifiers;
};

// Where a password-reset mail sends the player: a small page of the server (HTML, not /v1).
inline constexpr std::string_view kResetPagePath = "/reset-password";

// The HTTP + JSON backend under /v1. Handle() is thread-safe and blocking (storage, hashing); it
// runs on the worker threads. Every answer is JSON; errors are {"error": {"code", "message"}}.
// No input makes Handle() throw or end the process: what escapes a handler is logged and
// answered 500.
class Api {
public:
    Api(Store& store, const Clock& clock, const ServerConfig& config, Metrics& metrics, ServerKeys keys,
        RealtimeSink& realtime, IdentitySetup identities);

    HttpResponse Handle(const HttpRequest& request) noexcept;

    // Requests that hash a password (logins with a secret, registration, reset): the server runs
    // them on the hashing threads.
    static bool HashesPassword(const HttpRequest& request);

    const ServerKeys& keys() const { return keys_; }

    // Stores a push message for `target` and hands it to the connected devices.
    Status SendPush(const std::string& target, const Json& customData, const std::optional<Json>& giftData,
                    const std::string& title, const std::string& body);

private:
    using Handler = Result<Json> (Api::*)(const HttpRequest&, const std::string& caller, const Json& body);
    struct Route {
        Handler handler;
        bool auth = true;
        bool login = false;  // counts against the stricter login limit
    };

    Result<std::string> Authenticate(const HttpRequest& request);
    Result<Json> Dispatch(const HttpRequest& request);
    HttpResponse HandleUnguarded(const HttpRequest& request);
    HttpResponse IdentityProviderPage(const HttpRequest& request);
    // The page a reset mail links to: GET shows the new-password form, POST sets it.
    HttpResponse ResetPasswordPage(const HttpRequest& request);
    // Takes `count` push tokens of the sender; false (counted) when it has sent too many.
    bool TakeSenderBudget(const std::string& sender, double count);

    // Logins (Auth.cpp).
    Result<Json> GuestLogin(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> EmailRegister(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> EmailLogin(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> EmailRecover(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> EmailReset(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> ProviderLogin(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> Logout(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> RealtimeToken(const HttpRequest&, const std::string&, const Json& body);
    // Argon2id through one place, so that /metrics counts every hash a request cost.
    Result<std::string> Hash(std::string_view secret);
    bool Verify(const std::string& hash, std::string_view secret);
    // The answer of every login; a new session of an existing account; a new account with its
    // first session, in one step (a racing login that made the identity first gets a session
    // of that account, or 409 identity_taken when a secret must match).
    Json SessionAnswer(const std::string& accountId, bool created, const std::string& token, std::int64_t expiresAt);
    Result<Json> IssueSession(const std::string& accountId, const std::string& country);
    Result<Json> NewAccount(const std::string& provider, const std::string& subject, const std::string& secretHash,
                            const std::string& country, const std::string& displayName);

    // Player data, friends, push registration, config, analytics, achievements (UserApi.cpp).
    Result<Json> GetAccount(const HttpRequest&, const std::string&, const Json&);
    Result<Json> SetDisplayName(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> GetProfile(const HttpRequest&, const std::string&, const Json&);
    Result<Json> GetUserData(const HttpRequest&, const std::string&, const Json&);
    Result<Json> PutUserData(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> ListFriends(const HttpRequest&, const std::string&, const Json&);
    Result<Json> AddFriend(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> RemoveFriend(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> RegisterPush(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> PendingPush(const HttpRequest&, const std::string&, const Json&);
    Result<Json> AckPush(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> RemoteConfig(const HttpRequest&, const std::string&, const Json&);
    Result<Json> Analytics(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> IncrementAchievement(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> UnlockAchievement(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> ListAchievements(const HttpRequest&, const std::string&, const Json&);
    Result<Json> SubmitScore(const HttpRequest&, const std::string&, const Json& body);
    Result<Json> Leaderboard(const HttpRequest&, const std::string&, const Json&);
    Result<Json> RequireAccount(const std::string& accountId);

    // Store receipts (PurchaseApi.cpp).
    Result<Json> VerifyPurchase(const HttpRequest&, const std::string& caller, const Json& body);
    Result<Json> ListPurchases(const HttpRequest&, const std::string& caller, const Json&);
    Result<Json> DiceRecord(const HttpRequest&, const std::string& caller, const Json&);

    // Server functions (ServerFunctions.cpp).
    Result<Json> CallFunction(const HttpRequest&, const std::string& caller, const Json& body);
    Result<Json> PushToFriends(const std::string& caller, const char* code, const std::string& title,
                               const std::string& body);
    // Whom a one-target function may reach: anyone, an account the caller keeps as a friend, or
    // a friend both ways.
    enum class Reach { Anyone, CallerKeeps, Friends };
    Result<Json> PushToTarget(const std::string& caller, const Json& params, const char* code, bool withRoom,
                              Reach reach);
    Result<Json> SendGifts(const std::string& caller, const Json& params);
    Result<Json> RedeemInvite(const std::string& caller, const Json& params);
    Result<bool> KeepsFriend(const std::string& caller, const std::string& target);
    Result<Json> ClaimGift(const HttpRequest&, const std::string& caller, const Json& body);
    Status SetServerKey(const std::string& caller, const std::string& key, const std::string& value);

    Store& store_;
    const Clock& clock_;
    const ServerConfig& config_;
    Metrics& metrics_;
    ServerKeys keys_;
    RealtimeSink& realtime_;
    IdentitySetup identities_;
    PasswordCost passwordCost_;
    std::string dummyHash_;  // verified against when an address is unknown, so both take as long
    KeyedRateLimiter perAddress_, perLoginAddress_, perAccount_;
    KeyedRateLimiter pushPerSender_, pushPerTarget_;
    std::map<std::string, Route> routes_;  // "POST /v1/auth/guest"
};

// User-data keys: 1 to 64 of A-Z a-z 0-9 _ - .
bool ValidKey(const std::string& key);
// An e-mail address mail can be sent to: local@domain.tld, plain ASCII, no quoting.
bool ValidEmail(std::string_view email);
Json RecordJson(const UserRecord& r);

}  // namespace ludo::server
