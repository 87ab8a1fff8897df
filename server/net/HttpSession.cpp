#include "server/net/HttpSession.h"

#include <spdlog/spdlog.h>

#include "server/core/Json.h"
#include "server/core/Log.h"
#include "server/core/Url.h"
#include "server/net/Transport.h"
#include "server/net/WsSession.h"

namespace ludo::server {

HttpRequest ToApiRequest(http::request<http::string_body> req, const std::string& remoteAddress,
                         const std::string& countryHeader) {
    const std::string target(req.target());
    const auto q = target.find('?');
    HttpRequest request;
    request.method = std::string(req.method_string());
    request.path = target.substr(0, q);
    if (q != std::string::npos) request.query = ParseQuery(target.substr(q + 1));
    request.body = std::move(req.body());
    request.authorization = std::string(req[http::field::authorization]);
    request.contentType = std::string(req[http::field::content_type]);
    request.remoteAddress = remoteAddress;
    if (!countryHeader.empty()) {
        std::string c(req[countryHeader]);
        if (c.size() == 2 && std::isalpha(static_cast<unsigned char>(c[0])) && std::isalpha(static_cast<unsigned char>(c[1])))
            request.country = {static_cast<char>(std::toupper(c[0])), static_cast<char>(std::toupper(c[1]))};
    }
    return request;
}

HttpSession::HttpSession(tcp::socket socket, Transport& transport)
    : stream_(std::move(socket)), transport_(transport), metrics_(transport.metrics()) {
    beast::error_code ec;
    auto ep = stream_.socket().remote_endpoint(ec);
    remote_ = ec ? "unknown" : ep.address().to_string();
    ++metrics_.httpConnections;
}

HttpSession::~HttpSession() {
    if (counted_) --metrics_.httpConnections;
}

void HttpSession::Run() {
    transport_.TrackHttp(shared_from_this());
    DoRead();
}

void HttpSession::CloseIfIdle() {
    if (idle_) Shutdown();
}

void HttpSession::DoRead() {
    parser_.emplace();
    parser_->body_limit(transport_.config().maxBodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(transport_.config().maxHeaderBytes));
    stream_.expires_after(std::chrono::seconds(transport_.config().httpTimeoutSeconds));
    idle_ = true;
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void HttpSession::OnRead(beast::error_code ec) {
    idle_ = false;
    try {
        HandleRead(ec);
    } catch (const std::exception& e) {
        // Nothing one request holds may end the process: this connection answers 500 and goes.
        ++transport_.metrics().handlerErrors;
        spdlog::error("http session threw error={}", LogValue(e.what()));
        RespondError(500, "internal_error", "the server failed to answer this request");
    }
}

void HttpSession::HandleRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset) {
        return Shutdown();
    }
    if (ec == http::error::body_limit) return RespondError(413, "body_too_large", "the request body is too large");
    if (ec == http::error::header_limit) return RespondError(431, "headers_too_large", "the request headers are too large");
    if (ec) return RespondError(400, "bad_http", "the request is not valid HTTP");

    auto req = parser_->release();
    std::string target(req.target());
    auto q = target.find('?');
    std::string path = target.substr(0, q);

    if (websocket::is_upgrade(req)) {
        if (path != "/v1/realtime") return RespondError(404, "not_found", "the realtime endpoint is /v1/realtime");
        if (transport_.stopping()) return RespondError(503, "shutting_down", "the server is shutting down");
        // Realtime connections have limits of their own, so they can never take the seats of
        // HTTP requests; those that have not said hello have a smaller one still.
        const auto& cfg = transport_.config();
        if (static_cast<std::size_t>(transport_.metrics().wsConnections.load()) >= cfg.maxConnections ||
            transport_.hub().UnauthenticatedCount() >= cfg.maxUnauthenticated) {
            ++transport_.metrics().connectionsRefused;
            return RespondError(503, "too_many_connections", "the realtime service is full; try again later");
        }
        // The connection now counts as a realtime one.
        counted_ = false;
        --transport_.metrics().httpConnections;
        std::make_shared<WsSession>(stream_.release_socket(), transport_)->Run(std::move(req));
        return;
    }

    const bool keepAlive = req.keep_alive() && !transport_.stopping();
    if (path == "/healthz") {
        HttpResponse r;
        r.status = transport_.stopping() ? 503 : 200;
        Json health = {{"status", transport_.stopping() ? "stopping" : "ok"}};
        if (transport_.config().devIdentityProvider) {
            health["warnings"] = Json::array({"the development identity provider is on: anyone can sign in as any "
                                              "Facebook, Apple or Google user"});
        }
        r.body = Dump(health);
        return Respond(std::move(r), keepAlive);
    }
    if (path == "/metrics" && req.method() == http::verb::get) {
        HttpResponse r;
        r.body = transport_.metrics().Render();
        r.contentType = "text/plain; version=0.0.4";
        return Respond(std::move(r), keepAlive);
    }

    HttpRequest request = ToApiRequest(std::move(req), remote_, transport_.config().countryHeader);
    stream_.expires_never();
    transport_.SubmitHttp(std::move(request), [self = shared_from_this(), keepAlive](HttpResponse response) {
        self->Respond(std::move(response), keepAlive && !self->transport_.stopping());
    });
}

void HttpSession::RespondError(int status, const char* code, const char* message) {
    HttpResponse r;
    r.status = status;
    r.body = ErrorBody({status, code, message});
    Respond(std::move(r), false);
}

void HttpSession::Respond(HttpResponse response, bool keepAlive) {
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    res->set(http::field::server, "ludo-server");
    res->set(http::field::content_type, response.contentType);
    res->set(http::field::cache_control, "no-store");
    res->keep_alive(keepAlive);
    res->body() = std::move(response.body);
    res->prepare_payload();
    stream_.expires_after(std::chrono::seconds(transport_.config().httpTimeoutSeconds));
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
        if (ec || !res->keep_alive()) return self->Shutdown();
        self->DoRead();
    });
}

void HttpSession::Shutdown() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.close();
}

}  // namespace ludo::server
