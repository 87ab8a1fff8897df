// Logins, sessions and the room-service token.
#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "game/account/PlayerNameRule.h"
#include "server/auth/SignedToken.h"
#include "server/backend/Api.h"
#include "server/core/Log.h"

namespace ludo::server {

namespace {

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ValidEmail(std::string_view email) {
    // The addresses mail is really sent to: a dot-atom local part (RFC 5322 without quoting or
    // comments) and a domain of at least two labels whose last is letters only.
    if (email.size() > 254) return false;
    const auto at = email.rfind('@');
    if (at == std::string_view::npos || at == 0 || at > 64) return false;
    const std::string_view local = email.substr(0, at), domain = email.substr(at + 1);
    static constexpr std::string_view kAtext = "!#$%&'*+/=?^_`{|}~-";
    char previous = '.';
    for (char c : local) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
        if (c == '.') {
            if (previous == '.') return false;  // leading or doubled dot
        } else if (!alnum && kAtext.find(c) == std::string_view::npos) {
            return false;
        }
        previous = c;
    }
    if (previous == '.') return false;
    std::size_t labels = 0;
    std::string_view last;
    for (std::size_t start = 0; start <= domain.size();) {
        const auto dot = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!(std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) && c != '-')
                return false;
        }
        ++labels;
        last = label;
        start = dot + 1;
    }
    return labels >= 2 && last.size() >= 2 &&
           std::all_of(last.begin(), last.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

Json Api::SessionAnswer(const std::string& accountId, bool created, const std::string& token, std::int64_t expiresAt) {
    ++metrics_.logins;
    return Json{{"account_id", accountId},
                {"created", created},
                {"session_token", token},
                {"session_expires_at", FormatIsoUtc(expiresAt)}};
}

Result<Json> Api::IssueSession(const std::string& accountId, const std::string& country) {
    const auto now = clock_.NowMs();
    const std::string token = RandomToken(32);
    const auto expires = now + config_.sessionTtlMs;
    LUDO_TRY(store_.PutSession(HashToken(token), accountId, now, expires, country));
    return SessionAnswer(accountId, false, token, expires);
}

Result<Json> Api::NewAccount(const std::string& provider, const std::string& subject, const std::string& secretHash,
                             const std::string& country, const std::string& displayName) {
    const auto now = clock_.NowMs();
    const std::string token = RandomToken(32);
    const NewSession session{HashToken(token), now + config_.sessionTtlMs};
    // Account ids are random: two ids colliding is a constraint error, retried with a new id.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto r = store_.CreateAccount(provider, subject, secretHash, RandomHex(16), country, displayName, now, session);
        if (r.ok()) {
            if (r->created) return SessionAnswer(r->identity.accountId, true, token, session.expiresAt);
            // A racing login created the identity first; this caller must prove the same secret.
            if (!secretHash.empty() && !r->identity.secretHash.empty())
                return Error{409, "identity_taken", "this identity was just created by another login"};
            return IssueSession(r->identity.accountId, country);
        }
        if (r.error().code != "constraint") return r.error();
    }
    return StorageError("could not allocate an account id");
}

Result<Json> Api::GuestLogin(const HttpRequest& request, const std::string&, const Json& body) {
    auto customId = GetString(body, "custom_id", 128);
    if (!customId.ok()) return customId.error();
    // The device id is no secret (other players can learn it); the account also needs the
    // random secret the device made when it first logged in.
    auto secret = GetString(body, "device_secret", 256);
    if (!secret.ok()) return secret.error();
    if (secret->size() < 16) return BadRequest("invalid_field", "field \"device_secret\" needs at least 16 bytes");
    auto create = GetBool(body, "create", true);
    if (!create.ok()) return create.error();

    auto found = store_.FindIdentity("custom", *customId);
    if (!found.ok()) return found.error();
    if (*found) {
        if (!Verify((*found)->secretHash, *secret))
            return Unauthorized("the device secret does not match this custom id");
        return IssueSession((*found)->accountId, request.country);
    }
    if (!*create) return NotFound("account_not_found", "no account has this custom id");
    auto hash = Hash(*secret);
    if (!hash.ok()) return hash.error();
    return NewAccount("custom", *customId, *hash, request.country, "");
}

Result<Json> Api::EmailRegister(const HttpRequest& request, const std::string&, const Json& body) {
    auto email = GetString(body, "email", 254);
    if (!email.ok()) return email.error();
    if (!ValidEmail(*email)) return BadRequest("invalid_email", "Invalid email address");
    auto password = GetString(body, "password", 1024);
    if (!password.ok()) return password.error();
    if (password->size() < 6) return BadRequest("invalid_password", "the password needs at least 6 characters");
    std::string displayName;
    if (body.contains("display_name")) {
        auto name = GetString(body, "display_name", 64, true);
        if (!name.ok()) return name.error();
        // The account's name, shown to other players: the same rule as every later change.
        if (!name->empty())
            if (auto problem = names::Problem(*name)) return BadRequest("invalid_name", *problem);
        displayName = *name;
    }
    const std::string subject = Lower(*email);
    auto found = store_.FindIdentity("email", subject);
    if (!found.ok()) return found.error();
    if (*found) return Conflict("email_taken", "Email address already exists");
    auto hash = Hash(*password);
    if (!hash.ok()) return hash.error();
    auto answer = NewAccount("email", subject, *hash, request.country, displayName);
    if (!answer.ok() && answer.error().code == "identity_taken") return Conflict("email_taken", "Email address already exists");
    return answer;
}

Result<Json> Api::EmailLogin(const HttpRequest& request, const std::string&, const Json& body) {
    auto email = GetString(body, "email", 254);
    if (!email.ok()) return email.error();
    auto password = GetString(body, "password", 1024);
    if (!password.ok()) return password.error();
    auto found = store_.FindIdentity("email", Lower(*email));
    if (!found.ok()) return found.error();
    // One answer for an unknown address and a wrong password, in the same time: an unknown
    // address is checked against a hash of nothing, so timing does not tell which exist.
    const bool match = Verify(*found ? (*found)->secretHash : dummyHash_, *password);
    if (!*found || !match) return Unauthorized("User not found or password is wrong");
    return IssueSession((*found)->accountId, request.country);
}

Result<Json> Api::EmailRecover(const HttpRequest&, const std::string&, const Json& body) {
    auto email = GetString(body, "email", 254);
    if (!email.ok()) return email.error();
    auto found = store_.FindIdentity("email", Lower(*email));
    if (!found.ok()) return found.error();
    if (!*found) return NotFound("account_not_found", "Account with specified email doesn't exist");
    std::string token = RandomToken(24);
    LUDO_TRY(store_.PutReset(HashToken(token), (*found)->accountId, clock_.NowMs() + config_.resetTtlMs));
    // No mail server is configured: the operator's outbox is the server log. The link opens the
    // server's own page where the new password is set.
    const std::string link = (config_.listenPort ? "http://" + config_.listenHost + ":" + std::to_string(config_.listenPort)
                                                 : std::string()) +
                             std::string(kResetPagePath) + "?token=" + token;
    spdlog::warn("mail outbox: password reset to={} account={} reset_token={} valid_minutes={} link={}", LogValue(*email),
                 (*found)->accountId, token, config_.resetTtlMs / 60000, link);
    return Json{{"ok", true}};
}

Result<Json> Api::EmailReset(const HttpRequest&, const std::string&, const Json& body) {
    auto token = GetString(body, "reset_token", 128);
    if (!token.ok()) return token.error();
    auto password = GetString(body, "password", 1024);
    if (!password.ok()) return password.error();
    if (password->size() < 6) return BadRequest("invalid_password", "the password needs at least 6 characters");
    // The token first: a made-up one costs no hashing.
    const std::string tokenHash = HashToken(*token);
    auto pending = store_.FindReset(tokenHash, clock_.NowMs());
    if (!pending.ok()) return pending.error();
    if (!*pending) return Unauthorized("the reset token is unknown, used or expired");
    auto hash = Hash(*password);
    if (!hash.ok()) return hash.error();
    // Taken once, with every other reset token of the account and every session made with the
    // old password, in one step.
    auto account = store_.ResetPassword(tokenHash, clock_.NowMs(), *hash);
    if (!account.ok()) return account.error();
    if (!*account) return Unauthorized("the reset token is unknown, used or expired");
    realtime_.EndAccount(**account);
    return Json{{"ok", true}};
}

Result<Json> Api::ProviderLogin(const HttpRequest& request, const std::string&, const Json& body) {
    const std::string provider = request.path.substr(request.path.rfind('/') + 1);
    auto token = GetString(body, "id_token", 4096);
    if (!token.ok()) return token.error();
    auto create = GetBool(body, "create", true);
    if (!create.ok()) return create.error();
    if (!identities_.verifiers) return NotFound("provider_not_configured", "no identity provider is set up on this server");
    auto who = identities_.verifiers->Verify(provider, *token, clock_.NowMs());
    if (!who.ok()) return who.error();
    auto found = store_.FindIdentity(provider, who->subject);
    if (!found.ok()) return found.error();
    Result<Json> session = Json();
    if (*found) {
        session = IssueSession((*found)->accountId, request.country);
    } else {
        if (!*create) return NotFound("account_not_found", "no account is linked to this identity");
        session = NewAccount(provider, who->subject, "", request.country, "");
    }
    if (!session.ok()) return session;
    (*session)["provider_user"] = {{"id", who->subject}, {"name", who->name}, {"email", who->email}};
    return session;
}

Result<Json> Api::Logout(const HttpRequest& request, const std::string&, const Json&) {
    const std::string sessionHash = HashToken(request.authorization.substr(std::string("Bearer ").size()));
    LUDO_TRY(store_.DeleteSession(sessionHash));
    realtime_.EndSession(sessionHash);
    return Json{{"ok", true}};
}

Result<std::string> Api::Hash(std::string_view secret) {
    ++metrics_.passwordHashes;
    return HashPassword(secret, passwordCost_);
}

bool Api::Verify(const std::string& hash, std::string_view secret) {
    ++metrics_.passwordHashes;
    return VerifyPassword(hash, secret);
}

Result<Json> Api::RealtimeToken(const HttpRequest& request, const std::string& caller, const Json&) {
    const auto now = clock_.NowMs();
    const auto expires = now + config_.roomTokenTtlMs;
    // The token names the session it came from: the room service admits it only while that
    // session lasts, and ends its connections when the session ends.
    const std::string sessionHash = HashToken(request.authorization.substr(std::string("Bearer ").size()));
    Json claims = {{"aud", "realtime"}, {"sub", caller}, {"sid", sessionHash}, {"iat", now}, {"exp", expires}};
    return Json{{"token", SignToken(claims, keys_.realtime)}, {"expires_at", FormatIsoUtc(expires)}};
}

}  // namespace ludo::server
