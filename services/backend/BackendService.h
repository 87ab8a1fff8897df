#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/Callback.h"

namespace ludo::services {

// What every successful login answers.
struct LoginResult {
    std::string accountId;
    std::string sessionToken;
    bool newlyCreated = false;
};

struct AccountProfile {
    std::string accountId;
    std::string displayName;
    std::string countryCode;  // the first location's, "" when unknown
    std::string createdAt, lastLogin;
};

struct Friend {
    std::string accountId;
    std::string displayName;
    std::map<std::string, std::string> data;  // the friend's readable user data
    std::map<std::string, std::int64_t> updatedMs;  // when each key was last written (server's UTC ms)
};

using UserData = std::map<std::string, std::string>;

// A store purchase the backend verified and recorded for the account.
struct VerifiedPurchase {
    std::string transactionId;
    std::string productId;
    bool first = false;  // this verification recorded it; false: it was recorded before
};

// A gift (a friend's, an invitation's reward) claimed by this device.
struct GiftClaim {
    std::string giftId;
    std::string kind;      // "SEND_GIFT", "INVITE_REWARD"
    std::string senderId;
    bool granted = false;  // this device holds the gift (now or from an earlier claim); false: another device took it
};

// The game backend: accounts, the player's data, friends and named server functions. A login
// keeps its session for every later call until LogOut. Implemented against ludo-server over HTTP.
class BackendService {
public:
    virtual ~BackendService() = default;

    // deviceSecret: the device's own random secret, kept in its protected store; the first login
    // records it and every later one must present it (the device id alone opens nothing).
    virtual void LoginWithCustomId(const std::string& deviceId, const std::string& deviceSecret,
                                   bool create, Callback<LoginResult> done) = 0;
    // provider: "facebook", "apple" or "google"; token: the provider's identity or access token.
    virtual void LoginWithIdentity(const std::string& provider, const std::string& token,
                                   bool create, Callback<LoginResult> done) = 0;
    virtual void LoginWithEmail(const std::string& email, const std::string& password,
                                Callback<LoginResult> done) = 0;
    virtual void RegisterEmail(const std::string& email, const std::string& password,
                               const std::string& displayName, Callback<LoginResult> done) = 0;
    virtual void SendRecoveryEmail(const std::string& email, Done done) = 0;
    virtual void LogOut(Done done) = 0;
    virtual bool loggedIn() const = 0;
    // The account of the current session, "" before a login.
    virtual const std::string& accountId() const = 0;

    virtual void SetDisplayName(const std::string& name, Done done) = 0;
    virtual void GetProfile(const std::string& accountId, Callback<AccountProfile> done) = 0;

    // keys empty: every key the caller may read. accountId empty: the player's own data.
    virtual void GetUserData(const std::string& accountId, const std::vector<std::string>& keys,
                             Callback<UserData> done) = 0;
    // At most ten keys per call, as the backend allows; `isPublic` lets friends read them.
    virtual void UpdateUserData(const UserData& values, bool isPublic, Done done) = 0;

    virtual void GetFriends(Callback<std::vector<Friend>> done) = 0;
    virtual void AddFriend(const std::string& accountId, Done done) = 0;
    virtual void RemoveFriend(const std::string& accountId, Done done) = 0;

    // A named server function with JSON-text parameters; answers the function's JSON result text.
    virtual void CallFunction(const std::string& name, const std::string& paramsJson,
                              Callback<std::string> done) = 0;
    virtual void RegisterPushToken(const std::string& platform, const std::string& token,
                                   Done done) = 0;
    // Has the backend check a store receipt and record it for this account. kRejected when the
    // receipt is forged or belongs to another account: then nothing may be granted.
    virtual void VerifyPurchase(const std::string& receipt, const std::string& signature,
                                Callback<VerifiedPurchase> done) = 0;
    // Every purchase recorded for this account (restores after a reinstall, on another device).
    virtual void GetPurchases(Callback<std::vector<VerifiedPurchase>> done) = 0;
    // Claims a gift for this device (`deviceId`, the device's own id). Refused when the account
    // has no such gift (kRejected). Asking again from the same device answers granted again.
    virtual void ClaimGift(const std::string& giftId, const std::string& deviceId, Callback<GiftClaim> done) = 0;
    // The token that opens the realtime room service for this account.
    virtual void GetRoomToken(Callback<std::string> done) = 0;
};

}  // namespace ludo::services
