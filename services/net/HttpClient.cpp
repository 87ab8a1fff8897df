#include "services/net/HttpClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <utility>  // Asio 1.74 needs std::exchange declared before its coroutine headers

namespace ludo::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

std::string ApiResponse::errorCode() const {
    if (status == 0) return "network";
    if (body.is_object() && body.contains("error") && body["error"].is_object())
        return body["error"].value("code", "");
    if (body.is_object() && body.contains("function_error"))
        return body["function_error"].value("code", "");
    return "";
}

struct HttpClient::Impl {
    std::string host;
    std::uint16_t port;
    asio::io_context io;
    std::unique_ptr<beast::tcp_stream> stream;

    bool Connect() {
        stream = std::make_unique<beast::tcp_stream>(io);
        beast::error_code ec;
        stream->expires_after(std::chrono::seconds(10));
        stream->connect(tcp::endpoint(asio::ip::make_address(host), port), ec);
        if (ec) stream.reset();
        return !ec;
    }
};

HttpClient::HttpClient(std::string host, std::uint16_t port) : impl_(std::make_unique<Impl>()) {
    impl_->host = std::move(host);
    impl_->port = port;
}

HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

ApiResponse HttpClient::Get(const std::string& target) {
    return Raw("GET", target, "");
}

ApiResponse HttpClient::Post(const std::string& target, const Json& body) {
    return Raw("POST", target, body.dump());
}

ApiResponse HttpClient::Raw(const std::string& method, const std::string& target,
                            const std::string& body, const std::string& contentType) {
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    req.set(http::field::host, impl_->host);
    req.set(http::field::user_agent, "ludo-client");
    if (!token_.empty()) req.set(http::field::authorization, "Bearer " + token_);
    if (method != "GET") {
        req.set(http::field::content_type, contentType);
        req.body() = body;
    }
    req.keep_alive(true);
    req.prepare_payload();

    // A kept-alive connection may have been closed by the server meanwhile: one fresh retry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!impl_->stream && !impl_->Connect()) break;
        beast::error_code ec;
        impl_->stream->expires_after(std::chrono::seconds(30));
        http::write(*impl_->stream, req, ec);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        if (!ec) http::read(*impl_->stream, buffer, parser, ec);
        if (ec) {
            impl_->stream.reset();
            continue;
        }
        auto res = parser.release();
        if (!res.keep_alive()) impl_->stream.reset();
        ApiResponse out;
        out.status = static_cast<int>(res.result_int());
        lastText_ = res.body();
        out.body = Json::parse(lastText_, nullptr, false);
        if (out.body.is_discarded()) out.body = Json();
        return out;
    }
    ApiResponse fail;
    fail.body = {{"error", {{"code", "network"}, {"message", "the server could not be reached"}}}};
    lastText_.clear();
    return fail;
}

}  // namespace ludo::net
