#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace ludo::net {

using Json = nlohmann::json;

struct ApiResponse {
    int status = 0;  // 0 when the server could not be reached
    Json body;
    bool ok() const { return status >= 200 && status < 300; }
    // The "code" of an error answer ("network" when there was no answer).
    std::string errorCode() const;
};

// A blocking HTTP+JSON client on one keep-alive connection to ludo-server. It sends the session
// token, once set, as "Authorization: Bearer". Not thread-safe; one per thread.
class HttpClient {
public:
    HttpClient(std::string host, std::uint16_t port);
    ~HttpClient();
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;

    void SetToken(std::string token) { token_ = std::move(token); }
    const std::string& token() const { return token_; }

    ApiResponse Get(const std::string& target);
    ApiResponse Post(const std::string& target, const Json& body);
    // Sends exactly these bytes (tests of malformed input).
    ApiResponse Raw(const std::string& method, const std::string& target, const std::string& body,
                    const std::string& contentType = "application/json");
    // The raw text of the last answer (HTML pages, metrics).
    const std::string& lastText() const { return lastText_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string token_;
    std::string lastText_;
};

}  // namespace ludo::net
