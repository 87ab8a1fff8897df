#include "services/net/HttpTransport.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <charconv>

namespace ludo::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using engine::Status;

engine::StatusOr<Endpoint> Endpoint::Parse(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return Status::InvalidArgument("server address \"" + text + "\" is not host:port");
    Endpoint e;
    e.host = text.substr(0, colon);
    if (e.host.size() > 2 && e.host.front() == '[' && e.host.back() == ']')
        e.host = e.host.substr(1, e.host.size() - 2);
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, port);
    if (ec != std::errc() || end != last || first == last || port == 0 || port > 65535)
        return Status::InvalidArgument("server address \"" + text + "\" has no valid port");
    e.port = static_cast<std::uint16_t>(port);
    return e;
}

namespace {

HttpReply ReplyFrom(const http::response<http::string_body>& res) {
    HttpReply reply;
    reply.httpStatus = static_cast<int>(res.result_int());
    reply.body = nlohmann::json::parse(res.body(), nullptr, false);
    if (reply.body.is_discarded()) {
        reply.body = nlohmann::json();
        reply.status = Status::Corruption("the server's answer (" +
                                          std::to_string(reply.httpStatus) + ") is not JSON");
        return reply;
    }
    if (reply.httpStatus >= 200 && reply.httpStatus < 300) return reply;
    std::string message;
    if (reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_object()) {
        const auto& error = reply.body["error"];
        if (error.contains("code") && error["code"].is_string()) reply.errorCode = error["code"];
        if (error.contains("message") && error["message"].is_string()) message = error["message"];
    }
    if (message.empty()) message = "HTTP " + std::to_string(reply.httpStatus);
    bool retryable = reply.httpStatus >= 500 || reply.httpStatus == 429;
    reply.status = retryable ? Status::Unavailable(message) : Status::Rejected(message);
    return reply;
}

// One request from resolve to answer; keeps itself alive through its handlers.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(NetworkThread& thread, const Endpoint& endpoint,
             http::request<http::string_body> request, std::chrono::milliseconds timeout,
             HttpTransport::Done done)
        : thread_(thread),
          endpoint_(endpoint),
          resolver_(thread.io()),
          stream_(thread.io()),
          request_(std::move(request)),
          timeout_(timeout),
          done_(std::move(done)) {}

    void Start() {
        resolver_.async_resolve(
            endpoint_.host, std::to_string(endpoint_.port),
            [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                self->OnResolve(ec, std::move(results));
            });
    }

private:
    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Fail("cannot find " + endpoint_.host + ": " + ec.message());
        stream_.expires_after(timeout_);
        stream_.async_connect(
            results, [self = shared_from_this()](beast::error_code e, const tcp::endpoint&) {
                self->OnConnect(e);
            });
    }
    void OnConnect(beast::error_code ec) {
        if (ec) return Fail("cannot reach " + endpoint_.ToString() + ": " + ec.message());
        http::async_write(
            stream_, request_,
            [self = shared_from_this()](beast::error_code e, std::size_t) { self->OnWrite(e); });
    }
    void OnWrite(beast::error_code ec) {
        if (ec) return Fail("sending to " + endpoint_.ToString() + " failed: " + ec.message());
        parser_.body_limit(16 * 1024 * 1024);
        http::async_read(
            stream_, buffer_, parser_,
            [self = shared_from_this()](beast::error_code e, std::size_t) { self->OnRead(e); });
    }
    void OnRead(beast::error_code ec) {
        if (ec) return Fail("no answer from " + endpoint_.ToString() + ": " + ec.message());
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        Finish(ReplyFrom(parser_.get()));
    }
    void Fail(std::string message) {
        HttpReply reply;
        reply.status = Status::Unavailable(std::move(message));
        reply.errorCode = "network";
        Finish(std::move(reply));
    }
    void Finish(HttpReply reply) {
        thread_.DeliverToCaller([done = std::move(done_), reply = std::move(reply)]() mutable {
            done(std::move(reply));
        });
    }

    NetworkThread& thread_;
    Endpoint endpoint_;
    tcp::resolver resolver_;
    beast::tcp_stream stream_;
    http::request<http::string_body> request_;
    std::chrono::milliseconds timeout_;
    HttpTransport::Done done_;
    beast::flat_buffer buffer_;
    http::response_parser<http::string_body> parser_;
};

}  // namespace

HttpTransport::HttpTransport(NetworkThread& thread, Endpoint endpoint)
    : thread_(thread), endpoint_(std::move(endpoint)) {}

void HttpTransport::Get(const std::string& target, Done done) {
    Send("GET", target, "", std::move(done));
}

void HttpTransport::Post(const std::string& target, const nlohmann::json& body, Done done) {
    Send("POST", target, body.dump(), std::move(done));
}

void HttpTransport::Send(std::string method, const std::string& target, std::string body,
                         Done done) {
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    req.set(http::field::host, endpoint_.host);
    req.set(http::field::user_agent, "ludo-client");
    if (!token_.empty()) req.set(http::field::authorization, "Bearer " + token_);
    // Logins answer 401 for a wrong password; only a refused session means the session ended.
    if (!token_.empty() && target.rfind("/v1/auth/", 0) != 0) {
        done = [this, sent = token_, done = std::move(done)](HttpReply reply) mutable {
            if (reply.httpStatus == 401) {
                reply.status = Status::Unavailable("the session has ended: " + reply.status.message());
                reply.errorCode = "session_ended";
                if (token_ == sent) {
                    token_.clear();
                    if (onSessionEnded_) onSessionEnded_();
                }
            }
            done(std::move(reply));
        };
    }
    if (method != "GET") {
        req.set(http::field::content_type, "application/json");
        req.body() = std::move(body);
    }
    req.keep_alive(false);
    req.prepare_payload();
    // Everything the exchange touches is its own or the network thread's, so the caller may go on.
    asio::post(thread_.io(),
               [exchange = std::make_shared<Exchange>(thread_, endpoint_, std::move(req), timeout_,
                                                      std::move(done))] { exchange->Start(); });
}

}  // namespace ludo::net
