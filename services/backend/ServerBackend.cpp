#include "services/backend/ServerBackend.h"

#include <cctype>
#include <cstdio>

namespace ludo::services {

using engine::Status;
using nlohmann::json;

namespace {

std::string QueryEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string Text(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The reply's failure with what was being done in front; the server's code stays readable in the
// message so the screens can show it.
Status Failed(const net::HttpReply& reply, const std::string& what) {
    return reply.status.WithContext(what);
}

}  // namespace

void ServerBackend::Login(const std::string& target, const json& body, Callback<LoginResult> done) {
    http_.Post(target, body, [this, done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(reply.status);
        LoginResult result;
        result.accountId = Text(reply.body, "account_id");
        result.sessionToken = Text(reply.body, "session_token");
        result.newlyCreated = reply.body.value("created", false);
        if (result.accountId.empty() || result.sessionToken.empty())
            return done(Status::Corruption("the login answer has no account or session"));
        accountId_ = result.accountId;
        http_.SetToken(result.sessionToken);
        done(std::move(result));
    });
}

void ServerBackend::LoginWithCustomId(const std::string& deviceId, const std::string& deviceSecret,
                                      bool create, Callback<LoginResult> done) {
    Login("/v1/auth/guest", {{"custom_id", deviceId}, {"device_secret", deviceSecret}, {"create", create}},
          std::move(done));
}

void ServerBackend::LoginWithIdentity(const std::string& provider, const std::string& token,
                                      bool create, Callback<LoginResult> done) {
    if (provider != "facebook" && provider != "apple" && provider != "google")
        return done(Status::InvalidArgument("unknown identity provider \"" + provider + "\""));
    Login("/v1/auth/" + provider, {{"id_token", token}, {"create", create}}, std::move(done));
}

void ServerBackend::LoginWithEmail(const std::string& email, const std::string& password,
                                   Callback<LoginResult> done) {
    Login("/v1/auth/email/login", {{"email", email}, {"password", password}}, std::move(done));
}

void ServerBackend::RegisterEmail(const std::string& email, const std::string& password,
                                  const std::string& displayName, Callback<LoginResult> done) {
    json body = {{"email", email}, {"password", password}};
    if (!displayName.empty()) body["display_name"] = displayName;
    Login("/v1/auth/email/register", body, std::move(done));
}

void ServerBackend::SendRecoveryEmail(const std::string& email, Done done) {
    PostDone("/v1/auth/email/recover", {{"email", email}}, "password recovery", std::move(done));
}

void ServerBackend::LogOut(Done done) {
    http_.Post("/v1/auth/logout", json::object(), [this, done = std::move(done)](net::HttpReply reply) {
        // The session is gone for this device whatever the server answered.
        accountId_.clear();
        http_.SetToken("");
        done(reply.status.ok() ? Status::Ok() : Failed(reply, "log-out"));
    });
}

void ServerBackend::PostDone(const std::string& target, const json& body, const std::string& what,
                             Done done) {
    http_.Post(target, body, [what, done = std::move(done)](net::HttpReply reply) {
        done(reply.status.ok() ? Status::Ok() : Failed(reply, what));
    });
}

void ServerBackend::SetDisplayName(const std::string& name, Done done) {
    PostDone("/v1/account/display-name", {{"display_name", name}}, "display name", std::move(done));
}

void ServerBackend::GetProfile(const std::string& accountId, Callback<AccountProfile> done) {
    std::string target = "/v1/profile";
    if (!accountId.empty()) target += "?account_id=" + QueryEscape(accountId);
    http_.Get(target, [done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(Failed(reply, "profile"));
        AccountProfile profile;
        profile.accountId = Text(reply.body, "account_id");
        profile.displayName = Text(reply.body, "display_name");
        profile.createdAt = Text(reply.body, "created_at");
        profile.lastLogin = Text(reply.body, "last_login");
        if (auto it = reply.body.find("locations"); it != reply.body.end() && it->is_array() && !it->empty())
            profile.countryCode = Text((*it)[0], "country_code");
        done(std::move(profile));
    });
}

void ServerBackend::GetUserData(const std::string& accountId, const std::vector<std::string>& keys,
                                Callback<UserData> done) {
    std::string query;
    if (!accountId.empty()) query += "account_id=" + QueryEscape(accountId);
    if (!keys.empty()) {
        std::string list;
        for (const auto& key : keys) list += (list.empty() ? "" : ",") + QueryEscape(key);
        query += (query.empty() ? "" : "&") + std::string("keys=") + list;
    }
    http_.Get("/v1/userdata" + (query.empty() ? "" : "?" + query), [done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(Failed(reply, "reading user data"));
        const json* data = reply.body.is_object() && reply.body.contains("data") ? &reply.body["data"] : nullptr;
        if (!data || !data->is_object())
            return done(Status::Corruption("reading user data: the answer has no \"data\""));
        UserData values;
        for (const auto& [key, record] : data->items()) values[key] = Text(record, "value");
        done(std::move(values));
    });
}

void ServerBackend::UpdateUserData(const UserData& values, bool isPublic, Done done) {
    if (values.empty() || values.size() > 10)
        return done(Status::InvalidArgument("a user-data write holds 1 to 10 keys, not " +
                                            std::to_string(values.size())));
    json data = json::object();
    for (const auto& [key, value] : values) data[key] = value;
    PostDone("/v1/userdata", {{"data", data}, {"permission", isPublic ? "public" : "private"}},
             "writing user data", std::move(done));
}

void ServerBackend::GetFriends(Callback<std::vector<Friend>> done) {
    http_.Get("/v1/friends", [done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(Failed(reply, "friend list"));
        std::vector<Friend> friends;
        if (auto it = reply.body.find("friends"); it != reply.body.end() && it->is_array()) {
            for (const auto& entry : *it) {
                Friend f;
                f.accountId = Text(entry, "account_id");
                f.displayName = Text(entry, "display_name");
                if (auto d = entry.find("data"); d != entry.end() && d->is_object())
                    for (const auto& [key, record] : d->items()) {
                        f.data[key] = record.is_string() ? record.get<std::string>() : Text(record, "value");
                        if (record.is_object() && record.contains("updated_at_ms") && record["updated_at_ms"].is_number_integer())
                            f.updatedMs[key] = record["updated_at_ms"].get<std::int64_t>();
                    }
                friends.push_back(std::move(f));
            }
        }
        done(std::move(friends));
    });
}

void ServerBackend::AddFriend(const std::string& accountId, Done done) {
    PostDone("/v1/friends/add", {{"account_id", accountId}}, "adding a friend", std::move(done));
}

void ServerBackend::RemoveFriend(const std::string& accountId, Done done) {
    PostDone("/v1/friends/remove", {{"account_id", accountId}}, "removing a friend", std::move(done));
}

void ServerBackend::CallFunction(const std::string& name, const std::string& paramsJson,
                                 Callback<std::string> done) {
    json params = paramsJson.empty() ? json::object() : json::parse(paramsJson, nullptr, false);
    if (params.is_discarded() || !params.is_object())
        return done(Status::InvalidArgument("server function " + name + ": the parameters are not a JSON object"));
    http_.Post("/v1/functions/" + QueryEscape(name), params, [name, done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(Failed(reply, "server function " + name));
        if (!reply.body.value("ok", false)) {
            const json& error = reply.body.value("function_error", json::object());
            return done(Status::Rejected("server function " + name + ": " + Text(error, "code") + ": " +
                                         Text(error, "message")));
        }
        done(reply.body.value("result", json::object()).dump());
    });
}

void ServerBackend::RegisterPushToken(const std::string& platform, const std::string& token, Done done) {
    PostDone("/v1/push/register", {{"platform", platform}, {"token", token}}, "push registration",
             std::move(done));
}

void ServerBackend::GetRoomToken(Callback<std::string> done) {
    http_.Post("/v1/realtime/token", json::object(), [done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(Failed(reply, "room token"));
        std::string token = Text(reply.body, "token");
        if (token.empty()) return done(Status::Corruption("room token: the answer has no token"));
        done(std::move(token));
    });
}

void ServerBackend::VerifyPurchase(const std::string& receipt, const std::string& signature,
                                   Callback<VerifiedPurchase> done) {
    http_.Post("/v1/purchases/verify", {{"receipt", receipt}, {"signature", signature}},
               [done = std::move(done)](net::HttpReply reply) {
                   // Refused for good only where the server judged the receipt itself; a lapsed
                   // session or any other refusal leaves the paid purchase waiting for the next try.
                   const bool judged = reply.errorCode == "invalid_receipt" || reply.errorCode == "receipt_used" ||
                                       (reply.httpStatus == 403 && reply.errorCode == "forbidden");
                   if (!reply.status.ok() && reply.status.code() == engine::StatusCode::kRejected && !judged)
                       return done(Status::Unavailable("verifying the purchase: " + reply.status.message()));
                   if (!reply.status.ok()) return done(Failed(reply, "verifying the purchase"));
                   VerifiedPurchase p{Text(reply.body, "transaction_id"), Text(reply.body, "product_id"),
                                      reply.body.value("first", false)};
                   if (p.transactionId.empty() || p.productId.empty())
                       return done(Status::Corruption("verifying the purchase: the answer names no purchase"));
                   done(std::move(p));
               });
}

void ServerBackend::GetPurchases(Callback<std::vector<VerifiedPurchase>> done) {
    http_.Get("/v1/purchases", [done = std::move(done)](net::HttpReply reply) {
        if (!reply.status.ok()) return done(Failed(reply, "reading the purchases"));
        std::vector<VerifiedPurchase> out;
        auto list = reply.body.find("purchases");
        if (list == reply.body.end() || !list->is_array())
            return done(Status::Corruption("reading the purchases: the answer has no list"));
        for (const auto& p : *list) {
            VerifiedPurchase v{Text(p, "transaction_id"), Text(p, "product_id"), false};
            if (!v.transactionId.empty() && !v.productId.empty()) out.push_back(std::move(v));
        }
        done(std::move(out));
    });
}

void ServerBackend::ClaimGift(const std::string& giftId, const std::string& deviceId, Callback<GiftClaim> done) {
    http_.Post("/v1/gifts/claim", {{"gift_id", giftId}, {"device_id", deviceId}},
               [done = std::move(done)](net::HttpReply reply) {
                   if (!reply.status.ok()) return done(Failed(reply, "claiming the gift"));
                   GiftClaim c{Text(reply.body, "gift_id"), Text(reply.body, "kind"), Text(reply.body, "sender_id"),
                               reply.body.value("granted", false)};
                   if (c.giftId.empty()) return done(Status::Corruption("claiming the gift: the answer names no gift"));
                   done(std::move(c));
               });
}

}  // namespace ludo::services
