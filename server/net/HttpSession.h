#pragma once

#include <memory>
#include <optional>

#include "server/core/Metrics.h"
#include "server/net/Beast.h"

namespace ludo::server {

class Transport;
struct HttpResponse;
struct HttpRequest;

// What the backend sees of one parsed request: method, path, decoded query, body, the headers it
// reads, the caller's address and the country a trusted proxy set in `countryHeader`.
HttpRequest ToApiRequest(http::request<http::string_body> request, const std::string& remoteAddress,
                         const std::string& countryHeader);

// One HTTP connection: reads requests one at a time (keep-alive), hands each to the backend and
// writes its answer, or turns itself into a realtime session on an upgrade to /v1/realtime.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, Transport& transport);
    ~HttpSession();
    void Run();
    // Closes the connection when it is waiting for a request (shutdown).
    void CloseIfIdle();

private:
    void DoRead();
    void OnRead(beast::error_code ec);
    void HandleRead(beast::error_code ec);
    void Respond(HttpResponse response, bool keepAlive);
    void RespondError(int status, const char* code, const char* message);
    void Shutdown();

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Transport& transport_;
    Metrics& metrics_;
    std::string remote_;
    bool idle_ = false;
    bool counted_ = true;
};

}  // namespace ludo::server
