#include "server/backend/Api.h"

#include <spdlog/spdlog.h>

#include "server/core/Log.h"
#include "server/core/Url.h"

namespace ludo::server {

// Accepts 1 to 64 ASCII letters, digits, underscores, hyphens and dots. The explicit ranges keep
// the answer independent of the locale, unlike isalnum.
bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

Json RecordJson(const UserRecord& r) {
    return {{"value", r.value},
            {"permission", r.isPublic ? "public" : "private"},
            {"updated_at", FormatIsoUtc(r.updatedAt)},
            {"updated_at_ms", r.updatedAt}};
}

Api::Api(Store& store, const Clock& clock, const ServerConfig& config, Metrics& metrics, ServerKeys keys,
         RealtimeSink& realtime, IdentitySetup identities)
    : store_(store),
      clock_(clock),
      config_(config),
      metrics_(metrics),
      keys_(std::move(keys)),
      realtime_(realtime),
      identities_(std::move(identities)),
      passwordCost_{config.passwordOps, config.passwordMemBytes},
      perAddress_(config.httpRatePerAddress, config.httpBurstPerAddress),
      perLoginAddress_(config.loginRatePerAddress, config.loginBurstPerAddress),
      perAccount_(config.httpRatePerAccount, config.httpBurstPerAccount),
      pushPerSender_(config.pushRatePerSender, config.pushBurstPerSender),
      pushPerTarget_(config.pushRatePerTarget, config.pushBurstPerTarget) {
    auto dummy = HashPassword(RandomToken(16), passwordCost_);
    if (dummy.ok()) dummyHash_ = *dummy;
    routes_ = {
        {"POST /v1/auth/guest", {&Api::GuestLogin, false, true}},
        {"POST /v1/auth/email/register", {&Api::EmailRegister, false, true}},
        {"POST /v1/auth/email/login", {&Api::EmailLogin, false, true}},
        {"POST /v1/auth/email/recover", {&Api::EmailRecover, false, true}},
        {"POST /v1/auth/email/reset", {&Api::EmailReset, false, true}},
        {"POST /v1/auth/facebook", {&Api::ProviderLogin, false, true}},
        {"POST /v1/auth/apple", {&Api::ProviderLogin, false, true}},
        {"POST /v1/auth/google", {&Api::ProviderLogin, false, true}},
        {"POST /v1/auth/logout", {&Api::Logout}},
        {"POST /v1/realtime/token", {&Api::RealtimeToken}},
        {"GET /v1/account", {&Api::GetAccount}},
        {"POST /v1/account/display-name", {&Api::SetDisplayName}},
        {"GET /v1/profile", {&Api::GetProfile}},
        {"GET /v1/userdata", {&Api::GetUserData}},
        {"POST /v1/userdata", {&Api::PutUserData}},
        {"GET /v1/friends", {&Api::ListFriends}},
        {"POST /v1/friends/add", {&Api::AddFriend}},
        {"POST /v1/friends/remove", {&Api::RemoveFriend}},
        {"POST /v1/push/register", {&Api::RegisterPush}},
        {"GET /v1/push/pending", {&Api::PendingPush}},
        {"POST /v1/push/ack", {&Api::AckPush}},
        {"GET /v1/config", {&Api::RemoteConfig, false}},
        {"POST /v1/analytics/events", {&Api::Analytics}},
        {"POST /v1/achievements/increment", {&Api::IncrementAchievement}},
        {"POST /v1/achievements/unlock", {&Api::UnlockAchievement}},
        {"GET /v1/achievements", {&Api::ListAchievements}},
        {"POST /v1/purchases/verify", {&Api::VerifyPurchase}},
        {"GET /v1/purchases", {&Api::ListPurchases}},
        {"POST /v1/gifts/claim", {&Api::ClaimGift}},
        {"GET /v1/dice/*", {&Api::DiceRecord}},
        {"POST /v1/functions/*", {&Api::CallFunction}},
        {"POST /v1/leaderboards/*", {&Api::SubmitScore}},
        {"GET /v1/leaderboards/*", {&Api::Leaderboard}},
    };
}

// Returns the account the session belongs to, which Dispatch uses both for the account limit and
// as the handler's caller.
Result<std::string> Api::Authenticate(const HttpRequest& request) {
    const std::string prefix = "Bearer ";
    if (request.authorization.rfind(prefix, 0) != 0) return Unauthorized("a session token is required");
    std::string token = request.authorization.substr(prefix.size());
    // Bounds the text before it is hashed and looked up in the store.
    if (token.empty() || token.size() > 256) return Unauthorized("malformed session token");
    // The store knows sessions by the token's hash, so the token has to be hashed in the same way
    // here.
    auto session = store_.FindSession(HashToken(token), clock_.NowMs());
    // Two different failures: the first is the store not answering, the second a store that
    // answered but found no valid session.
    if (!session.ok()) return session.error();
    if (!*session) return Unauthorized("the session is unknown or has expired");
    return **session;
}

Result<Json> Api::Dispatch(const HttpRequest& request) {
    std::string key = request.method + " " + request.path;
    auto it = routes_.find(key);
    if (it == routes_.end()) {
        // Routes with a trailing parameter: /v1/functions/<name>, /v1/leaderboards/<id>[/scores],
        // /v1/dice/<seed hash>.
        for (const char* prefix : {"/v1/functions/", "/v1/leaderboards/", "/v1/dice/"}) {
            std::string p(prefix);
            if (request.path.size() > p.size() && request.path.rfind(p, 0) == 0) {
                it = routes_.find(request.method + " " + p + "*");
                break;
            }
        }
    }
    if (it == routes_.end()) {
        bool pathKnown = false;
        for (const auto& [k, r] : routes_) {
            if (k.substr(k.find(' ') + 1) == request.path) pathKnown = true;
        }
        if (pathKnown) return Error{405, "method_not_allowed", "this path does not take " + request.method};
        return NotFound("not_found", "no such endpoint: " + request.path);
    }
    const Route& route = it->second;
    const auto now = clock_.NowMs();
    if (route.login && !perLoginAddress_.Take(request.remoteAddress, now)) {
        ++metrics_.rateLimited;
        return Error{429, "rate_limited", "too many login attempts; wait a moment"};
    }
    std::string caller;
    if (route.auth) {
        auto who = Authenticate(request);
        if (!who.ok()) return who.error();
        caller = *who;
        if (!perAccount_.Take(caller, now)) {
            ++metrics_.rateLimited;
            return Error{429, "rate_limited", "too many requests for this account; wait a moment"};
        }
    }
    Json body = Json::object();
    if (request.method == "POST") {
        if (request.body.empty()) return BadRequest("malformed_json", "the request needs a JSON object body");
        auto parsed = ParseObject(request.body);
        if (!parsed.ok()) return parsed.error();
        body = std::move(*parsed);
    }
    return (this->*route.handler)(request, caller, body);
}

bool Api::HashesPassword(const HttpRequest& r) {
    if (r.method != "POST") return false;
    return r.path == "/v1/auth/guest" || r.path == "/v1/auth/email/register" || r.path == "/v1/auth/email/login" ||
           r.path == "/v1/auth/email/reset" || r.path == kResetPagePath;
}

HttpResponse Api::Handle(const HttpRequest& request) noexcept {
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response;
    try {
        response = HandleUnguarded(request);
    } catch (const std::exception& e) {
        // A bug, not the client's fault: the request fails alone and the process goes on.
        ++metrics_.handlerErrors;
        spdlog::error("request handler threw path={} error={}", LogValue(request.path), LogValue(e.what()));
        response = HttpResponse{500, ErrorBody({500, "internal_error", "the server failed to answer this request"})};
    } catch (...) {
        ++metrics_.handlerErrors;
        spdlog::error("request handler threw path={}", LogValue(request.path));
        response = HttpResponse{500, ErrorBody({500, "internal_error", "the server failed to answer this request"})};
    }
    ++metrics_.httpRequests;
    if (response.status >= 400) ++metrics_.httpErrors;
    metrics_.ObserveLatency(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return response;
}

HttpResponse Api::HandleUnguarded(const HttpRequest& request) {
    HttpResponse response;
    if (!perAddress_.Take(request.remoteAddress, clock_.NowMs())) {
        ++metrics_.rateLimited;
        response.status = 429;
        response.body = ErrorBody({429, "rate_limited", "too many requests from this address; wait a moment"});
        return response;
    }
    // Decoded addresses are outside bytes: they must be clean text before anything reads them.
    bool clean = IsCleanText(request.path);
    for (const auto& [k, v] : request.query) clean = clean && IsCleanText(k) && IsCleanText(v);
    if (!clean) {
        response.status = 400;
        response.body = ErrorBody(BadRequest("invalid_target", "the address holds bytes that are not clean UTF-8 text"));
        return response;
    }
    if (request.path.rfind("/v1/idp/", 0) == 0) return IdentityProviderPage(request);
    if (request.path == kResetPagePath) return ResetPasswordPage(request);
    auto result = Dispatch(request);
    if (result.ok()) {
        response.body = Dump(*result);
    } else {
        response.status = result.error().status;
        response.body = ErrorBody(result.error());
        if (response.status >= 500) {
            spdlog::error("request failed path={} code={} message={}", LogValue(request.path), result.error().code,
                          LogValue(result.error().message));
        }
    }
    return response;
}

HttpResponse Api::ResetPasswordPage(const HttpRequest& request) {
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    auto page = [](const std::string& content) {
        return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Ludo: a new password</title></head>"
               "<body style=\"font-family:sans-serif;max-width:30em;margin:3em auto\"><h1>Ludo: a new password</h1>" +
               content + "</body></html>";
    };
    if (request.method == "GET") {
        auto t = request.query.find("token");
        const std::string token = t == request.query.end() ? "" : t->second;
        if (token.empty() || token.size() > 128) {
            response.status = 400;
            response.body = page("<p id=\"error\">This address holds no reset token: open the link of the mail whole.</p>");
            return response;
        }
        response.body = page("<form method=\"post\" action=\"" + std::string(kResetPagePath) +
                             "\"><input type=\"hidden\" name=\"token\" value=\"" + HtmlEscape(token) +
                             "\"><p><label>New password, 6 characters or more<br><input type=\"password\" "
                             "name=\"password\" minlength=\"6\" required autofocus></label></p>"
                             "<p><button type=\"submit\">Set the password</button></p></form>");
        return response;
    }
    if (request.method != "POST") {
        response.status = 405;
        response.body = page("<p id=\"error\">This page takes GET and POST only.</p>");
        return response;
    }
    // The same limit as every other attempt at a password.
    if (!perLoginAddress_.Take(request.remoteAddress, clock_.NowMs())) {
        ++metrics_.rateLimited;
        response.status = 429;
        response.body = page("<p id=\"error\">Too many attempts; wait a moment.</p>");
        return response;
    }
    auto form = ParseQuery(request.body);
    const std::string token = form["token"], password = form["password"];
    Result<Json> done = !IsCleanText(token) || !IsCleanText(password)
                            ? Result<Json>(BadRequest("invalid_field", "the form holds bytes that are not clean text"))
                            : EmailReset(request, "", Json{{"reset_token", token}, {"password", password}});
    if (done.ok()) {
        response.body = page("<p id=\"done\">Your new password is set. Sign in with it in the game.</p>");
    } else {
        response.status = done.error().status;
        response.body = page("<p id=\"error\">" + HtmlEscape(done.error().message) + "</p>");
    }
    return response;
}

HttpResponse Api::IdentityProviderPage(const HttpRequest& request) {
    // The development identity provider's pages: /v1/idp/<provider>/signin and /token.
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    const auto* idp = identities_.dev.get();
    std::string rest = request.path.substr(8);
    auto slash = rest.find('/');
    std::string provider = rest.substr(0, slash);
    std::string page = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (!idp || !DevIdentityProvider::KnownProvider(provider)) {
        response.status = 404;
        response.body = "<!doctype html><p>No such identity provider here.</p>";
    } else if (page == "signin" && request.method == "GET") {
        auto r = request.query.find("redirect_uri");
        response.body = idp->SignInPage(provider, r == request.query.end() ? "" : r->second);
    } else if (page == "token" && request.method == "POST") {
        // The form posts url-encoded fields; a program may post JSON.
        const bool json = request.contentType.find("json") != std::string::npos;
        std::map<std::string, std::string> form;
        bool wellFormed = true;
        if (json) {
            response.contentType = "application/json";
            auto j = ParseObject(request.body);
            wellFormed = j.ok();
            for (const char* f : {"subject", "name", "email", "redirect_uri"}) {
                if (!wellFormed) break;
                auto v = GetOptString(*j, f, 2048);
                wellFormed = v.ok();
                if (wellFormed) form[f] = *v;
            }
        } else {
            form = ParseQuery(request.body);
        }
        const std::string subject = form["subject"];
        if (!wellFormed || subject.empty() || subject.size() > 128 || !IsCleanText(subject) ||
            form["name"].size() > 64 || form["email"].size() > 254 || !IsCleanText(form["name"]) ||
            !IsCleanText(form["email"]) || !IsCleanText(form["redirect_uri"])) {
            response.status = 400;
            response.body = json ? ErrorBody(BadRequest("invalid_field", "subject is required (at most 128 bytes of text)"))
                                 : "<!doctype html><p>A user id is required (text, at most 128 bytes).</p>";
        } else {
            std::string token = idp->Issue({provider, subject, form["name"], form["email"]}, clock_.NowMs());
            response.body = json ? Dump(Json{{"id_token", token}}) : idp->TokenPage(provider, token, form["redirect_uri"]);
        }
    } else {
        response.status = 404;
        response.body = "<!doctype html><p>Not found.</p>";
    }
    return response;
}

bool Api::TakeSenderBudget(const std::string& sender, double count) {
    if (pushPerSender_.Take(sender, clock_.NowMs(), count)) return true;
    ++metrics_.rateLimited;
    return false;
}

Status Api::SendPush(const std::string& target, const Json& customData, const std::optional<Json>& giftData,
                     const std::string& title, const std::string& body) {
    const auto now = clock_.NowMs();
    // However many senders aim at one player, its devices get a bounded stream.
    if (!pushPerTarget_.Take(target, now)) {
        ++metrics_.rateLimited;
        return Error{429, "target_rate_limited", "this player is receiving too many messages; try later"};
    }
    Json data = {{"CustomData", Dump(customData)}};
    if (giftData) data["GiftData"] = Dump(*giftData);
    Json payload = {{"title", title}, {"body", body}, {"data", data}, {"sent_at", FormatIsoUtc(now)}};
    std::string text = Dump(payload);
    auto id = store_.EnqueuePush(target, text, now, now + config_.pushTtlMs, config_.maxPushPerAccount);
    if (!id.ok()) return id.error();
    ++metrics_.pushSent;
    realtime_.Deliver(target, *id, text);
    return Ok();
}

}  // namespace ludo::server
