/*
 * Answers the HTTP requests of the backend and queues push messages. Handle is the entry: it
 * applies the limit per address, serves the identity provider's pages itself and passes everything
 * else to Dispatch, which finds the route, applies the login limit, the session check and the
 * account limit, parses the body and calls the handler. Errors travel back as results and become a
 * status and JSON body in Handle, which also counts and times every request.
 */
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

// idp_ reads keys_.identity after the argument has been moved into keys_. Members are initialised
// in the order the class declares them, so keys_ has to be declared before idp_.
Api::Api(Store& store, const Clock& clock, const ServerConfig& config, Metrics& metrics, ServerKeys keys,
         PushSink& push)
    : store_(store),
      clock_(clock),
      config_(config),
      metrics_(metrics),
      keys_(std::move(keys)),
      push_(push),
      idp_(keys_.identity),
      passwordCost_{config.passwordOps, config.passwordMemBytes},
      perAddress_(config.httpRatePerAddress, config.httpBurstPerAddress),
      perLoginAddress_(config.loginRatePerAddress, config.loginBurstPerAddress),
      perAccount_(config.httpRatePerAccount, config.httpBurstPerAccount) {
    // Keys are the method, a space and the path, exactly as Dispatch joins them. The sign-in
    // routes switch the session check off and the login limit on; an entry with just a handler
    // takes the defaults of Route. A key ending in "*" serves paths with a trailing parameter
    // through the prefix step in Dispatch.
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
        // Routes with a trailing parameter: /v1/functions/<name>, /v1/leaderboards/<id>[/scores].
        for (const char* prefix : {"/v1/functions/", "/v1/leaderboards/"}) {
            std::string p(prefix);
            // At least one character must follow the prefix, so "/v1/functions/" alone finds no
            // route. The handler receives the whole request and can read the parameter from its
            // path.
            if (request.path.size() > p.size() && request.path.rfind(p, 0) == 0) {
                it = routes_.find(request.method + " " + p + "*");
                break;
            }
        }
    }
    if (it == routes_.end()) {
        bool pathKnown = false;
        for (const auto& [k, r] : routes_) {
            // Compares what follows the space in the key, whatever the method: DELETE on
            // /v1/account gives 405, while a path that is in no key gives 404.
            if (k.substr(k.find(' ') + 1) == request.path) pathKnown = true;
        }
        if (pathKnown) return Error{405, "method_not_allowed", "this path does not take " + request.method};
        return NotFound("not_found", "no such endpoint: " + request.path);
    }
    const Route& route = it->second;
    const auto now = clock_.NowMs();
    // Comes before body parsing and the handler, so a refused attempt costs no storage access or
    // password hashing.
    if (route.login && !perLoginAddress_.Take(request.remoteAddress, now)) {
        ++metrics_.rateLimited;
        return Error{429, "rate_limited", "too many login attempts; wait a moment"};
    }
    // Stays empty on routes without a session check; their handlers must not take it for an
    // account.
    std::string caller;
    if (route.auth) {
        auto who = Authenticate(request);
        if (!who.ok()) return who.error();
        caller = *who;
        // Can only follow authentication, which supplies the account. A request with a bad session
        // therefore uses up nothing of any account's allowance.
        if (!perAccount_.Take(caller, now)) {
            ++metrics_.rateLimited;
            return Error{429, "rate_limited", "too many requests for this account; wait a moment"};
        }
    }
    Json body = Json::object();
    if (request.method == "POST") {
        // A POST without fields still has to send "{}". For other methods the handler gets the
        // empty object made above.
        if (request.body.empty()) return BadRequest("malformed_json", "the request needs a JSON object body");
        auto parsed = ParseObject(request.body);
        if (!parsed.ok()) return parsed.error();
        body = std::move(*parsed);
    }
    return (this->*route.handler)(request, caller, body);
}

HttpResponse Api::Handle(const HttpRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response;
    if (!perAddress_.Take(request.remoteAddress, clock_.NowMs())) {
        ++metrics_.rateLimited;
        response.status = 429;
        response.body = ErrorBody({429, "rate_limited", "too many requests from this address; wait a moment"});
    } else if (request.path.rfind("/v1/idp/", 0) == 0) {
        // The development identity provider's pages: /v1/idp/<provider>/signin and /token.
        std::string rest = request.path.substr(8);
        // "google/token" splits into provider "google" and page "token". Without a slash the whole
        // rest is the provider and the page is empty, which ends in the 404 below.
        auto slash = rest.find('/');
        std::string provider = rest.substr(0, slash);
        std::string page = slash == std::string::npos ? "" : rest.substr(slash + 1);
        response.contentType = "text/html; charset=utf-8";
        if (!DevIdentityProvider::KnownProvider(provider)) {
            response.status = 404;
            response.body = "<!doctype html><p>Unknown identity provider.</p>";
        } else if (page == "signin" && request.method == "GET") {
            auto r = request.query.find("redirect_uri");
            response.body = idp_.SignInPage(provider, r == request.query.end() ? "" : r->second);
        } else if (page == "token" && request.method == "POST") {
            // The form posts url-encoded fields; a program may post JSON.
            std::map<std::string, std::string> form;
            if (request.contentType.find("json") != std::string::npos) {
                auto j = ParseObject(request.body);
                // A body that does not parse leaves the form empty, and the check on the subject
                // then turns it into a 400.
                if (j.ok()) {
                    for (const char* f : {"subject", "name", "email", "redirect_uri"}) form[f] = GetOptString(*j, f).value_or("");
                }
                // Also serves as the marker further down for whether the error or the token is
                // returned as JSON or as a page.
                response.contentType = "application/json";
            } else {
                form = ParseQuery(request.body);
            }
            const std::string subject = form["subject"];
            // The form's own length limits bind only a browser, and a program can post directly,
            // so they are checked again here. Sizes are in bytes: a name of 40 two-byte characters
            // is 80 and is refused.
            if (subject.empty() || subject.size() > 128 || !IsCleanText(subject) || form["name"].size() > 64 ||
                form["email"].size() > 254 || !IsCleanText(form["name"]) || !IsCleanText(form["email"])) {
                response.status = 400;
                response.body = response.contentType == "application/json"
                                    ? ErrorBody(BadRequest("invalid_field", "subject is required (at most 128 bytes)"))
                                    : "<!doctype html><p>A user id is required.</p>";
            } else {
                std::string token = idp_.Issue({provider, subject, form["name"], form["email"]}, clock_.NowMs());
                response.body = response.contentType == "application/json"
                                    ? Json{{"id_token", token}}.dump()
                                    : idp_.TokenPage(provider, token, form["redirect_uri"]);
            }
        } else {
            response.status = 404;
            response.body = "<!doctype html><p>Not found.</p>";
        }
    } else {
        auto result = Dispatch(request);
        if (result.ok()) {
            response.body = result->dump();
        } else {
            response.status = result.error().status;
            response.body = ErrorBody(result.error());
            // Statuses below 500 are ordinary refusals of a request and are not logged as errors;
            // they show up in the error count below.
            if (response.status >= 500) {
                spdlog::error("request failed path={} code={} message={}", request.path, result.error().code,
                              LogValue(result.error().message));
            }
        }
    }
    // Reached by every branch, so requests refused by a limit are counted and timed too.
    ++metrics_.httpRequests;
    if (response.status >= 400) ++metrics_.httpErrors;
    metrics_.ObserveLatency(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return response;
}

Status Api::SendPush(const std::string& target, const Json& customData, const std::optional<Json>& giftData,
                     const std::string& title, const std::string& body) {
    const auto now = clock_.NowMs();
    // The custom data is put in as JSON text inside the JSON payload, so the receiver has to parse
    // it a second time. Gift data is treated alike, and its key is left out altogether when there
    // is none.
    Json data = {{"CustomData", customData.dump()}};
    if (giftData) data["GiftData"] = giftData->dump();
    Json payload = {{"title", title}, {"body", body}, {"data", data}, {"sent_at", FormatIsoUtc(now)}};
    std::string text = payload.dump();
    // Storing comes first because it yields the id that Deliver sends along, and the stored text
    // is the same as the delivered one. If storing fails, nothing is delivered or counted. The
    // entry's lifetime runs from now for pushTtlMs.
    auto id = store_.EnqueuePush(target, text, now, now + config_.pushTtlMs);
    if (!id.ok()) return id.error();
    ++metrics_.pushSent;
    push_.Deliver(target, *id, text);
    return Ok();
}

}  // namespace ludo::server
