#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/status/Status.h"
#include "services/net/NetworkThread.h"

namespace ludo::net {

// Where ludo-server listens.
struct Endpoint {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;
    // "host:port" → Endpoint; a bad text is an invalid-argument status.
    static engine::StatusOr<Endpoint> Parse(const std::string& text);
    std::string ToString() const { return host + ":" + std::to_string(port); }
};

// One answer of the backend, as the services see it. `status` is ok for a 2xx answer; otherwise
// it says what went wrong: unavailable (no answer, or 5xx/429: worth retrying), rejected (the
// server said no; `errorCode` holds its "code"), corruption (an answer that is not JSON).
struct HttpReply {
    engine::Status status;
    int httpStatus = 0;  // 0 when there was no answer
    nlohmann::json body;
    std::string errorCode;
};

// Asynchronous HTTP+JSON requests to ludo-server on the network thread. Each request opens its
// own connection (the client sends few), is bounded by a time-out, and its reply is delivered on
// the callers' thread. Call from the callers' thread; the transport must outlive its requests'
// callbacks or be destroyed together with the NetworkThread.
class HttpTransport {
public:
    using Done = std::function<void(HttpReply)>;

    HttpTransport(NetworkThread& thread, Endpoint endpoint);

    // The session token sent as "Authorization: Bearer" with every later request; "" for none.
    void SetToken(std::string token) { token_ = std::move(token); }
    bool hasToken() const { return !token_.empty(); }
    const std::string& token() const { return token_; }
    const Endpoint& endpoint() const { return endpoint_; }
    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    // Called (on the callers' thread) when the server no longer knows the session a request
    // carried: it expired or was ended elsewhere. That request answers kUnavailable with the
    // error code "session_ended", so what asked may try again after a new login; the token is
    // forgotten, and the call comes once per token.
    void SetOnSessionEnded(std::function<void()> ended) { onSessionEnded_ = std::move(ended); }

    void Get(const std::string& target, Done done);
    void Post(const std::string& target, const nlohmann::json& body, Done done);

private:
    void Send(std::string method, const std::string& target, std::string body, Done done);
    NetworkThread& thread_;
    Endpoint endpoint_;
    std::string token_;
    std::chrono::milliseconds timeout_{10000};
    std::function<void()> onSessionEnded_;
};

}  // namespace ludo::net
