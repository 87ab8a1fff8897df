#pragma once

#include <string>

#include "services/backend/BackendService.h"
#include "services/net/HttpTransport.h"

namespace ludo::services {

// The backend of ludo-server over HTTP+JSON (docs/protocol.md). A login sets the session token
// on the shared transport, so every other service of the connection calls as that account too.
class ServerBackend final : public BackendService {
public:
    explicit ServerBackend(net::HttpTransport& http) : http_(http) {}

    void LoginWithCustomId(const std::string& deviceId, const std::string& deviceSecret, bool create,
                           Callback<LoginResult> done) override;
    void LoginWithIdentity(const std::string& provider, const std::string& token, bool create,
                           Callback<LoginResult> done) override;
    void LoginWithEmail(const std::string& email, const std::string& password,
                        Callback<LoginResult> done) override;
    void RegisterEmail(const std::string& email, const std::string& password,
                       const std::string& displayName, Callback<LoginResult> done) override;
    void SendRecoveryEmail(const std::string& email, Done done) override;
    void LogOut(Done done) override;
    // False also once the server has ended the session: nothing is sent until the next login.
    bool loggedIn() const override { return !accountId_.empty() && http_.hasToken(); }
    const std::string& accountId() const override { return accountId_; }

    void SetDisplayName(const std::string& name, Done done) override;
    void GetProfile(const std::string& accountId, Callback<AccountProfile> done) override;
    void GetUserData(const std::string& accountId, const std::vector<std::string>& keys,
                     Callback<UserData> done) override;
    void UpdateUserData(const UserData& values, bool isPublic, Done done) override;
    void GetFriends(Callback<std::vector<Friend>> done) override;
    void AddFriend(const std::string& accountId, Done done) override;
    void RemoveFriend(const std::string& accountId, Done done) override;
    void CallFunction(const std::string& name, const std::string& paramsJson,
                      Callback<std::string> done) override;
    void RegisterPushToken(const std::string& platform, const std::string& token,
                           Done done) override;
    void VerifyPurchase(const std::string& receipt, const std::string& signature,
                        Callback<VerifiedPurchase> done) override;
    void GetPurchases(Callback<std::vector<VerifiedPurchase>> done) override;
    void ClaimGift(const std::string& giftId, const std::string& deviceId, Callback<GiftClaim> done) override;
    void GetRoomToken(Callback<std::string> done) override;

private:
    void Login(const std::string& target, const nlohmann::json& body, Callback<LoginResult> done);
    // A POST whose answer carries nothing the caller needs.
    void PostDone(const std::string& target, const nlohmann::json& body, const std::string& what,
                  Done done);
    net::HttpTransport& http_;
    std::string accountId_;
};

}  // namespace ludo::services
